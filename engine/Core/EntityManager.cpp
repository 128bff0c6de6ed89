#include "engine/Core/EntityManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Core/Entity.h"
#include "engine/Core/HtmlLog.h"

namespace QuorFramework {

namespace {
const size_t kReserved = 2048;

// NaN would break the sort's ordering; it sorts last instead.
float SortValue(float v) { return std::isnan(v) ? std::numeric_limits<float>::infinity() : v; }
}  // namespace

EntityManager::EntityManager() {
    m_entities.reserve(kReserved);
    m_renderList.reserve(kReserved);
    m_renderPass.reserve(kReserved);
    m_addedThisFrame.reserve(kReserved);
    m_dying.reserve(kReserved);
}

EntityManager::~EntityManager() {
    m_shuttingDown = true;
    m_renderList.clear();
    m_focusStack.clear();
    // Destructors run here (and may still add entities; those are deleted too).
    for (size_t i = 0; i < m_entities.size(); ++i) {
        CEntity* e = m_entities[i];
        m_entities[i] = nullptr;
        delete e;
    }
    for (size_t i = 0; i < m_addedThisFrame.size(); ++i) {
        CEntity* e = m_addedThisFrame[i];
        m_addedThisFrame[i] = nullptr;
        delete e;
    }
}

void EntityManager::AddEntity(CEntity* entity) {
    if (!entity) return;
    if (entity->m_managed) {
        // Owned once already: a second hand-over would delete it twice.
        CHtmlLog::Instance().Warning("EntityManager::AddEntity: \"" + entity->GetFullName() +
                                     "\" is already managed and was not added again.");
        return;
    }
    entity->m_managed = true;
    m_addedThisFrame.push_back(entity);
    entity->OnAddedToManager();
}

void EntityManager::Update(float dt) {
    // 1. Deletion: the entities that are no longer alive leave the focus stack and the
    // render list, then are deleted in the order they joined.
    m_dying.clear();
    bool anyListed = false;
    for (CEntity* e : m_entities) {
        if (e && !e->IsAlive()) {
            e->m_dying = true;
            anyListed = anyListed || e->m_inRenderList;
            m_dying.push_back(e);
        }
    }
    if (!m_dying.empty() || m_hasHoles) {
        m_hasHoles = false;
        if (!m_dying.empty() && !m_focusStack.empty()) {
            CEntity* topBefore = m_focusStack.back();
            m_focusStack.erase(
                std::remove_if(m_focusStack.begin(), m_focusStack.end(), [](CEntity* e) { return e->m_dying; }),
                m_focusStack.end());
            if (!m_focusStack.empty() && m_focusStack.back() != topBefore) m_focusStack.back()->OnGainFocus();
        }
        if (anyListed) {
            // One pass keeps the remaining order, so the list stays sorted.
            m_renderList.erase(std::remove_if(m_renderList.begin(), m_renderList.end(),
                                              [](CEntity* e) {
                                                  if (!e->m_dying) return false;
                                                  e->m_inRenderList = false;
                                                  return true;
                                              }),
                               m_renderList.end());
        }
        m_entities.erase(
            std::remove_if(m_entities.begin(), m_entities.end(), [](CEntity* e) { return !e || e->m_dying; }),
            m_entities.end());
        for (size_t i = 0; i < m_dying.size(); ++i) {
            CEntity* e = m_dying[i];
            m_dying[i] = nullptr;
            delete e;
        }
        m_dying.clear();
    }

    // 2. Update the entities present now; newcomers wait for the next pass.
    const size_t n = m_entities.size();
    for (size_t i = 0; i < n; ++i) {
        CEntity* e = m_entities[i];
        if (e && e->m_active && !e->m_destroyed && !e->IsPaused()) e->Update(dt);
    }

    // 3. Join: the entities handed over during this frame.
    if (!m_addedThisFrame.empty()) {
        for (size_t i = 0; i < m_addedThisFrame.size(); ++i) {
            CEntity* e = m_addedThisFrame[i];
            if (!e) continue;
            m_entities.push_back(e);
            e->UpdateVisibility();
        }
        m_addedThisFrame.clear();
    }
}

void EntityManager::SortRenderList() {
    m_sortKeys.clear();
    m_sortKeys.reserve(m_renderList.size());
    for (size_t i = 0; i < m_renderList.size(); ++i) {
        CEntity* e = m_renderList[i];
        m_sortKeys.push_back(SortKey{SortValue(e->GetLayer()), SortValue(e->GetScrZ()), i, e});
    }
    std::sort(m_sortKeys.begin(), m_sortKeys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.z != b.z) return a.z < b.z;
        return a.index < b.index;
    });
    for (size_t i = 0; i < m_sortKeys.size(); ++i) m_renderList[i] = m_sortKeys[i].entity;
    ++m_sortCount;
}

