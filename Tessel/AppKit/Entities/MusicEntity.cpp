/*
 * Forwards play, stop, pause, volume and fading calls to one music track, which the constructor
 * looks up once and the entity never deletes. Where there is no track the calls do nothing and the
 * getters return fixed values. The fading flag lives in the track, so playing and stopping set it
 * first and then act.
 */
#include "Tessel/AppKit/Entities/MusicEntity.h"

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {

CMusicEntity::CMusicEntity(const std::string& musicName) : m_musicName(musicName) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::AudioManager* audio = engine ? engine->GetAudioManager() : nullptr;
    if (audio && !m_musicName.empty()) m_track = audio->GetMusic(m_musicName);
    SetVisible(false);  // never drawn
}

CMusicEntity::~CMusicEntity() {
    if (!m_track) return;
    // Cleared before Stop, or a flag left by PlayMusic(true) would still be set when the track is
    // told to stop.
    m_track->SetFading(false);
    m_track->Stop();
}

void CMusicEntity::PlayMusic(bool fade) {
    if (!m_track) return;
    m_track->SetFading(fade);
    m_track->Play();
}

void CMusicEntity::PlayMusic(bool fade, const std::function<void()>& callback) {
    if (!m_track) return;
    m_track->SetFading(fade);
    m_track->PlayWithCallback(callback);
}

void CMusicEntity::StopMusic(bool fade) {
    if (!m_track) return;
    m_track->SetFading(fade);
    m_track->Stop();
}

void CMusicEntity::PauseMusic() {
    if (m_track) m_track->Pause();
}

void CMusicEntity::SetVolume(float volume) {
    if (m_track) m_track->SetVolume(volume);  // kept in [0, 1]; no master volume here
}

void CMusicEntity::SetFadingRate(float rate) {
    if (m_track) m_track->SetFadingRate(rate);
}

float CMusicEntity::GetFadingRate() const { return m_track ? m_track->GetFadingRate() : 1.0f; }

bool CMusicEntity::IsFading() const { return m_track && m_track->IsFading(); }

// Asks the stream, not the track, so a track without a stream counts as not playing.
bool CMusicEntity::IsPlaying() const {
    if (!m_track) return false;
    qfal::OutputStreamPtr stream = m_track->GetStream();
    return stream && stream->isPlaying();
}

CMusicEntity* CreateMusicEntity(const std::string& musicName) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    // Checked before the entity is allocated, so the failing path has nothing to delete and
    // callers must be ready for null.
    if (!manager) {
        CHtmlLog::Instance().Warning("CreateMusicEntity: there is no entity manager; no entity was made.");
        return nullptr;
    }
    CMusicEntity* entity = new CMusicEntity(musicName);
    manager->AddEntity(entity);  // joins after this update pass; calls OnAddedToManager
    return entity;
}

}  // namespace Tessel
