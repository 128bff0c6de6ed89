/*
 * Adds a start delay and a visibility window to the engine's keyframe effector. Update spends time
 * on the delay first, then moves the time line and judges the window by the new m_time. PlayAt
 * calls the engine's rewinds directly, so it does not apply the window itself; the updates after
 * the delay do.
 */
#include "Tessel/AppKit/Effectors/AnimationEffectorEx.h"

namespace Tessel {

bool g_compositionUpdating = false;

CAnimationEffectorEx::CAnimationEffectorEx() = default;

CAnimationEffectorEx::~CAnimationEffectorEx() = default;

void CAnimationEffectorEx::Update(float dt) {
    if (m_delayActive) {
        // With a delay of 0.5 and dt 0.2 the rest goes 0.3, 0.1, -0.1, so the third update starts
        // the time line.
        m_delayRemaining -= dt;
        if (m_delayRemaining > 0.0f) return;
        m_delayActive = false;
    }
    CAnimationEffector::Update(dt);
    ApplyLifeWindow();
}

void CAnimationEffectorEx::SetLifeTime(float start, float end) {
    m_lifeStart = start;
    m_lifeEnd = end;
    m_lifeWindowSet = true;
    if (end > m_duration) m_duration = end;
}

void CAnimationEffectorEx::PlayAt(float delay) {
    m_delayRemaining = delay;
    m_delayActive = true;
    if (!GetParent()) return;
    SortKeys();
    if (m_mode & MODE_BACKWARD) CAnimationEffector::SetToFinish();
    else CAnimationEffector::SetToStart();
    Go();
}

void CAnimationEffectorEx::SetToStart() {
    CAnimationEffector::SetToStart();
    ApplyLifeWindow();
}

void CAnimationEffectorEx::SetToFinish() {
    CAnimationEffector::SetToFinish();
    ApplyLifeWindow();
}

void CAnimationEffectorEx::ApplyLifeWindow() {
    QuorFramework::CEntity* target = GetParent();
    if (!m_lifeWindowSet || !target) return;
    const bool inside = m_lifeStart <= m_time && m_time <= m_lifeEnd;
    if (g_compositionUpdating) {
        // A target that is no composition element fails the cast and falls through to the entity's
        // own switch below.
        if (CLifeWindowTarget* element = dynamic_cast<CLifeWindowTarget*>(target)) {
            element->SetVisible(inside);
            return;
        }
    }
    // SetVisible stores the flag and updates the render list, as the window needs.
    if (inside != target->IsVisible()) target->SetVisible(inside);
}

}  // namespace Tessel
