#include "Tessel/AppKit/Controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "Tessel/AppKit/Controls/ControlPicture.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "hge.h"

namespace Tessel {

CSlider::CSlider() = default;
CSlider::~CSlider() = default;

void CSlider::Update(float dt) {
    if (m_dragging) MoveKnob();
    CGUIControl::Update(dt);
    // The base drops a press without a release when another control covers this one (or
    // on a pause); the drag still ends when the button goes up.
    if (m_dragging && !m_leftPressed) {
        HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
        if (hge && !hge->Input_GetKeyState(HGEK_LBUTTON)) EndDrag();
    }
}

void CSlider::MoveKnob() {
    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    if (!hge) return;
    float mx = 0.0f, my = 0.0f;
    hge->Input_GetMousePos(&mx, &my);
    const float track = m_rect.width - float(m_knobSize);
    // A track no longer than the knob has no position to drag to.
    if (track > 0.0f) {
        const float v = (mx - m_rect.left - float(m_knobSize) / 2.0f) / track;
        m_dragValue = std::min(1.0f, std::max(0.0f, v));
    }
    if (m_continuous) {
        m_value = m_dragValue;
        FireAction();
    }
}

void CSlider::OnMouseLeftButton(bool pressed) {
    if (pressed) {
        m_dragging = true;
        m_dragValue = m_value;
    } else if (m_dragging) {
        EndDrag();
    }
}

void CSlider::EndDrag() {
    m_dragging = false;
    m_value = m_dragValue;
    FireAction();
}

float CSlider::KnobX() const {
    return (m_rect.width - float(m_knobSize)) * GetShownValue() + m_rect.left + float(m_knobSize) / 2.0f;
}

int CSlider::DigitFrame(float shown, int frames) {
    if (!(shown > 0.0f) || frames <= 1) return 0;
    if (shown >= 1.0f) return frames - 1;  // also keeps the product in range of an int
    return std::min(int(std::trunc(shown * float(frames - 1))) + 1, frames - 1);
}

void CSlider::Render() {
    const SRect& r = m_rect;
    const float opacity = GetScrOpacity();
    if (m_background) m_background->RenderStretch(r.left, r.top, r.left + r.width, r.top + r.height);
    const float knobX = KnobX(), knobY = r.top + r.height / 2.0f;
    if (m_fill) {
        HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
        const int clipW = ClipInt(knobX - r.left);
        // A clip width of 0 would mean the whole screen: nothing of the fill is left of the knob.
        if (hge && clipW != 0) {
            hge->Gfx_SetClipping(ClipInt(r.left), ClipInt(r.top), clipW, ClipInt(r.height));
            DrawAt(*m_fill, r.left + r.width / 2.0f, r.top + r.height / 2.0f, FadedColor(*m_fill, opacity));
            hge->Gfx_SetClipping(0, 0, 0, 0);
        }
    }
    if (m_knob) DrawAt(*m_knob, knobX, knobY, FadedColor(*m_knob, opacity));
    if (m_numbers) {
        m_numbers->SetFrame(DigitFrame(GetShownValue(), m_numbers->GetFrames()));
        DrawAt(*m_numbers, knobX, knobY, FadedColor(*m_numbers, opacity));
    }
}

void CSlider::SetBackgroundTexture(const std::string& name) { m_background = TexturePicture(name); }
void CSlider::SetFillTexture(const std::string& name) { m_fill = TexturePicture(name); }
void CSlider::SetKnobTexture(const std::string& name) { m_knob = TexturePicture(name); }

void CSlider::SetNumbersTexture(const std::string& name, int w, int h) {
    m_numbers = TexturePicture(name);
    if (!m_numbers) return;
    m_numbers->SetTextureRect(0.0f, 0.0f, float(w), float(h));
    m_numbers->SetFrames(10);
    m_numbers->SetFrame(m_numbers->GetFrame());
    m_numbers->SetHotSpot(float(w) / 2.0f, float(h) / 2.0f);
}

CSlider* CreateSlider() {
    CSlider* slider = new CSlider();
    if (QuorFramework::EntityManager* manager = slider->GetManager()) manager->AddEntity(slider);
    return slider;
}

}  // namespace Tessel
