/*
 * Sets up the whole loading sequence in the constructor: an optional picture with its first fade,
 * and three timed actions that call LoadStep, fade the picture out and destroy the screen. Both
 * fades go through FadeBackground, which asks GetBackground each time, so a picture that scripts
 * removed is skipped quietly. With a time of 2, loading and fade-out are due at 2 seconds and
 * removal at 4.
 */
#include "Tessel/AppKit/Screens/ScreenLoader.h"

#include <algorithm>

#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"
#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/ResourceManager.h"

namespace Tessel {
namespace {
// The location the loader's actions are labelled with, as the timer labels its own.
const char* const kLoaderSource = ".\\Tessel\\AppKit\\Screens\\ScreenLoader";
}  // namespace

CScreenLoader::CScreenLoader(bool noBackground, const std::string& textureName, float time, float backgroundOpacity)
    : CGameScreen("Loading screen"), m_time(time) {
    SetZ(700.0f);
    SetLayer(7.0f);
    if (!noBackground) {
        // This local handle keeps the texture loaded until the animation below holds its own
        // count.
        const CAnimation::TextureHandle texture = CResourceManager::GetInstance().GetTexture(textureName);
        const HTEXTURE tex = static_cast<HTEXTURE>(texture.Get());
        HGE* hge = KitPlatform();
        // The texture surface, not the image file it came from.
        const float w = hge && tex ? float(hge->Texture_GetWidth(tex, false)) : 0.0f;
        const float h = hge && tex ? float(hge->Texture_GetHeight(tex, false)) : 0.0f;
        CAnimation* picture = new CAnimation(texture, 1, 0.0f, 0.0f, 0.0f, w, h);
        picture->SetHotSpot(0.0f, 0.0f);
        m_background = new CGameObjectBase("LoadingScreenBack", picture, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        // Attached before the fade starts: FadeBackground finds the picture through the list of
        // children and would do nothing for one that is not in it.
        m_background->AttachTo(this);
        m_background->SetOpacity(0.0f);
        FadeBackground(m_background->GetOpacity(), backgroundOpacity, time);
    }
    m_timer.Add([this] { LoadStep(); }, time, ActionLocation(kLoaderSource, 63, __PRETTY_FUNCTION__));
    m_timer.Add([this] { FadeOut(); }, time, ActionLocation(kLoaderSource, 68, __PRETTY_FUNCTION__));
    m_timer.Add([this] { Destroy(); }, 2.0f * time, ActionLocation(kLoaderSource, 73, __PRETTY_FUNCTION__));
}

CScreenLoader::~CScreenLoader() = default;

void CScreenLoader::Render() {}

CGameObjectBase* CScreenLoader::GetBackground() const {
    // A child the scripts destroyed (or moved away) is no longer the background.
    const std::vector<QuorFramework::CEntity*>& children = GetChildren();
    // The pointer is searched for among the children before it is dereferenced, because the object
    // may already have been deleted.
    if (!m_background || std::find(children.begin(), children.end(), m_background) == children.end()) return nullptr;
    return m_background->IsDestroyed() ? nullptr : m_background;
}

void CScreenLoader::FadeBackground(float from, float to, float seconds) {
    CGameObjectBase* background = GetBackground();
    if (!background) return;
    CAutoRegisterAnimationEffector* fade = new CAutoRegisterAnimationEffector();
    fade->SetDestroysOnEnd(true);
    fade->AttachTo(background);
    fade->SetKey(QuorFramework::CAnimationEffector::TRACK_OPACITY, 0.0f, from);
    fade->SetKey(QuorFramework::CAnimationEffector::TRACK_OPACITY, seconds, to);
    fade->Play();
}

void CScreenLoader::FadeOut() {
    // Starts from the opacity the picture has now, so it does not jump if the first fade ended
    // elsewhere.
    if (CGameObjectBase* background = GetBackground()) FadeBackground(background->GetOpacity(), 0.0f, m_time);
}

}  // namespace Tessel
