/*
 * Toggles a two-state box on a mouse release, draws the picture for its state, and hands new boxes
 * to the entity manager.
 */
#include "Tessel/AppKit/Controls/CheckBox.h"

#include "Tessel/AppKit/Controls/ControlPicture.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "hge.h"

namespace Tessel {

CCheckBox::CCheckBox() = default;
CCheckBox::~CCheckBox() = default;

void CCheckBox::OnMouseLeftButton(bool pressed) {
    if (pressed) return;
    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    if (!hge) return;
    float mx = 0.0f, my = 0.0f;
    hge->Input_GetMousePos(&mx, &my);
    // The point is tested afresh because the base also reports a release made off the box. Any
    // state other than 0 toggles to 0, so 5 becomes 0, not 6.
    if (TestPoint(mx, my)) m_state = m_state == 0 ? 1 : 0;
    if (m_leftPressed && m_hovered) FireAction();
}

void CCheckBox::Render() {
    const SRect& r = m_rect;
    if (m_state != 0 && m_on) {
        DrawStretched(*m_on, r.left, r.top, r.width, r.height, FadedColor(*m_on, GetScrOpacity()));
    } else if (m_off) {
        // RenderStretch takes corners, not sizes: left 10 and width 32 give right 42.
        m_off->RenderStretch(r.left, r.top, r.left + r.width, r.top + r.height);
    }
}

void CCheckBox::SetOnTexture(const std::string& name) { m_on = TexturePicture(name); }
void CCheckBox::SetOffTexture(const std::string& name) { m_off = TexturePicture(name); }

CCheckBox* CreateCheckBox() {
    CCheckBox* box = new CCheckBox();
    if (QuorFramework::EntityManager* manager = box->GetManager()) manager->AddEntity(box);
    return box;
}

}  // namespace Tessel
