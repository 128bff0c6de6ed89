/*
 * Decides each frame which control the mouse is over and turns mouse and key input into the
 * virtual calls and the action. Live controls register themselves in one shared list, and Update
 * walks it to settle overlaps by layer and then by z. Since those calls may run scripts that
 * delete controls, each walk keeps a record on the stack, which the destructor corrects. A derived
 * class overrides the mouse calls and relies on the flags changing only after a call returns.
 */
#include "Tessel/AppKit/Controls/GUIControl.h"

#include <algorithm>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "hge.h"

namespace Tessel {
using QuorFramework::CEngine;
using QuorFramework::CEntity;

std::vector<CGUIControl*>& CGUIControl::List() {
    // Never destroyed, so a control that outlives the static objects can still leave it.
    static std::vector<CGUIControl*>* all = new std::vector<CGUIControl*>();
    return *all;
}

// Head of a chain of walks, innermost first, as a script called from one walk may start another.
// It returns a reference so that callers can push and pop by assignment.
CGUIControl::Walk*& CGUIControl::Walks() {
    static Walk* innermost = nullptr;
    return innermost;
}

const std::vector<CGUIControl*>& CGUIControl::GetLiveControls() { return List(); }

CGUIControl::CGUIControl() { List().push_back(this); }

CGUIControl::~CGUIControl() {
    std::vector<CGUIControl*>& all = List();
    const auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end()) {
        const size_t at = size_t(it - all.begin());
        all.erase(it);
        // Erasing shifts later entries down by one, so every active walk is adjusted. With next 5
        // and end 9, removing index 2 gives 4 and 8, and removing index 7 gives 5 and 8. Without
        // this a walk would skip a control or run past the end.
        for (Walk* w = Walks(); w; w = w->outer) {
            if (at < w->next) --w->next;
            if (at < w->end) --w->end;
            if (w->self == this) w->selfGone = true;
            if (w->current == this) w->currentGone = true;
        }
    }
}

void CGUIControl::SetRect(float x, float y, float w, float h) { m_rect = SRect{x, y, w, h}; }

// Leaves the action object alone: after an action was set with an object, a new name is called on
// that same object.
void CGUIControl::SetAction(const std::string& name) { m_actionName = name; }

void CGUIControl::SetAction(const std::string& name, const luabind::object& object) {
    m_actionName = name;
    m_actionObject = object;  // the old reference is released here
}

void CGUIControl::SetAttribute(const std::string& name, float value) { m_attributes.emplace(name, value); }

void CGUIControl::SetAttribute(const std::string& name, const std::string& value) { m_attributes.emplace(name, value); }

bool CGUIControl::TestPoint(float x, float y) {
    // All four edges count as inside.
    return x >= m_rect.left && x <= m_rect.left + m_rect.width && y >= m_rect.top && y <= m_rect.top + m_rect.height;
}

void CGUIControl::OnMouseLeftButton(bool pressed) {
    if (!pressed && m_leftPressed && m_hovered) FireAction();
}

void CGUIControl::OnMouseOver(bool) {}
void CGUIControl::OnMouseRightButton(bool) {}

void CGUIControl::OnPositionChanged() {
    CEntity::OnPositionChanged();
    // Keeps the rect centred on the entity: screen x 100 and width 40 give left 80. A left and top
    // given to SetRect last until the next position change.
    m_rect.left = GetScrX() - m_rect.width / 2.0f;
    m_rect.top = GetScrY() - m_rect.height / 2.0f;
}

// Goes through the whole subtree, including entities that are not controls, since controls may sit
// below them. A press begun before a pause or resume thus can't end as a click after it.
void CGUIControl::ClearPresses() {
    std::vector<CEntity*> pending(1, this);
    while (!pending.empty()) {
        CEntity* e = pending.back();
        pending.pop_back();
        if (CGUIControl* control = dynamic_cast<CGUIControl*>(e)) {
            control->m_leftPressed = false;
            control->m_rightPressed = false;
        }
        pending.insert(pending.end(), e->GetChildren().begin(), e->GetChildren().end());
    }
}

void CGUIControl::Stop() {
    ClearPresses();
    CEntity::Stop();
}

void CGUIControl::Go() {
    ClearPresses();
    CEntity::Go();
}

void CGUIControl::Update(float) {
    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    if (hge && m_keyEquivalent > 0 && hge->Input_KeyDown(m_keyEquivalent)) {
        // The action may delete this control (a script-owned one that gets collected).
        Walk guard{0, 0, this, nullptr, false, false, Walks()};
        Walks() = &guard;
        FireAction();
        // The record lives on this stack frame, so it must be unlinked before any return.
        Walks() = guard.outer;
        if (guard.selfGone) return;
    }
    UpdateMouse();
}

