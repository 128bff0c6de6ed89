// The kit's loading screen: a game screen above ordinary screens that shows an optional
// background picture fading in, runs the loading work of a derived class once the
// picture is up (after the time T), fades the picture out again and removes itself at
// 2T. Three actions on the screen's own timer drive it, so it needs nothing but the
// normal entity updates.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/GameScreen.h"

namespace Tessel {

class CGameObjectBase;

class CScreenLoader : public CGameScreen {
public:
    // "Loading screen" at z 700 and layer 7. Unless noBackground, the background object
    // "LoadingScreenBack" shows the whole texture from the top-left corner and fades from
    // 0 to backgroundOpacity over time seconds.
    CScreenLoader(bool noBackground, const std::string& textureName, float time, float backgroundOpacity);
    ~CScreenLoader() override;

    // The loader itself draws nothing; its background is its own entity.
    void Render() override;

    // The loading work, run once at T.
    virtual void LoadStep() = 0;

    // The background object while it lives, else null.
    CGameObjectBase* GetBackground() const;

private:
    // An opacity fade of the background by a self-destroying effector.
    void FadeBackground(float from, float to, float seconds);
    void FadeOut();

    CGameObjectBase* m_background = nullptr;
    float m_time;
};

}  // namespace Tessel
