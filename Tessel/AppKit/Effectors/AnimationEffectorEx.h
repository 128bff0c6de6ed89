// The kit's keyframe effectors over the engine's: a start delay before the time line
// runs, and a life window that shows the target (the effector's parent) only between
// two times of the time line. Every composition element owns one.
#pragma once

#include "engine/Effectors/AnimationEffector.h"

namespace Tessel {

// Set by composition elements while they update or rewind their own effectors, so a
// life window switches the element's own visibility rule instead of the entity's.
extern bool g_compositionUpdating;

// The visibility switch of a composition element, which a life window uses while
// g_compositionUpdating is set.
class CLifeWindowTarget {
public:
    virtual void SetVisible(bool visible) = 0;

protected:
    ~CLifeWindowTarget() = default;
};

class CAnimationEffectorEx : public QuorFramework::CAnimationEffector {
public:
    CAnimationEffectorEx();
    ~CAnimationEffectorEx() override;

    // While a delay runs, only the delay counts down; the update in which it runs out
    // advances the time line by that update's full dt. Then the life window applies.
    void Update(float dt) override;

    // The target is shown for effector times start <= t <= end and hidden outside; an
    // end beyond the duration lengthens it.
    void SetLifeTime(float start, float end);
    // Starts after the delay: when attached, sorts the keys, goes to the finish
    // (backward mode) or the start, and runs.
    void PlayAt(float delay);
    // The engine's operations, then the life window.
    void SetToStart();
    void SetToFinish();

    bool IsDelayActive() const { return m_delayActive; }
    float GetDelayRemaining() const { return m_delayRemaining; }
    bool HasLifeWindow() const { return m_lifeWindowSet; }
    float GetLifeStart() const { return m_lifeStart; }
    float GetLifeEnd() const { return m_lifeEnd; }

    // "QuorAnimationEffector" and "AnimationEffector".
    static bool RegisterLuaClass();

protected:
    // Nothing without a window or without a target.
    void ApplyLifeWindow();

    bool m_delayActive = false;
    bool m_lifeWindowSet = false;
    float m_delayRemaining = 0.0f;
    float m_lifeStart = 0.0f;
    float m_lifeEnd = 0.0f;
};

}  // namespace Tessel
