/*
 * Plays, fades, pauses and stops single streams for sounds, music and ambient tracks. Play and
 * Stop mostly set flags; a fade moves on only when the manager calls Update, which shifts the fade
 * level, sends the resulting volume to the stream and halts it once a fade-out reaches the bottom.
 * The kinds share the base class's start, pause and fade steps and differ in which master volume
 * they apply and in how playback ends: a cyclic sound is started again, while music repeats in the
 * stream or calls back at its end.
 */
#include "engine/Audio/Track.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Audio/AudioManager.h"

namespace QuorFramework {

namespace {
// Raised in the constructor and lowered in the destructor, so it shows tracks that have been
// created but not yet deleted, including those the manager still has to discard.
int g_liveTracks = 0;

float Clamp(float v, float lo, float hi) {
    if (!(v > lo)) return lo;  // NaN too
    return v > hi ? hi : v;
}
}  // namespace

CTrack::CTrack(const std::string& name, const qfal::OutputStreamPtr& stream, AudioManager* manager, int sampleRate)
    : m_name(name), m_manager(manager), m_stream(stream), m_sampleRate(sampleRate) {
    // Needs a positive rate to divide by. 441000 samples at 44100 give 10 seconds; the division is
    // done in double because a float can't hold large sample counts exactly.
    if (m_stream && m_sampleRate > 0)
        m_duration = static_cast<float>(static_cast<double>(m_stream->getLength()) / m_sampleRate);
    ++g_liveTracks;
}

CTrack::~CTrack() { --g_liveTracks; }

int CTrack::GetLiveCount() { return g_liveTracks; }

void CTrack::SetVolume(float volume) { m_volume = Clamp(volume, 0.0f, 1.0f); }

void CTrack::SetFadeLevel(float level) { m_fadeLevel = Clamp(level, kMinFadeLevel, kMaxFadeLevel); }

void CTrack::SetFadingRate(float rate) { m_fadingRate = rate >= kMinFadingRate ? rate : kMinFadingRate; }

float CTrack::GetPosition() const {
    if (!m_stream || m_sampleRate <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(m_stream->getPosition()) / m_sampleRate);
}

void CTrack::ApplyVolumeWith(float master) {
    if (!m_stream) return;
    // Whole hundredths, from the product as a 32-bit float.
    float scaled = m_volume * m_fadeLevel * master * 100.0f;
    m_stream->setVolume(std::floor(scaled) / 100.0f);
}

void CTrack::FadeStep(float dt) {
    // With a manager rate of 0.2, a track rate of 1 and half a second passed, the level moves by
    // 0.1.
    const float step = m_manager->GetFadeRate() * m_fadingRate * dt;
    if (m_fadingIn) {
        if (m_fadeLevel < kMaxFadeLevel) SetFadeLevel(std::min(m_fadeLevel + step, kMaxFadeLevel));
        if (m_fadeLevel >= kMaxFadeLevel) m_fadingIn = false;
    }
    if (m_fadingOut) {
        if (m_fadeLevel > kMinFadeLevel) SetFadeLevel(std::max(m_fadeLevel - step, kMinFadeLevel));
        if (m_fadeLevel <= kMinFadeLevel) {
            if (m_stream) {
                // The stream is halted only here, at the end of the fade, and rewound so that the
                // next play starts from the beginning.
                m_stream->stop();
                m_stream->reset();
            }
            m_fadingOut = false;
            ApplyVolume();
            return;
        }
    }
    ApplyVolume();
}

void CTrack::StartPlaying(const std::function<void()>& beforePlay) {
    // A paused track keeps its flag, so a fade-in cut off by a pause goes on from there, and a
    // track at full level isn't faded again.
    if (!m_paused) m_fadingIn = true;
    m_fadingOut = false;  // a new play always ends a fade-out
    if (m_stream) {
        if (m_fading && m_stream->isPlaying()) {
            // already playing: it fades back in from where it is
        } else if (m_fading && m_paused) {
            // Resumes at the position and fade level it was paused with; beforePlay is not run, so
            // the repeat setting stays.
            m_stream->play();
        } else if (m_fading) {
            SetFadeLevel(kMinFadeLevel);
            // The lowered volume must reach the stream before it plays, or the start would be
            // heard at the old level.
            ApplyVolume();
            if (beforePlay) beforePlay();
            m_stream->play();
        } else {
            ApplyVolume();
            if (beforePlay) beforePlay();
            m_stream->play();
        }
    }
    // Cleared last, because the branches above read it.
    m_paused = false;
}

void CTrack::PauseStream() {
    if (m_paused) return;
    // Read before the stream is stopped. A second pause returns early, or it would find the stream
    // silent and record false. A track that is fading out counts as not playing, so a resume
    // doesn't bring it back.
    m_playingWhenPaused = m_stream && m_stream->isPlaying() && !m_fadingOut;
    m_paused = true;
    if (m_stream) m_stream->stop();
}

// Stops a paused track at once even if it fades: a paused track gets no fade steps, so a fade-out
// would wait until it was resumed.
void CTrack::HaltPaused() {
    if (m_stream) {
        m_stream->stop();
        m_stream->reset();
    }
    m_paused = false;
    m_fadingIn = false;
    m_fadingOut = false;
}

// ---- sounds

void CSoundTrack::ApplyVolume() { ApplyVolumeWith(m_manager->GetSoundVolume()); }

void CSoundTrack::Update(float dt) {
    if (m_paused) return;
    if (m_cyclic) {
        // Restarted from here when the stream has run out, passing the flag on so that the sound
        // stays cyclic.
        if (m_stream && !m_stream->isPlaying()) Play(m_cyclic);
        ApplyVolume();
        return;
    }
    if (!m_fading) {
        ApplyVolume();
        return;
    }
    FadeStep(dt);
}

void CSoundTrack::Play(bool cyclic) {
    StartPlaying(nullptr);
    m_cyclic = cyclic;
}

void CSoundTrack::Stop() {
    if (!m_stream) return;
    if (m_paused) {
        HaltPaused();
        m_cyclic = false;
        return;
    }
    if (m_fading) {
        m_fadingIn = false;
        m_fadingOut = true;
    } else {
        m_stream->stop();
        m_stream->reset();
        m_cyclic = false;
    }
}

void CSoundTrack::Pause() { PauseStream(); }

// ---- music

CMusicTrack::CMusicTrack(const std::string& name, const qfal::OutputStreamPtr& stream, AudioManager* manager,
                         int sampleRate)
    : CTrack(name, stream, manager, sampleRate) {
    // Music fades unless told otherwise. The level starts at the top, and the first fading play
    // lowers it before the stream starts.
    m_fading = true;
    SetFadeLevel(kMaxFadeLevel);
}

void CMusicTrack::ApplyVolume() { ApplyVolumeWith(m_manager->GetMusicVolume()); }

void CMusicTrack::Update(float dt) {
    // With a callback set, the end check must run even when the stream is silent, since a stream
    // that ran out is what it looks for. Without one, an idle track has nothing to update.
    if (m_endCallback) {
        CheckEnd();
    } else if (m_paused || !m_stream || !m_stream->isPlaying()) {
        return;
    }
    if (!m_fading) ApplyVolume();
    else FadeStep(dt);
}

void CMusicTrack::Play() { PlayWithCallback(Callback()); }

void CMusicTrack::PlayWithCallback(Callback callback) {
    m_endCallback = std::move(callback);
    // Repeats only without a callback, because a repeating stream would not run out and the end
    // could not be noticed.
    const bool repeat = !m_endCallback;
    StartPlaying([this, repeat] { m_stream->setRepeat(repeat); });
}

// The callback is passed by value as a copy, so resuming keeps the one that was set.
void CMusicTrack::Resume() { PlayWithCallback(m_endCallback); }

void CMusicTrack::Stop() {
    // Dropped first, since CheckEnd would otherwise take the halted stream for one that ended and
    // fire.
    m_endCallback = nullptr;
    if (!m_stream) return;
    if (m_paused) {
        HaltPaused();
        return;
    }
    if (m_fading) {
        m_fadingIn = false;
        m_fadingOut = true;
    } else {
        m_stream->stop();
        m_stream->reset();
    }
}

void CMusicTrack::Pause() { PauseStream(); }

void CMusicTrack::CancelPause() {
    m_paused = false;
    if (m_fadingOut && m_stream) {
        // It was on its way out: finish that stop.
        m_fadingOut = false;
        m_stream->reset();
    }
}

void CMusicTrack::CheckEnd() {
    if (!m_endCallback || !m_stream) return;
    // The stream ended by itself (also when the end fell between two updates).
    const bool ended = !m_paused && !m_stream->isPlaying();
    bool fire;
    if (m_fading) {
        const float remaining = GetDuration() - GetPosition();
        // Fires while the stream still has a little left, so a following track can overlap it:
        // with both rates giving 0.2, a 10 second track at 9.9 has 0.1 left and fires.
        fire = remaining < m_manager->GetFadeRate() * m_fadingRate || ended;
    } else {
        fire = ended;
        if (fire) m_stream->reset();
    }
    if (!fire) return;
    // Cleared before the call, so a callback that starts this track again keeps its own.
    Callback callback = std::move(m_endCallback);
    m_endCallback = nullptr;
    // The callback may unload this very track; the manager defers the deletion, so Update can
    // still use its members afterwards.
    callback();
}

// Ambient tracks follow the sound volume, not the music volume.
void CAmbientSoundTrack::ApplyVolume() { ApplyVolumeWith(m_manager->GetSoundVolume()); }

}  // namespace QuorFramework
