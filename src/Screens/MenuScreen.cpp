#include "src/Screens/MenuScreen.h"

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"

CMenuScreen::CMenuScreen(const std::string& name) : Tessel::CScreenEx(name) {
    SetZ(-1.0f);
    SetOpacity(0.0f);
    ScreenShow();
    SetLayer(1.0f);
}

CMenuScreen::~CMenuScreen() {}

void CMenuScreen::OnGainFocus() {
    Tessel::CScreenEx::OnGainFocus();
    if (IsHidden()) ScreenShow();
}

void CMenuScreen::OnButtonMouseEnter(const std::string&) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (QuorFramework::AudioManager* audio = engine ? engine->GetAudioManager() : nullptr)
        audio->PlaySound("MouseOver", false);
}
