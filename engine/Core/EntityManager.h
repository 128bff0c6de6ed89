// The flat owner of all managed entities. Each frame: Update deletes the destroyed
// entities, updates the live ones and lets the entities handed over during the frame
// join; Render sorts the render list when something marked it dirty (layer, then
// accumulated z) and draws it. The focus stack tells screens when they gain or lose
// the input focus.
#pragma once

#include <string>
#include <vector>

namespace QuorFramework {

class CEntity;

class EntityManager {
public:
    EntityManager();
    // Deletes every entity it owns, in the order they joined, then those still waiting.
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Takes ownership; the entity joins at the end of the next update pass.
    void AddEntity(CEntity* entity);
    void Update(float dt);
    void Render();

    // The first joined entity whose dotted full name is fullName; null for "".
    CEntity* FindEntity(const std::string& fullName) const;

    void SetFocusTo(CEntity* entity);
    void ReleaseFocus(CEntity* entity);
    CEntity* GetFocused() const { return m_focusStack.empty() ? nullptr : m_focusStack.back(); }

    void AddToRenderList(CEntity* entity);
    void RemoveFromRenderList(CEntity* entity);
    void MarkRenderListDirty() { m_renderListDirty = true; }
    bool IsRenderListDirty() const { return m_renderListDirty; }

    // Called by an entity's destructor: takes it out of every list.
    void Forget(CEntity* entity);

    // For the console, tests and benchmarks.
    const std::vector<CEntity*>& GetEntities() const { return m_entities; }
    const std::vector<CEntity*>& GetRenderList() const { return m_renderList; }
    const std::vector<CEntity*>& GetAddedThisFrame() const { return m_addedThisFrame; }
    const std::vector<CEntity*>& GetFocusStack() const { return m_focusStack; }
    long GetSortCount() const { return m_sortCount; }

private:
    struct SortKey {
        float layer;
        float z;
        size_t index;  // ties keep their current order
        CEntity* entity;
    };

    void SortRenderList();
    // Removes every occurrence; the new top gains the focus once when the top changed.
    void RemoveFromFocusStack(CEntity* entity);

    std::vector<CEntity*> m_entities;
    std::vector<CEntity*> m_renderList;
    std::vector<CEntity*> m_addedThisFrame;
    std::vector<CEntity*> m_focusStack;
    bool m_renderListDirty = false;

    std::vector<CEntity*> m_dying;       // scratch of the deletion phase
    std::vector<SortKey> m_sortKeys;     // scratch of the sort
    std::vector<CEntity*> m_renderPass;  // what the running render pass walks
    bool m_rendering = false;
    bool m_shuttingDown = false;
    bool m_hasHoles = false;  // null slots left by entities deleted elsewhere
    long m_sortCount = 0;
};

}  // namespace QuorFramework
