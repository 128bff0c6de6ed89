// Music as part of a scene: an invisible entity over a music track of the audio manager
// (found by name, not owned). It plays the track independently of the manager's current
// music and can call a script function or a script object's method when the track
// ends. Pausing the entity or its parent does not touch the music.
#pragma once

#include <functional>
#include <string>

#include "engine/Core/Entity.h"

namespace QuorFramework {
class CMusicTrack;
}

namespace Tessel {

class CMusicEntity : public QuorFramework::CEntity {
public:
    // Looks the music up by name; without it every operation does nothing.
    explicit CMusicEntity(const std::string& musicName);
    // Halts and rewinds the track at once (no fade-out); its end callback is dropped.
    ~CMusicEntity() override;

    // Loops, no callback.
    void PlayMusic(bool fade);
    // Plays once and calls the callback (any nullary callable) at the end, or shortly
    // before it when fading.
    void PlayMusic(bool fade, const std::function<void()>& callback);
    void StopMusic(bool fade);
    void PauseMusic();
    void SetVolume(float volume);  // the track's volume, kept in [0, 1]
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    bool IsFading() const;
    bool IsPlaying() const;

    const std::string& GetMusicName() const { return m_musicName; }
    QuorFramework::CMusicTrack* GetTrack() const { return m_track; }

    // "MusicEntity" and "CreateMusicEntity".
    static bool RegisterLuaClass();

private:
    std::string m_musicName;
    QuorFramework::CMusicTrack* m_track = nullptr;
};

// A new music entity handed to the entity manager (which owns it); null when there is
// no entity manager.
CMusicEntity* CreateMusicEntity(const std::string& musicName);

}  // namespace Tessel
