/*
 * Adds a centred picture and an opacity track to a movie screen; the duration must be set before
 * the show, because OnScreenShow computes the keys from it.
 */
#include "src/Screens/LogoScreen.h"

#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"
#include "Tessel/AppKit/Entities/AnimExEntity.h"

namespace {
const float kLogoX = 512.0f, kLogoY = 384.0f;
}  // namespace

CLogoScreen::CLogoScreen(const std::string& name) : CMovieScreen(name, false) {}

void CLogoScreen::SetLogo(const std::string& textureName) { CreateAnimation(textureName)->SetXY(kLogoX, kLogoY); }

void CLogoScreen::OnScreenShow() {
    CMovieScreen::OnScreenShow();
    using QuorFramework::CAnimationEffector;
    Tessel::CAutoRegisterAnimationEffector* fade = new Tessel::CAutoRegisterAnimationEffector();
    // A duration of 4 gives opacity 0 at 0, 1 at 2 and 0 at 4. The movie screen's Update counts
    // the same field down.
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, 0.0f, 0.0f);
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, m_duration / 2.0f, 1.0f);
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, m_duration, 0.0f);
    fade->AttachTo(this);
}

CLogoScreen* CreateLogoScreen(const std::string& name) { return new CLogoScreen(name); }
