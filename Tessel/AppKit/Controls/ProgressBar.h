// "ProgressBar": a bar filled to a fraction, drawn from a fill picture inset by margins
// and a background picture drawn over it. It takes no key and no mouse of its own, but
// a visible bar still covers the controls below it in their contest.
#pragma once

#include <memory>
#include <string>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "Tessel/Core/Animation.h"

namespace Tessel {

class CProgressBar : public CGUIControl {
public:
    CProgressBar();
    ~CProgressBar() override;

    // Nothing: the bar never takes the hover or a click.
    void Update(float dt) override;
    // The fill, then the background over it, in their own colours.
    void Render() override;

    float GetProgress() const { return m_progress; }
    // Clamped to [0, 1].
    void SetProgress(float progress);
    float GetVerticalMargin() const { return m_verticalMargin; }
    void SetVerticalMargin(float margin) { m_verticalMargin = margin; }
    float GetHorizontalMargin() const { return m_horizontalMargin; }
    void SetHorizontalMargin(float margin) { m_horizontalMargin = margin; }
    // A texture that does not load leaves the bar without that picture.
    void SetBackgroundTexture(const std::string& name);
    void SetProgressTexture(const std::string& name);

    // "ProgressBar" and "CreateProgressBar".
    static bool RegisterLuaClass();

private:
    float m_progress = 0.0f;
    float m_verticalMargin = 5.0f;
    float m_horizontalMargin = 5.0f;
    std::unique_ptr<CAnimation> m_background;
    std::unique_ptr<CAnimation> m_fill;
};

// A new bar that no manager holds yet: it joins the scene when a holder adds and
// attaches it (a screen's AttachElement, the loading screen's SetProgressBar).
CProgressBar* CreateProgressBar();

}  // namespace Tessel
