// The base of every scene object. Position, z, layer, angle, scale and opacity are
// relative to an optional parent; the "Scr" values compose them up the parent chain.
// Ownership is flat: the entity manager owns managed entities, a parent never deletes
// its children. Destroy only marks; the manager deletes in its next update pass.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/CountBase.h"
#include "hgevector.h"

namespace QuorFramework {

class CEngine;
class EntityManager;

class CEntity : public CCountBase {
public:
    CEntity();
    // Detaches from the parent, makes the children roots and leaves every list of the
    // entity manager (render list, focus stack, entities added this frame).
    ~CEntity() override;
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    virtual void Update(float dt);
    virtual void Render();
    virtual bool IsAlive();
    virtual void Hide();
    virtual void Show();
    virtual void Stop();
    virtual void Go();
    virtual void OnGainFocus();
    virtual void OnLostFocus();
    virtual void OnAddedToManager();
    virtual void OnAttached();
    virtual void OnPositionChanged();  // passed on to every child
    virtual void OnScaleChanged();     // passed on to every child

    // Position.
    void SetX(float x);
    void SetY(float y);
    void SetXY(float x, float y);
    void SetScrX(float x);
    void SetScrY(float y);
    void SetScrXY(float x, float y);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetScrX() const;
    float GetScrY() const;
    float GetScrXUnrotated() const;
    float GetScrYUnrotated() const;
    hgeVector GetPos() const { return hgeVector(m_x, m_y); }
    hgeVector GetPosition() const { return hgeVector(m_x, m_y); }

    // Depth and layer (both change the draw order).
    void SetZ(float z);
    void SetScrZ(float z);
    float GetZ() const { return m_z; }
    float GetScrZ() const;
    void SetLayer(float layer);
    float GetLayer() const;  // 0 takes the nearest non-zero layer up the chain

    // Angle in radians. Children are not notified.
    void SetAngle(float radians) { m_angle = radians; }
    float GetAngle() const { return m_angle; }
    float GetScrAngle() const;

    // Opacity in [0, 1].
    void SetOpacity(float opacity);
    float GetOpacity() const { return m_opacity; }
    float GetScrOpacity() const;

    // Scale.
    void SetScaleX(float s);
    void SetScaleY(float s);
    void SetScale(float s);
    void SetScrScaleX(float s);
    void SetScrScaleY(float s);
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    float GetScale() const { return m_scaleX > m_scaleY ? m_scaleX : m_scaleY; }
    float GetScrScaleX() const;
    float GetScrScaleY() const;
    float GetScrScale() const;

    // Visibility and activity.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible && !m_destroyed && !IsHidden(); }
    bool IsHidden() const;
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active && !m_destroyed && !IsPaused(); }
    bool IsPaused() const;
    bool IsDestroyed() const { return m_destroyed; }
    bool IsInRenderList() const { return m_inRenderList; }

    // The tree. AttachTo refuses the entity itself and its own descendants (a Warning
    // row), since every composed value would then loop for ever.
    void AttachTo(CEntity* parent);
    void Detach();
    bool HasChilds() const { return !m_children.empty(); }
    CEntity* GetParent() const { return m_pParent; }
    const std::vector<CEntity*>& GetChildren() const { return m_children; }

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    std::string GetFullName() const;  // parent's full name + "." + own name
    bool FullNameEquals(std::string_view fullName) const;

    // Marks this entity and its subtree destroyed.
    void Destroy();
    // Destroys and detaches every child, last first.
    void DestroyChildren();
    // Destroys and detaches the children that are effectors.
    void DestroyEffectors();
    // Puts the entity and its subtree into the render list, or takes them out, as
    // their visibility now says.
    void UpdateVisibility();

    CEngine* GetEngine() const { return m_pEngine; }
    // The engine's entity manager, or null.
    EntityManager* GetManager() const;

protected:
    void MarkRenderListDirty();

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_layer = 0.0f;
    float m_angle = 0.0f;
    std::string m_name;
    float m_opacity = 1.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_destroyed = false;
    bool m_hidden = false;
    bool m_paused = false;
    bool m_visible = true;
    bool m_active = true;
    bool m_inRenderList = false;
    CEngine* m_pEngine = nullptr;
    std::vector<CEntity*> m_children;
    CEntity* m_pParent = nullptr;

private:
    friend class EntityManager;
    void UpdateVisibility(EntityManager* manager, bool parentHidden);

    bool m_managed = false;  // handed to the entity manager, which owns it
    bool m_dying = false;    // being deleted by the manager's deletion phase
};

}  // namespace QuorFramework