void CGUIControl::UpdateMouse() {
    CEngine* engine = m_pEngine;
    HGE* hge = engine ? engine->GetHGE() : nullptr;
    if (!hge) return;
    const float mx = engine->m_mouseX, my = engine->m_mouseY;

    // Every call below may run script code that makes or deletes controls, this one
    // included: the walk record follows such changes.
    Walk walk{0, 0, this, nullptr, false, false, Walks()};
    Walks() = &walk;
    struct Pop {
        Walk& w;
        // Unlinks the record on every return path, including those taken after this control was
        // deleted; it touches no member of the control.
        ~Pop() { Walks() = w.outer; }
    } pop{walk};

    if (!TestPoint(mx, my)) {
        if (m_hovered) {
            OnMouseOver(false);
            if (walk.selfGone) return;
            m_hovered = false;
        }
    } else {
        const float layer = GetLayer();
        const float z = GetScrZ();
        // The end is fixed here, so controls made by a script during the walk are appended behind
        // it and not visited.
        walk.end = List().size();
        bool lost = false;
        while (walk.next < walk.end) {
            // Reads the list anew by index each time, because a call may have made the vector
            // reallocate.
            CGUIControl* other = List()[walk.next++];
            if (other == this) continue;
            if (!other->TestPoint(mx, my) || other->IsPaused() || !other->IsVisible()) continue;
            const float otherLayer = other->GetLayer();
            // The higher layer wins whatever the z; within a layer the higher z does. At layer 1
            // and z 5 this control loses to layer 1, z 7, but beats layer 0, z 9. An exact tie is
            // not a loss.
            if (layer < otherLayer || (layer == otherLayer && z < other->GetScrZ())) {
                lost = true;
                break;
            }
            walk.current = other;
            walk.currentGone = false;
            other->OnMouseOver(false);
            if (walk.selfGone) return;
            // The control just called may have been deleted by its own handler, so its flag is
            // written only if it is still there.
            if (!walk.currentGone) other->m_hovered = false;
            walk.current = nullptr;
        }
        if (lost) {
            if (m_hovered) {
                OnMouseOver(false);
                if (walk.selfGone) return;
                m_hovered = false;
            }
            // A covered control loses its presses: a release made meanwhile is no click.
            m_leftPressed = false;
            // No release call is made here; a button notices the dropped press in its own Update.
            m_rightPressed = false;
            return;
        }
        if (!m_hovered) {
            OnMouseOver(true);
            if (walk.selfGone) return;
            m_hovered = true;
        }
        // Input_KeyDown reports a press made in this frame, so moving onto the control with the
        // button already held starts no press.
        if (!m_leftPressed && hge->Input_KeyDown(HGEK_LBUTTON)) {
            OnMouseLeftButton(true);
            if (walk.selfGone) return;
            m_leftPressed = true;
        }
        if (!m_rightPressed && hge->Input_KeyDown(HGEK_RBUTTON)) {
            OnMouseRightButton(true);
            if (walk.selfGone) return;
            m_rightPressed = true;
        }
    }

    // Outside the hover branch, so a press that began here also ends when the mouse is released
    // elsewhere. The key state catches a release whose event was missed. The flag is cleared after
    // the call because handlers read it to recognise a click.
    if (m_leftPressed && (hge->Input_KeyUp(HGEK_LBUTTON) || !hge->Input_GetKeyState(HGEK_LBUTTON))) {
        OnMouseLeftButton(false);
        if (walk.selfGone) return;
        m_leftPressed = false;
    }
    if (m_rightPressed && (hge->Input_KeyUp(HGEK_RBUTTON) || !hge->Input_GetKeyState(HGEK_RBUTTON))) {
        OnMouseRightButton(false);
        if (walk.selfGone) return;
        m_rightPressed = false;
    }
}

void CGUIControl::FireAction() {
    // A disabled control plays no sound either; an enabled one plays it even without an action
    // name.
    if (!m_enabled) return;
    if (!m_actionSound.empty()) {
        if (QuorFramework::AudioManager* audio = m_pEngine ? m_pEngine->GetAudioManager() : nullptr)
            audio->PlaySound(m_actionSound, false);
    }
    if (m_actionName.empty()) return;
    // Copies: the call may replace the action or delete this control.
    const std::string name = m_actionName;
    // An object that is neither nil nor false takes the call.
    if (m_actionObject) {
        // The copy keeps the Lua object referenced during the call, even if the script sets
        // another action meanwhile.
        const luabind::object object = m_actionObject;
        CScriptManager::Instance().CallMethod(object, name);
    } else {
        CScriptManager::Instance().CallFunction(name);
    }
}

}  // namespace Tessel
