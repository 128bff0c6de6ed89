// A screen layer: the entity whose children are one screen's pictures, texts and
// controls. It fades in and out (the multiplier is opacity per second), knows whether it
// holds the entity manager's focus, and pauses or destroys itself when a fade-out ends.
// It is never a mouse target itself.
#pragma once

#include <string>

#include "Tessel/AppKit/Controls/GUIControl.h"

namespace Tessel {

class CScreenEntity : public CGUIControl {
public:
    explicit CScreenEntity(const std::string& name);
    ~CScreenEntity() override;

    // The fades; the control's own update (the mouse) does not run.
    void Update(float dt) override;
    // Paused on or off; movie children are stopped or resumed with it.
    void Stop() override;
    void Go() override;
    void OnGainFocus() override;
    void OnLostFocus() override;

    // Fades out; the screen is destroyed when the fade ends.
    virtual void ScreenDestroy();
    // For derived screens; nothing here.
    virtual void ButtonPress(const std::string& name);
    virtual bool HasFocus();

    // Shown, running and fading in (children resumed).
    void ScreenShow();
    // Fading out (children stopped); hidden and paused when the fade ends.
    void ScreenHide();

    float GetFadeSpeedMultiplier() const { return m_fadeSpeedMultiplier; }
    void SetFadeSpeedMultiplier(float multiplier) { m_fadeSpeedMultiplier = multiplier; }
    bool IsDestroy() const { return m_destroyAfterFade; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }

    // "ScreenEntity".
    static bool RegisterLuaClass();

protected:
    void StopChildren();
    void GoChildren();

    bool m_fadingOut = false;
    bool m_fadingIn = false;
    bool m_destroyAfterFade = false;
    bool m_hasFocus = false;
    float m_fadeSpeedMultiplier = 1.0f;
};

}  // namespace Tessel
