/*
 * Gives a script-filled menu its starting state, a hover sound and a way back from hiding when it
 * regains focus.
 */
#include "src/Screens/MenuScreen.h"

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"

CMenuScreen::CMenuScreen(const std::string& name) : Tessel::CScreenEx(name) {
    SetZ(-1.0f);
    SetOpacity(0.0f);
    ScreenShow();
    SetLayer(1.0f);
}

CMenuScreen::~CMenuScreen() = default;

void CMenuScreen::Render() {}

void CMenuScreen::OnGainFocus() {
    Tessel::CScreenEx::OnGainFocus();
    // The test keeps a focus gain on a visible screen from calling ScreenShow again.
    if (IsHidden()) ScreenShow();
}

void CMenuScreen::OnButtonMouseEnter(const std::string&) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (QuorFramework::AudioManager* audio = engine ? engine->GetAudioManager() : nullptr)
        audio->PlaySound("MouseOver", false);
}

void CMenuScreen::OnButtonMouseLeave(const std::string&) {}
// Answers and notices are accepted and dropped, so they change nothing in this class.
void CMenuScreen::OnAnswer(const std::string&, int) {}
void CMenuScreen::OnNotify(const std::string&, int) {}

CMenuScreen* CreateMenuScreen(const std::string& name) { return new CMenuScreen(name); }
