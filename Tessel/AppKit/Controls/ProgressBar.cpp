/*
 * Draws a bar whose fill picture is stretched to a stored fraction of the control's rect. The
 * setters only change state, and Render reads it afresh on each call.
 */
#include "Tessel/AppKit/Controls/ProgressBar.h"

#include <algorithm>

#include "Tessel/AppKit/Controls/ControlPicture.h"

namespace Tessel {

CProgressBar::CProgressBar() = default;
CProgressBar::~CProgressBar() = default;

void CProgressBar::Update(float) {}

// The test is written so that NaN fails it and gives 0; 1.7 is stored as 1.
void CProgressBar::SetProgress(float progress) {
    // NaN counts as empty.
    m_progress = progress > 0.0f ? std::min(progress, 1.0f) : 0.0f;
}

void CProgressBar::Render() {
    const SRect& r = m_rect;
    if (m_fill) {
        const float left = r.left + m_horizontalMargin;
        const float width = r.width - 2.0f * m_horizontalMargin;
        // With a rect at left 100, width 210, margin 5 and progress 0.5, the fill runs from 105 to
        // 205.
        m_fill->RenderStretch(left, r.top + m_verticalMargin, left + m_progress * width,
                              r.top + r.height - m_verticalMargin);
    }
    if (m_background) m_background->RenderStretch(r.left, r.top, r.left + r.width, r.top + r.height);
}

void CProgressBar::SetBackgroundTexture(const std::string& name) { m_background = TexturePicture(name); }
void CProgressBar::SetProgressTexture(const std::string& name) { m_fill = TexturePicture(name); }

CProgressBar* CreateProgressBar() { return new CProgressBar(); }

}  // namespace Tessel
