// Tracks: one loaded sound file each, owned by the AudioManager. A track has its own
// volume, a fade level that moves between near-silent and near-full, and a pause state;
// its stream volume is volume x fade level x the master volume, in steps of 0.01.
#pragma once

#include <functional>
#include <string>

#include "al/qf_al.h"

namespace QuorFramework {

class AudioManager;

class CTrack {
public:
    static constexpr float kMinFadeLevel = 0.001f;
    static constexpr float kMaxFadeLevel = 0.999f;
    static constexpr float kMinFadingRate = 0.01f;

    CTrack(const std::string& name, const qfal::OutputStreamPtr& stream, AudioManager* manager, int sampleRate);
    virtual ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    virtual void Update(float dt) = 0;
    virtual void ApplyVolume() = 0;

    const std::string& GetName() const { return m_name; }
    void SetVolume(float volume);  // kept in [0, 1]
    float GetVolume() const { return m_volume; }
    void SetFadeLevel(float level);  // kept in [0.001, 0.999]
    float GetFadeLevel() const { return m_fadeLevel; }
    void SetFading(bool fading) { m_fading = fading; }
    bool IsFading() const { return m_fading; }
    void SetFadingRate(float rate);  // at least 0.01
    float GetFadingRate() const { return m_fadingRate; }
    qfal::OutputStreamPtr GetStream() const { return m_stream; }
    float GetDuration() const { return m_duration; }  // seconds
    float GetPosition() const;                        // seconds
    int GetSampleRate() const { return m_sampleRate; }

    bool IsPaused() const { return m_paused; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    // The stream was playing (and not on its way out) when Pause halted it.
    bool WasPlayingWhenPaused() const { return m_paused && m_playingWhenPaused; }

    // Tracks alive in the process (logged at shut-down).
    static int GetLiveCount();

protected:
    // The stream volume for this master volume.
    void ApplyVolumeWith(float master);
    // One frame of fading in or out; a finished fade-out halts and rewinds the stream.
    void FadeStep(float dt);
    // Play as the sound and music tracks share it (the music track sets repeat first).
    void StartPlaying(const std::function<void()>& beforePlay);
    // Halts the stream where it is and remembers whether it was playing.
    void PauseStream();
    // Stop on a paused track: halted and rewound at once, nothing left pending.
    void HaltPaused();

    std::string m_name;
    float m_fadeLevel = kMaxFadeLevel;
    float m_volume = 1.0f;
    bool m_fading = false;
    float m_fadingRate = 1.0f;
    AudioManager* m_manager;
    qfal::OutputStreamPtr m_stream;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_paused = false;
    int m_sampleRate;
    float m_duration = 0.0f;
    bool m_playingWhenPaused = false;
    bool m_discarded = false;  // unloaded; waits for deletion at the end of Update

    friend class AudioManager;
};

// A sound effect, decoded into memory. A cyclic sound restarts whenever it stops by
// itself, and its update runs no fades: with the fading flag set it plays on at the
// level it started from, and Stop only marks a fade-out that never runs. Cycling with
// fades is the caller's job (Play(false) again when the stream has stopped).
class CSoundTrack : public CTrack {
public:
    using CTrack::CTrack;

    void Update(float dt) override;
    void ApplyVolume() override;  // sound master volume

    void Play(bool cyclic);
    // Fading: fades out, then halts and rewinds. Not fading: halts and rewinds now and
    // ends the cycling.
    void Stop();
    void Pause();
    bool IsCyclic() const { return m_cyclic; }

private:
    bool m_cyclic = false;
};

// Music, streamed. Without an end callback it loops; with one it plays once and calls
// it shortly before the end (fading) or at the end.
class CMusicTrack : public CTrack {
public:
    using Callback = std::function<void()>;

    CMusicTrack(const std::string& name, const qfal::OutputStreamPtr& stream, AudioManager* manager, int sampleRate);

    void Update(float dt) override;
    void ApplyVolume() override;  // music master volume

    void Play();
    void PlayWithCallback(Callback callback);
    void Resume();  // PlayWithCallback with the track's own callback
    void Stop();    // drops the callback
    void Pause();
    void CheckEnd();
    bool HasCallback() const { return static_cast<bool>(m_endCallback); }

protected:
    // Leaves the paused state without playing (the track was not playing when paused).
    void CancelPause();

    Callback m_endCallback;

    friend class AudioManager;
};

// An ambient loop: a music track under the sound master volume.
class CAmbientSoundTrack : public CMusicTrack {
public:
    using CMusicTrack::CMusicTrack;
    void ApplyVolume() override;
};

}  // namespace QuorFramework
