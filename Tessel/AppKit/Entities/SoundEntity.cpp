#include "Tessel/AppKit/Entities/SoundEntity.h"

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {

namespace {
QuorFramework::AudioManager* Audio() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetAudioManager() : nullptr;
}

float Clamp(float v, float lo, float hi) {
    if (!(v > lo)) return lo;  // NaN too
    return v > hi ? hi : v;
}

bool StreamPlaying(QuorFramework::CSoundTrack* track) {
    if (!track) return false;
    qfal::OutputStreamPtr stream = track->GetStream();
    return stream && stream->isPlaying();
}
}  // namespace

CSoundEntity::CSoundEntity(const std::string& soundName) : m_soundName(soundName) {
    if (!m_soundName.empty())
        if (QuorFramework::AudioManager* audio = Audio()) m_track = audio->GetSound(m_soundName);
    SetVisible(false);  // never drawn
}

CSoundEntity::~CSoundEntity() {
    if (m_track) m_track->Stop();
}

void CSoundEntity::Update(float) {
    if (!m_track || m_heldByPause || m_stopped) return;
    // The track itself stays non-cyclic so that its update runs the fades; the entity
    // does the cycling.
    if (m_cyclic && !StreamPlaying(m_track)) m_track->Play(false);
}

void CSoundEntity::Stop() {
    if (!StreamPlaying(m_track)) return;
    m_track->GetStream()->stop();  // keeps the position
    m_heldByPause = true;
}

void CSoundEntity::Go() {
    if (!m_track || !m_heldByPause) return;
    if (!m_stopped) m_track->Play(false);
    // A hold always ends here: one left behind after StopSound would keep a later
    // PlaySound(true) from ever cycling.
    m_heldByPause = false;
}

void CSoundEntity::PlaySound(bool cyclic) {
    if (!m_track) return;
    m_track->Play(false);
    m_stopped = false;
    m_cyclic = cyclic;
}

void CSoundEntity::StopSound() {
    if (!m_track) return;
    m_track->Stop();
    m_stopped = true;
}

void CSoundEntity::PauseSound() {
    if (!m_track) return;
    m_track->Pause();
    m_stopped = true;
}

void CSoundEntity::SetVolume(float volume) {
    // Compared after clamping: the stored volume is a clamped one, so the fresh 1.0
    // (never applied) differs from 0.999 and is applied.
    const float v = Clamp(volume, kMinVolume, kMaxVolume);
    if (v == m_volume) return;
    m_volume = v;
    if (!m_track) return;
    // The sound master goes in here and again when the track sets its stream volume,
    // so what is heard is volume x master^2 x fade level. Kept so: the game's entity
    // sounds were balanced against it (at master 1.0 nothing changes).
    QuorFramework::AudioManager* audio = Audio();
    const float master = audio ? audio->GetSoundVolume() : 1.0f;
    m_track->SetVolume(Clamp(m_volume * master, 0.0f, 1.0f));
}

void CSoundEntity::SetFadingRate(float rate) {
    if (m_track) m_track->SetFadingRate(rate);  // at least 0.01
}

float CSoundEntity::GetFadingRate() const { return m_track ? m_track->GetFadingRate() : 1.0f; }

void CSoundEntity::SetFading(bool fading) {
    if (m_track) m_track->SetFading(fading);
}

bool CSoundEntity::IsFading() const { return m_track && m_track->IsFading(); }

bool CSoundEntity::IsPlaying() const { return StreamPlaying(m_track); }

CSoundEntity* CreateSoundEntity(const std::string& soundName) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) {
        CHtmlLog::Instance().Warning("CreateSoundEntity: there is no entity manager; no entity was made.");
        return nullptr;
    }
    CSoundEntity* entity = new CSoundEntity(soundName);
    manager->AddEntity(entity);  // joins after this update pass; calls OnAddedToManager
    return entity;
}

}  // namespace Tessel
