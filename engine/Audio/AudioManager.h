// The engine's one owner of sound: the output device and the sound, music and ambient
// tracks by name, the two master volumes and the fade rate. At most one music track and
// one ambient track are current. Without a device every operation does nothing (loads
// report success, lookups give null); the volume and fade-rate setters still store.
//
// Names need not be unique: lookups give the first track in load order, stop and
// unload act on every track of the name. Main thread only; end callbacks run inside
// Update.
#pragma once

#include <string>
#include <vector>

#include "al/qf_al.h"
#include "engine/Audio/Track.h"

namespace QuorFramework {

class AudioManager {
public:
    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Opens the default device ("global=false"), replacing the held one; true when a
    // device is held afterwards.
    bool OpenDevice();
    // Hands over a device the caller opened (null: no sound card).
    void SetDevice(const qfal::DevicePtr& device) { m_device = device; }
    qfal::DevicePtr GetDevice() const { return m_device; }

    bool LoadSound(const std::string& name, const std::string& path, float volume);
    bool LoadMusic(const std::string& name, const std::string& path, float volume);
    bool LoadAmbientSound(const std::string& name, const std::string& path, float volume);

    CSoundTrack* GetSound(const std::string& name) const;
    CSoundTrack* FindSound(const std::string& name) const { return GetSound(name); }
    CMusicTrack* GetMusic(const std::string& name) const;
    CMusicTrack* FindMusic(const std::string& name) const { return GetMusic(name); }
    CAmbientSoundTrack* GetAmbientSound(const std::string& name) const;
    bool IsSoundLoaded(const std::string& name) const { return GetSound(name) != nullptr; }
    bool IsMusicLoaded(const std::string& name) const { return GetMusic(name) != nullptr; }
    bool IsAmbientSoundLoaded(const std::string& name) const { return GetAmbientSound(name) != nullptr; }

    void UnloadSound(const std::string& name);
    void UnloadMusic(const std::string& name);
    void UnloadAmbientSound(const std::string& name);

    void SetSoundVolume(float volume);  // kept in [0, 1]
    void SetMusicVolume(float volume);
    float GetSoundVolume() const { return m_soundVolume; }
    float GetMusicVolume() const { return m_musicVolume; }
    void SetFadeRate(float rate);  // at least 0.01
    float GetFadeRate() const { return m_fadeRate; }

    void PlaySound(const std::string& name, bool cyclic);
    void StopSound(const std::string& name);

    void PlayMusic(const std::string& name, bool fade);
    void PlayMusicWithCallback(const std::string& name, bool fade, CMusicTrack::Callback callback);
    void StopMusic(const std::string& name, bool fade);
    void TerminateMusic(const std::string& name);
    void PlayAmbientSound(const std::string& name, bool fade);
    void StopAmbientSound(const std::string& name, bool fade);
    void TerminateAmbientSound(const std::string& name);

    // Focus loss and gain: the current music halts where it is, and plays on only if
    // it was playing when halted.
    void PauseMusic();
    void ResumeMusic();

    std::string GetCurrentMusicTrackName() const;
    std::string GetCurrentAmbientTrackName() const;
    CMusicTrack* GetCurrentMusic() const { return m_currentMusic; }
    CAmbientSoundTrack* GetCurrentAmbientSound() const { return m_currentAmbient; }

    // Every music track, then every ambient track, then every sound, in load order.
    // Callbacks may load and unload tracks: unloaded tracks die at the end of Update.
    void Update(float dt);

    // Stops and deletes every track.
    void ReleaseAll();

    size_t GetTrackCount() const { return m_sounds.size() + m_music.size() + m_ambient.size(); }
    // Every track of a kind, in load order.
    const std::vector<CSoundTrack*>& GetSounds() const { return m_sounds; }
    const std::vector<CMusicTrack*>& GetMusicTracks() const { return m_music; }
    const std::vector<CAmbientSoundTrack*>& GetAmbientSounds() const { return m_ambient; }

private:
    template <class T>
    bool Load(std::vector<T*>& into, const char* what, const std::string& name, const std::string& path, float volume,
              bool streaming);
    template <class T>
    void Unload(std::vector<T*>& from, const std::string& name);
    template <class T>
    void PlayCurrent(std::vector<T*>& tracks, T*& current, const std::string& name, bool fade,
                     CMusicTrack::Callback callback, bool withCallback);
    template <class T>
    void StopNamed(std::vector<T*>& tracks, T*& current, const std::string& name, bool fade);
    // A track leaving the manager: silenced now, deleted now or at the end of Update.
    void Discard(CTrack* track);

    qfal::DevicePtr m_device;
    std::vector<CSoundTrack*> m_sounds;
    std::vector<CMusicTrack*> m_music;
    std::vector<CAmbientSoundTrack*> m_ambient;
    float m_soundVolume = 1.0f;
    float m_musicVolume = 0.8f;
    float m_fadeRate = 0.2f;
    CMusicTrack* m_currentMusic = nullptr;
    CAmbientSoundTrack* m_currentAmbient = nullptr;

    int m_updateDepth = 0;
    std::vector<CTrack*> m_discarded;  // waiting for the end of Update
    std::vector<CTrack*> m_pass;       // what the running Update walks
};

}  // namespace QuorFramework
