/*
 * Free helper functions for the game: texture lookup and animations, music restart and length,
 * spline keys and angles. The audio helpers go through Audio(), which is null without an engine,
 * and then do nothing or return 0.
 */
#include "src/Base/GameModule.h"

#include <cmath>
#include <stdexcept>

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/SplineKeys.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "qf_text.h"

namespace {

QuorFramework::AudioManager* Audio() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetAudioManager() : nullptr;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Tessel::CResourceManager::TexturePtr GetGameTexture(const std::string& name) {
    Tessel::CResourceManager& cache = Tessel::CResourceManager::GetInstance();
    const std::string lower = qf::LowerAscii(name);
    Tessel::CResourceManager::TexturePtr texture = cache.GetTexture(lower);
    // A missing ".png" is retried as ".dds": "Hero.PNG" is looked up as "hero.png", then as
    // "hero.dds". Other names get one try.
    if (texture.Get() == 0 && EndsWith(lower, ".png"))
        texture = cache.GetTexture(lower.substr(0, lower.size() - 4) + ".dds");
    return texture;
}

Tessel::CAnimation* CreateAnimation(const std::string& textureName, float x, float y, float width, float height,
                                    int frames, float fps) {
    // The constructor takes frames and fps before the position, unlike this function. Nothing here
    // keeps the new object, so the caller has to.
    return new Tessel::CAnimation(GetGameTexture(textureName), frames, fps, x, y, width, height);
}

void RestartMusic(const std::string& name) {
    QuorFramework::AudioManager* audio = Audio();
    if (!audio) return;
    if (QuorFramework::CMusicTrack* track = audio->GetMusic(name)) {
        if (qfal::OutputStreamPtr stream = track->GetStream()) {
            // Rewinds before playing, so a track stopped halfway starts from its beginning.
            stream->reset();
            stream->setVolume(audio->GetMusicVolume());
            stream->play();
        }
    }
    audio->PlayMusic(name, true);
}

float GetCurrentMusicTrackDuration() {
    QuorFramework::AudioManager* audio = Audio();
    QuorFramework::CMusicTrack* track = audio ? audio->GetCurrentMusic() : nullptr;
    if (!track || !track->GetStream() || track->GetSampleRate() <= 0) return 0.0f;
    // Length over rate gives seconds: 441000 samples at 44100 per second are 10. The cast to
    // double keeps the fraction that an integer division would drop.
    return float(double(track->GetStream()->getLength()) / track->GetSampleRate());
}

void MakePositionKeysBySplineChecked(QuorFramework::CAnimationEffector* effector, const hgeVector& p0,
                                     const hgeVector& p1, const hgeVector& p2, const hgeVector& p3, int n,
                                     float duration, float startTime) {
    // Taken as unsigned, a negative count would be about four billion keys.
    if (n < 0)
        throw std::invalid_argument("MakePositionKeysBySpline: the key count " + std::to_string(n) + " is negative");
    MakePositionKeysBySpline(effector, p0, p1, p2, p3, unsigned(n), duration, startTime);
}

// Brings an angle in radians into the range from 0 up to but not including 2 pi: -1 becomes about
// 5.283 and 7 about 0.717. The subtracting loop must come second, because a tiny negative angle
// plus 2 pi rounds to 2 pi itself and has to become 0. NaN fails each comparison and is returned
// as it is.
float fix_angle(float angle) {
    const float kTwoPi = 6.2831855f;
    if (std::isinf(angle)) throw std::invalid_argument("fix_angle: the angle is infinite");
    // Far out, adding or taking 2 pi a step at a time would take for ever (or change
    // nothing at all once 2 pi is below the float's spacing).
    if (std::fabs(angle) > 1024.0f * kTwoPi) angle = std::fmod(angle, kTwoPi);
    while (angle < 0.0f) angle += kTwoPi;
    while (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

// Cross and dot product go to atan2, so the vectors need not have unit length. From (1, 0) to (0,
// 1) gives +pi/2, the other way round -pi/2.
float SignedAngle(const hgeVector& from, const hgeVector& to) {
    return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
}