void EntityManager::Render() {
    if (m_renderListDirty) {
        SortRenderList();
        m_renderListDirty = false;
    }
    if (m_rendering) return;  // a Render that asks for another pass gets none
    // A Render may show, hide or delete entities and so change the list: walk a copy of
    // what it held at the start. Entities shown meanwhile wait for the next frame; those
    // hidden before their turn are not drawn; deleted ones are cleared from the copy.
    m_renderPass.assign(m_renderList.begin(), m_renderList.end());
    struct PassGuard {
        EntityManager* m;
        ~PassGuard() {
            m->m_rendering = false;
            m->m_renderPass.clear();
        }
    } guard{this};
    m_rendering = true;
    for (size_t i = 0; i < m_renderPass.size(); ++i) {
        CEntity* e = m_renderPass[i];
        if (e && e->m_inRenderList && e->IsAlive()) e->Render();
    }
}

CEntity* EntityManager::FindEntity(const std::string& fullName) const {
    if (fullName.empty()) return nullptr;
    for (CEntity* e : m_entities)
        if (e && e->FullNameEquals(fullName)) return e;
    return nullptr;
}

void EntityManager::SetFocusTo(CEntity* entity) {
    if (!entity) return;
    if (!m_focusStack.empty()) m_focusStack.back()->OnLostFocus();
    m_focusStack.push_back(entity);
    entity->OnGainFocus();
}

void EntityManager::ReleaseFocus(CEntity* entity) {
    if (!entity || m_focusStack.empty()) return;
    entity->OnLostFocus();
    if (m_focusStack.back() == entity) {
        m_focusStack.pop_back();
        if (!m_focusStack.empty()) m_focusStack.back()->OnGainFocus();
    } else {
        m_focusStack.erase(std::remove(m_focusStack.begin(), m_focusStack.end(), entity), m_focusStack.end());
    }
}

void EntityManager::RemoveFromFocusStack(CEntity* entity) {
    if (m_focusStack.empty()) return;
    CEntity* topBefore = m_focusStack.back();
    m_focusStack.erase(std::remove(m_focusStack.begin(), m_focusStack.end(), entity), m_focusStack.end());
    if (!m_focusStack.empty() && m_focusStack.back() != topBefore) m_focusStack.back()->OnGainFocus();
}

void EntityManager::AddToRenderList(CEntity* entity) {
    if (!entity || entity->m_inRenderList) return;
    m_renderList.push_back(entity);
    entity->m_inRenderList = true;
    m_renderListDirty = true;
}

void EntityManager::RemoveFromRenderList(CEntity* entity) {
    if (!entity || !entity->m_inRenderList) return;
    entity->m_inRenderList = false;
    auto it = std::find(m_renderList.begin(), m_renderList.end(), entity);
    if (it != m_renderList.end()) m_renderList.erase(it);
}

void EntityManager::Forget(CEntity* entity) {
    if (m_rendering) std::replace(m_renderPass.begin(), m_renderPass.end(), entity, static_cast<CEntity*>(nullptr));
    if (m_shuttingDown || entity->m_dying) return;  // the deleting code has done it already
    RemoveFromRenderList(entity);
    RemoveFromFocusStack(entity);
    m_addedThisFrame.erase(std::remove(m_addedThisFrame.begin(), m_addedThisFrame.end(), entity),
                           m_addedThisFrame.end());
    if (entity->m_managed) {
        // Deleted behind the manager's back: leave a hole, the next pass closes it.
        for (CEntity*& e : m_entities)
            if (e == entity) {
                e = nullptr;
                m_hasHoles = true;
            }
    }
}

}  // namespace QuorFramework
