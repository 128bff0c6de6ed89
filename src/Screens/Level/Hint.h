// The hint: four particle emitters circle the hinted object for four seconds, then end
// in a short burst in all directions. The play field owns one (a child of it), starts it
// on the object the panel's hint button picks and ends it early when the player clicks
// that object.
#pragma once

#include <vector>

#include "engine/Core/Entity.h"

namespace Tessel {
class CParticleSystemEntity;
}

class Hint : public QuorFramework::CEntity {
public:
    static constexpr float kRunTime = 4.0f;     // seconds of circling
    static constexpr float kRadius = 60.0f;     // of the emitters' circle, in pixels
    static constexpr int kBurstEmission = 400;  // per second; also marks a burst already set

    // Paused (no updates until the first Show) and handed to the entity manager.
    Hint();
    // The emitters stay with the entity manager, which owns them.
    ~Hint() override;

    // Counts the run down and turns the emitters half a turn a second about the hint's
    // origin (also after the burst).
    void Update(float dt) override;

    // Starts a hint on the target, a game object of the play field: the old emitters are
    // destroyed, four new ones made on a circle around the target's screen position, the
    // hint's z taken from the script function "GetHintZ"(target) (0 when it fails), and
    // 4 s start. A null target changes nothing.
    void Show(QuorFramework::CEntity* target);
    using QuorFramework::CEntity::Show;

    // Ends the circling at once with the final burst; an emitter whose burst is set
    // already is left alone, so a hint stopped by a click does not burst again when its
    // time runs out. (It shares CEntity::Stop's slot: nothing pauses the hint through
    // it, the hint starts paused through its flag.)
    void Stop() override;

    float GetRemainingTime() const { return m_remainingTime; }
    // The current hint's emitters in creation order (not owned).
    const std::vector<Tessel::CParticleSystemEntity*>& GetEmitters() const { return m_emitters; }

private:
    float m_remainingTime = 0.0f;
    std::vector<Tessel::CParticleSystemEntity*> m_emitters;
};
