// A sound effect as part of a scene: an invisible entity over a sound track of the
// audio manager (found by name, not owned: the manager keeps its tracks until
// shut-down). It adds its own play and stop state, a cyclic restart and a volume, and
// it halts with its parent: the entity's Stop halts a playing sound where it is and Go
// plays it on from there, unless the script stopped the sound in between.
#pragma once

#include <string>

#include "engine/Core/Entity.h"

namespace QuorFramework {
class CSoundTrack;
}

namespace Tessel {

class CSoundEntity : public QuorFramework::CEntity {
public:
    static constexpr float kMinVolume = 0.001f;
    static constexpr float kMaxVolume = 0.999f;

    // Looks the sound up by name; without such a sound (or without a sound card) the
    // entity has no track and every operation does nothing.
    explicit CSoundEntity(const std::string& soundName);
    // Stops the track as CSoundTrack::Stop does (a fading track fades out afterwards).
    ~CSoundEntity() override;

    // Restarts the track when it has stopped by itself and the entity is cyclic.
    void Update(float dt) override;
    // Halts a playing stream where it is (the track's own pause state stays clear).
    void Stop() override;
    // Plays a halted stream on, unless StopSound or PauseSound came in between.
    void Go() override;

    void PlaySound(bool cyclic);
    void StopSound();
    void PauseSound();
    void SetVolume(float volume);
    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    void SetFading(bool fading);
    bool IsFading() const;
    bool IsPlaying() const;

    float GetVolume() const { return m_volume; }
    bool IsCyclic() const { return m_cyclic; }
    bool IsHeldByPause() const { return m_heldByPause; }
    bool IsStopped() const { return m_stopped; }
    const std::string& GetSoundName() const { return m_soundName; }
    QuorFramework::CSoundTrack* GetTrack() const { return m_track; }

    // "SoundEntity" and "CreateSoundEntity".
    static bool RegisterLuaClass();

private:
    bool m_cyclic = false;
    bool m_heldByPause = false;
    bool m_stopped = true;
    float m_volume = 1.0f;
    std::string m_soundName;
    QuorFramework::CSoundTrack* m_track = nullptr;
};

// A new sound entity handed to the entity manager (which owns it); null when there is
// no entity manager.
CSoundEntity* CreateSoundEntity(const std::string& soundName);

}  // namespace Tessel
