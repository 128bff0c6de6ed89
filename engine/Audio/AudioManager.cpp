/*
 * Owns the tracks as raw pointers in three lists and drives them frame by frame. Loading opens a
 * stream on the device and appends a track; play and stop requests look tracks up by name and
 * change their state; Update then carries out fades, volumes and end callbacks. Callbacks can call
 * back into the manager during Update, so unloading takes a track off its list at once but puts
 * off deleting it until the outermost Update is done. Shared by these paths are the update depth,
 * the discard list and the two current-track pointers, which are cleared when their track is
 * unloaded.
 */
#include "engine/Audio/AudioManager.h"

#include <algorithm>
#include <utility>

#include "engine/Core/HtmlLog.h"

namespace QuorFramework {

namespace {

// Every row the audio manager writes goes through here.
void LogWarning(const std::string& text) { CHtmlLog::Instance().Warning(text); }

// NaN fails every comparison, which is why the test is written as "not greater than 0": a plain v
// < 0 would let NaN through. 1.5 becomes 1 and -0.2 becomes 0.
float ClampVolume(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

template <class T>
T* First(const std::vector<T*>& tracks, const std::string& name) {
    for (T* t : tracks)
        if (t->GetName() == name) return t;
    return nullptr;
}

}  // namespace

// m_pass gets the sum of the other three, 592, so that Update needn't allocate while the lists
// stay within these sizes. They are not limits; the vectors grow beyond them.
AudioManager::AudioManager() {
    m_sounds.reserve(512);
    m_music.reserve(16);
    m_ambient.reserve(64);
    m_pass.reserve(512 + 16 + 64);
}

// Tracks go before the device, so their references to its streams are dropped while the manager
// still holds it. The loop takes tracks that were still waiting for an Update to end.
AudioManager::~AudioManager() {
    ReleaseAll();
    for (CTrack* t : m_discarded) delete t;
    m_discarded.clear();
    m_device.reset();
}

bool AudioManager::OpenDevice() {
    // The old device is given up even when opening fails, which leaves the manager without one.
    m_device = qfal::Device::Open("", "global=false");
    return static_cast<bool>(m_device);
}

template <class T>
bool AudioManager::Load(std::vector<T*>& into, const char* what, const std::string& name, const std::string& path,
                        float volume, bool streaming) {
    // Without a device this counts as success but adds no track, so a later lookup by this name
    // gives null and callers need to check.
    if (!m_device) return true;
    qfal::SampleSourcePtr source = qfal::SampleSource::OpenFile(path);
    if (!source) {
        LogWarning(std::string(what) + ". " + "file" + " = " + path);
        return false;
    }
    int channels = 0, rate = 0;
    // The rate lets the track convert the stream's sample counts into seconds.
    source->getFormat(channels, rate);
    qfal::OutputStreamPtr stream = m_device->openStream(source, streaming);
    if (!stream) return false;
    // The list owns the track from push_back on; Discard is where it is deleted.
    T* track = new T(name, stream, this, rate);
    track->SetVolume(volume);
    into.push_back(track);
    return true;
}

bool AudioManager::LoadSound(const std::string& name, const std::string& path, float volume) {
    return Load(m_sounds, "Can't load sound", name, path, volume, false);
}
bool AudioManager::LoadMusic(const std::string& name, const std::string& path, float volume) {
    return Load(m_music, "Can't load music", name, path, volume, true);
}
bool AudioManager::LoadAmbientSound(const std::string& name, const std::string& path, float volume) {
    return Load(m_ambient, "Can't load ambiend sound", name, path, volume, true);
}

CSoundTrack* AudioManager::GetSound(const std::string& name) const { return First(m_sounds, name); }
CMusicTrack* AudioManager::GetMusic(const std::string& name) const { return First(m_music, name); }
CAmbientSoundTrack* AudioManager::GetAmbientSound(const std::string& name) const { return First(m_ambient, name); }

// The caller must already have taken the track off its list and out of the current pointers, since
// outside Update it is gone when this returns. The flag tells a running pass to skip it.
void AudioManager::Discard(CTrack* track) {
    track->m_discarded = true;
    if (m_updateDepth > 0) {
        // Still inside Update (a callback unloads): silence it now, delete it after.
        if (track->m_stream) track->m_stream->stop();
        m_discarded.push_back(track);
    } else {
        delete track;
    }
}

template <class T>
void AudioManager::Unload(std::vector<T*>& from, const std::string& name) {
    // i stays put after an erase because the next track moves into that slot. With names a, b, b,
    // c, unloading b erases at index 1 twice and then looks at c, still at index 1.
    for (size_t i = 0; i < from.size();) {
        T* t = from[i];
        if (t->GetName() != name) {
            ++i;
            continue;
        }
        // Compared as base pointers so that one template serves all three kinds. Cleared before
        // Discard, which may delete the track.
        if (static_cast<CTrack*>(t) == m_currentMusic) m_currentMusic = nullptr;
        if (static_cast<CTrack*>(t) == m_currentAmbient) m_currentAmbient = nullptr;
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
        Discard(t);
    }
}

void AudioManager::UnloadSound(const std::string& name) { Unload(m_sounds, name); }
void AudioManager::UnloadMusic(const std::string& name) { Unload(m_music, name); }
void AudioManager::UnloadAmbientSound(const std::string& name) { Unload(m_ambient, name); }

void AudioManager::SetSoundVolume(float volume) { m_soundVolume = ClampVolume(volume); }
void AudioManager::SetMusicVolume(float volume) { m_musicVolume = ClampVolume(volume); }
// NaN, zero and negative rates all end up at 0.01. A rate of 0 would make each fade step 0, and a
// fade-out would never reach the level at which the stream is stopped.
void AudioManager::SetFadeRate(float rate) { m_fadeRate = rate >= 0.01f ? rate : 0.01f; }

void AudioManager::PlaySound(const std::string& name, bool cyclic) {
    if (!m_device) return;
    if (CSoundTrack* t = GetSound(name)) t->Play(cyclic);
}

void AudioManager::StopSound(const std::string& name) {
    if (!m_device) return;
    // Stops each track of the name, whereas PlaySound starts only the first.
    for (size_t i = 0; i < m_sounds.size(); ++i)
        if (m_sounds[i]->GetName() == name) m_sounds[i]->Stop();
}

template <class T>
void AudioManager::PlayCurrent(std::vector<T*>& tracks, T*& current, const std::string& name, bool fade,
                               CMusicTrack::Callback callback, bool withCallback) {
    if (!m_device) return;
    T* track = First(tracks, name);
    if (!track) return;  // the current one plays on
    // Stop has to come before the new play, as both may concern the same track. With a fade, Stop
    // marks a fade-out that the play cancels; without one, Stop rewinds and the track starts over.
    // Stop also drops the end callback, so the new one must be set afterwards.
    if (current) {
        current->SetFading(fade);
        current->Stop();
    }
    // Set before playing, because starting a track takes a different path when it fades.
    track->SetFading(fade);
    if (withCallback) track->PlayWithCallback(std::move(callback));
    else track->Play();
    current = track;
}

template <class T>
void AudioManager::StopNamed(std::vector<T*>& tracks, T*& current, const std::string& name, bool fade) {
    if (!m_device) return;
    bool any = false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        T* t = tracks[i];
        if (t->GetName() != name) continue;
        // With a fade the track sounds on after this call, no longer current, until Update has
        // brought it down to the lowest level.
        t->SetFading(fade);
        t->Stop();
        any = true;
    }
    if (any) current = nullptr;
}

void AudioManager::PlayMusic(const std::string& name, bool fade) {
    PlayCurrent(m_music, m_currentMusic, name, fade, nullptr, false);
}
void AudioManager::PlayMusicWithCallback(const std::string& name, bool fade, CMusicTrack::Callback callback) {
    PlayCurrent(m_music, m_currentMusic, name, fade, std::move(callback), true);
}
void AudioManager::StopMusic(const std::string& name, bool fade) { StopNamed(m_music, m_currentMusic, name, fade); }

// Turning fading off first makes Stop halt the stream at once. Unlike StopMusic this acts on the
// first track of the name only and leaves it current, so its name is still reported.
void AudioManager::TerminateMusic(const std::string& name) {
    if (!m_device) return;
    if (CMusicTrack* t = GetMusic(name)) {
        t->SetFading(false);
        t->Stop();
    }
}

void AudioManager::PlayAmbientSound(const std::string& name, bool fade) {
    PlayCurrent(m_ambient, m_currentAmbient, name, fade, nullptr, false);
}
void AudioManager::StopAmbientSound(const std::string& name, bool fade) {
    StopNamed(m_ambient, m_currentAmbient, name, fade);
}
void AudioManager::TerminateAmbientSound(const std::string& name) {
    if (!m_device) return;
    if (CAmbientSoundTrack* t = GetAmbientSound(name)) {
        t->SetFading(false);
        t->Stop();
    }
}

void AudioManager::PauseMusic() {
    if (!m_device || !m_currentMusic) return;
    m_currentMusic->Pause();
}

void AudioManager::ResumeMusic() {
    // Without the IsPaused test, a resume with no pause before it could start a track that had
    // been stopped.
    if (!m_device || !m_currentMusic || !m_currentMusic->IsPaused()) return;
    // Music that was already halted (terminated, or ended) when paused stays halted.
    if (m_currentMusic->WasPlayingWhenPaused()) m_currentMusic->Resume();
    else m_currentMusic->CancelPause();
}

std::string AudioManager::GetCurrentMusicTrackName() const {
    return m_currentMusic ? m_currentMusic->GetName() : std::string();
}
std::string AudioManager::GetCurrentAmbientTrackName() const {
    return m_currentAmbient ? m_currentAmbient->GetName() : std::string();
}

void AudioManager::Update(float dt) {
    // Walk what the lists held when the pass began: a callback may load tracks (they
    // join next frame) or unload any track (skipped; deleted at the end), and either
    // moves the vectors. A nested update walks a list of its own.
    std::vector<CTrack*> nested;
    // The outermost pass reuses m_pass and its memory. A nested one must not, since clearing it
    // would cut short the loop that is still running over it.
    std::vector<CTrack*>& pass = m_updateDepth == 0 ? m_pass : nested;
    // Raised before the first track is updated, so that an unload from a callback is deferred by
    // Discard.
    ++m_updateDepth;
    pass.clear();
    pass.insert(pass.end(), m_music.begin(), m_music.end());
    pass.insert(pass.end(), m_ambient.begin(), m_ambient.end());
    pass.insert(pass.end(), m_sounds.begin(), m_sounds.end());
    for (size_t i = 0; i < pass.size(); ++i)
        if (!pass[i]->m_discarded) pass[i]->Update(dt);
    pass.clear();
    // Only the outermost call deletes, because an outer pass may still hold pointers to tracks
    // dropped in a nested one.
    if (--m_updateDepth == 0 && !m_discarded.empty()) {
        std::vector<CTrack*> dead;
        // Swapped out first, so m_discarded is already empty while the destructors run.
        dead.swap(m_discarded);
        for (CTrack* t : dead) delete t;
    }
}

// Stop only marks a fade-out on a fading track, but no fade is waited for: Discard follows
// straight away. May be called from a callback inside Update, in which case the tracks are
// silenced here and deleted later.
void AudioManager::ReleaseAll() {
    for (CSoundTrack* t : m_sounds) t->Stop();
    for (CMusicTrack* t : m_music) {
        t->m_endCallback = nullptr;
        t->Stop();
    }
    for (CAmbientSoundTrack* t : m_ambient) {
        t->m_endCallback = nullptr;
        t->Stop();
    }
    // The pointers are gathered here so that the lists and current pointers can be emptied before
    // the first track is deleted.
    std::vector<CTrack*> all;
    all.insert(all.end(), m_sounds.begin(), m_sounds.end());
    all.insert(all.end(), m_music.begin(), m_music.end());
    all.insert(all.end(), m_ambient.begin(), m_ambient.end());
    m_sounds.clear();
    m_music.clear();
    m_ambient.clear();
    m_currentMusic = nullptr;
    m_currentAmbient = nullptr;
    for (CTrack* t : all) Discard(t);
}

}  // namespace QuorFramework
