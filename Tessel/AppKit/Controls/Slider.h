// "Slider": a horizontal slider with a value from 0 to 1 that the mouse drags, drawn from
// up to four pictures of its own (background, fill, knob and a strip of ten digits).
// Continuous, the value follows the knob and the action runs every frame of a drag;
// otherwise the value changes, and the action runs, when the drag ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "Tessel/Core/Animation.h"

namespace Tessel {

class CSlider : public CGUIControl {
public:
    CSlider();
    ~CSlider() override;

    // The knob first while dragging, then the key equivalent and the mouse.
    void Update(float dt) override;
    void Render() override;
    // A press starts a drag; a release ends it wherever the mouse is.
    void OnMouseLeftButton(bool pressed) override;

    float GetValue() const { return m_value; }
    // Stored as given: no clamp and no action.
    void SetValue(float value) { m_value = value; }
    int32_t GetKnobSize() const { return m_knobSize; }
    void SetKnobSize(int32_t size) { m_knobSize = size; }
    bool IsContinuous() const { return m_continuous; }
    void SetContinuous(bool continuous) { m_continuous = continuous; }
    bool IsDragging() const { return m_dragging; }
    bool IsHorizontal() const { return m_horizontal; }

    // A texture that does not load leaves the slider without that picture.
    void SetBackgroundTexture(const std::string& name);
    void SetFillTexture(const std::string& name);
    void SetKnobTexture(const std::string& name);
    // Ten w x h frames in the platform animation's order (left to right, then down).
    void SetNumbersTexture(const std::string& name, int w, int h);
    // Owned by the slider; null without one.
    CAnimation* GetNumbersAnimation() const { return m_numbers.get(); }

    // The drag value while a drag of a slider that is not continuous goes on, else the value.
    float GetShownValue() const { return m_dragging && !m_continuous ? m_dragValue : m_value; }
    // The digit frame for a shown value: 0 at or below 0, else 1 + trunc(value x (frames - 1)),
    // at most the last frame.
    static int DigitFrame(float shown, int frames);

    // "Slider" and "CreateSlider".
    static bool RegisterLuaClass();

private:
    void MoveKnob();
    void EndDrag();
    float KnobX() const;

    bool m_horizontal = true;
    bool m_continuous = true;
    bool m_dragging = false;
    float m_value = 0.0f;
    float m_dragValue = 0.0f;
    int32_t m_knobSize = 5;
    std::unique_ptr<CAnimation> m_background;
    std::unique_ptr<CAnimation> m_fill;
    std::unique_ptr<CAnimation> m_knob;
    std::unique_ptr<CAnimation> m_numbers;
};

// A new slider handed to the entity manager (which owns it).
CSlider* CreateSlider();

}  // namespace Tessel
