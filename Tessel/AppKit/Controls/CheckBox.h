// "CheckBox": a two-state box drawn from an on and an off picture of its own. A release
// of the left button over the box toggles it (also while disabled); the action then runs
// and sees the new state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "Tessel/Core/Animation.h"

namespace Tessel {

class CCheckBox : public CGUIControl {
public:
    CCheckBox();
    ~CCheckBox() override;

    // The update is the base's: the key equivalent runs the action without toggling.

    // On: the on picture, faded with the screen; off (or on without an on picture): the
    // off picture in its own colour.
    void Render() override;
    // A press does nothing; a release over the box toggles it, then runs the action when
    // it was a click (pressed and hovered).
    void OnMouseLeftButton(bool pressed) override;

    // 0 is off, any other value on.
    int32_t GetState() const { return m_state; }
    // No action.
    void SetState(int32_t state) { m_state = state; }
    // A texture that does not load leaves the box without that picture.
    void SetOnTexture(const std::string& name);
    void SetOffTexture(const std::string& name);

    // "CheckBox" and "CreateCheckBox".
    static bool RegisterLuaClass();

private:
    int32_t m_state = 0;
    std::unique_ptr<CAnimation> m_on;
    std::unique_ptr<CAnimation> m_off;
};

// A new check box handed to the entity manager (which owns it).
CCheckBox* CreateCheckBox();

}  // namespace Tessel
