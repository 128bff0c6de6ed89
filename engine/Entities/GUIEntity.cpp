/*
 * Turns the polled mouse position and buttons into hover and button callbacks for a screen
 * rectangle. An entity joins a shared list when constructed and leaves it when destroyed; Update
 * searches that list through IsCovered before it reacts to a mouse inside the rectangle. Callbacks
 * run before their flag changes, so IsHovered and the pressed getters still give the old state
 * inside them.
 */
#include "engine/Entities/GUIEntity.h"

#include "engine/Core/Engine.h"

namespace QuorFramework {

std::list<CGUIEntity*>& CGUIEntity::List() {
    // Never destroyed, so an entity that outlives the static objects can still leave it.
    static std::list<CGUIEntity*>* all = new std::list<CGUIEntity*>();
    return *all;
}

const std::list<CGUIEntity*>& CGUIEntity::GetAll() { return List(); }

// The iterator is kept so the destructor can erase this entry without a search; list iterators
// stay valid while other entities come and go.
CGUIEntity::CGUIEntity() : m_rect(0.0f, 0.0f, 0.0f, 0.0f) { m_self = List().insert(List().end(), this); }

CGUIEntity::~CGUIEntity() { List().erase(m_self); }

void CGUIEntity::SetRect(float x, float y, float w, float h) { m_rect.Set(x, y, x + w, y + h); }

bool CGUIEntity::IsInside(float x, float y) {
    return x >= m_rect.x1 && x < m_rect.x2 && y >= m_rect.y1 && y < m_rect.y2;
}

void CGUIEntity::OnPositionChanged() {
    CEntity::OnPositionChanged();
    // The size is read before the rectangle is overwritten, so a move keeps it: 100 x 40 moved to
    // (200, 100) becomes (150, 80) to (250, 120).
    const float w = m_rect.x2 - m_rect.x1, h = m_rect.y2 - m_rect.y1;
    const float x1 = GetScrX() - w / 2.0f, y1 = GetScrY() - h / 2.0f;
    m_rect.Set(x1, y1, x1 + w, y1 + h);
}

bool CGUIEntity::IsCovered(float mx, float my) {
    const float layer = GetLayer();
    const float z = GetScrZ();
    for (CGUIEntity* other : List()) {
        if (other == this || !other->IsInside(mx, my)) continue;
        // IsVisible covers the visible flag, destruction and hidden ancestors.
        if (other->IsPaused() || !other->IsVisible()) continue;
        const float otherLayer = other->GetLayer();
        if (otherLayer > layer || (otherLayer == layer && other->GetScrZ() > z)) return true;
    }
    return false;
}

void CGUIEntity::Update(float) {
    CEngine* engine = m_pEngine;
    HGE* hge = engine ? engine->GetHGE() : nullptr;
    if (!hge) return;
    const float mx = engine->m_mouseX, my = engine->m_mouseY;

    if (IsInside(mx, my)) {
        if (IsCovered(mx, my)) {
            if (m_hovered) {
                OnMouseOver(false);
                m_hovered = false;
            }
            return;  // not even a release is seen while covered
        }
        if (!m_hovered) {
            OnMouseOver(true);
            m_hovered = true;
        }
        if (hge->Input_KeyDown(HGEK_LBUTTON)) {
            OnLeftButton(true);
            m_leftPressed = true;
        }
        if (hge->Input_KeyDown(HGEK_RBUTTON)) {
            OnRightButton(true);
            m_rightPressed = true;
        }
    } else if (m_hovered) {
        OnMouseOver(false);
        m_hovered = false;
    }

    // Tested outside the rectangle check, so a press that began inside still gets its release
    // after the mouse has left. A release without a recorded press is not reported.
    if (m_leftPressed && hge->Input_KeyUp(HGEK_LBUTTON)) {
        OnLeftButton(false);
        m_leftPressed = false;
    }
    if (m_rightPressed && hge->Input_KeyUp(HGEK_RBUTTON)) {
        OnRightButton(false);
        m_rightPressed = false;
    }
}

}  // namespace QuorFramework
