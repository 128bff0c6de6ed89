/*
 * Creates the panel's parts through a script, then each frame runs the recharge countdown, finds
 * the part under the mouse and reports changes to global Lua functions. Parts can be deleted by
 * scripts at any time, so they are looked up by name when needed, and remembered pointers are
 * checked against the registry before use. SetDelayTimer ties the recharge together: it sets the
 * delay and brings the buttons, the timer pictures and the saved value in line with it.
 */
#include "src/Screens/Level/Panel.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Saving/Player.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Screens/Level/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/PlayField.h"

using Tessel::CGameObjectBase;
using Tessel::CScriptManager;
using Tessel::CTextEntity;

namespace {

const char kPanelScript[] = "data/Scripts/screens/panel.lua";
const int kLeftButton = 1;
const int kEscape = 27;

HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}

// The game state of the current player; null without one (or without the game manager,
// which is not made here: making it runs the game's start-up script).
Tessel::CGameState* CurrentGameState() {
    if (!Tessel::CSingleton<CGameManager>::HasInstance()) return nullptr;
    Tessel::SPlayer* player = Tessel::CSingleton<CGameManager>::Instance().GetCurrPlayer();
    return player ? &player->gameState : nullptr;
}

}  // namespace

bool IsExpertPlayer() {
    const Tessel::CGameState* state = CurrentGameState();
    // Without a player or a chosen mode this is false, so the normal recharge times apply.
    return state && state->HasState("ChosedPlayMode") && state->GetState("ChosedPlayMode").HasValue("Expert");
}

// The mode is read at each call, so a change of player or mode counts from the next call on.
float GetStartHintTimer() { return IsExpertPlayer() ? CPanel::kHintTimeExpert : CPanel::kHintTime; }

float GetStartMiniGameTimer() { return IsExpertPlayer() ? CPanel::kMiniGameTimeExpert : CPanel::kMiniGameTime; }

CPanel::CPanel(CLevelScreen* levelScreen) : Tessel::CGameScreen(""), m_levelScreen(levelScreen) {
    CScriptManager::Instance().DoFile(kPanelScript);
    // Creates the parts that the lines below look up. The level screen is still inside its own
    // constructor, so its GetPanel() returns null during this call; the script has to use the
    // panel passed to it.
    CScriptManager::Instance().CallFunction("PanelOnSceneLoad", this);

    m_background = GetObject("background");

    m_backLabel = new CTextEntity("");
    m_backLabel->SetZ(3);
    m_backLabel->SetTextAlignment(10);
    m_backLabel->SetFontHandle(Tessel::CResourceManager::GetInstance().GetFont(kItemsFont, true, false));
    m_backLabel->SetText(CLocalization::Instance().GetString("BACK"));
    m_backLabel->SetXY(2, 0);
    if (CGameObjectBase* button = Part("button_down_r")) m_backLabel->AttachTo(button);
    // The label joins the manager even when the button is missing and it has no parent.
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(m_backLabel);

    HidePart("button_down_l");
    if (CGameObjectBase* part = Part("timer_back1")) part->SetZ(1);
    if (CGameObjectBase* part = Part("timer_back2")) part->SetZ(1.5f);
    if (CGameObjectBase* part = Part("timer_filled")) part->SetZ(4);
}

CPanel::~CPanel() = default;

bool CPanel::IsRegistered(const CGameObjectBase* object) const {
    // Only addresses are compared, so a pointer to a part that is already deleted can be tested
    // without being followed.
    return object && std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

CGameObjectBase* CPanel::GetObjectUnderMouse() const {
    // A part that a script deleted has left the registry.
    return IsRegistered(m_objectUnderMouse) ? m_objectUnderMouse : nullptr;
}

CGameObjectBase* CPanel::GetBackground() const { return IsRegistered(m_background) ? m_background : nullptr; }

CGameObjectBase* CPanel::Part(const std::string& name) {
    CGameObjectBase* part = GetObject(name);
    // The insertion succeeds once per name. SetDelayTimer runs every frame of a countdown, and
    // without this a missing part would fill the log.
    if (!part && m_missingReported.insert(name).second)
        CHtmlLog::Instance().Warning("CPanel: the panel has no part \"" + name +
                                     "\"; what the panel does with it is skipped.");
    return part;
}

void CPanel::ShowPart(const std::string& name) {
    if (CGameObjectBase* part = Part(name)) part->Show();
}

void CPanel::HidePart(const std::string& name) {
    if (CGameObjectBase* part = Part(name)) part->Hide();
}

void CPanel::SetPartVisible(const std::string& name, bool visible) {
    if (CGameObjectBase* part = Part(name)) part->SetVisible(visible);
}

void CPanel::StopPart(const std::string& name) {
    if (CGameObjectBase* part = Part(name)) part->Stop();
}

void CPanel::GoPart(const std::string& name) {
    if (CGameObjectBase* part = Part(name)) part->Go();
}

void CPanel::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    UpdateHeldSlides(dt);

    // The last step lands exactly on 0, which SetDelayTimer takes as the end of the recharge: a
    // delay of 0.01 with a frame of 0.016 gives 0, not -0.006. After that the countdown is no
    // longer called.
    if (m_delay > 0.0f) SetDelayTimer(dt < m_delay ? m_delay - dt : 0.0f);

    CScriptManager::Instance().CallFunction("PanelOnUpdate", dt);

    HGE* hge = Platform();
    float mx = 0.0f, my = 0.0f;
    if (hge) hge->Input_GetMousePos(&mx, &my);
    CGameObjectBase* previous = GetObjectUnderMouse();
    CGameObjectBase* current = CInventory::PickObjectUnderMouse(mx, my, m_objects, m_ignored);
    // Stored before the events go out, so a script that asks during them gets the new part. Moving
    // from A to B sends leave for A, then enter for B; staying on A sends nothing. A previous part
    // that was deleted reads as null and gets no leave event.
    m_objectUnderMouse = current;
    if (previous && previous != current) {
        CScriptManager::Instance().CallFunction("PanelOnObjectMouseLeave", previous);
        if (current) CScriptManager::Instance().CallFunction("PanelOnObjectMouseEnter", current);
    } else if (!previous && current) {
        CScriptManager::Instance().CallFunction("PanelOnObjectMouseEnter", current);
    }

    if (!hge) return;
    // The events above may have removed the part.
    if (hge->Input_KeyDown(kLeftButton))
        if (CGameObjectBase* part = GetObjectUnderMouse())
            CScriptManager::Instance().CallFunction("PanelOnObjectMouseDown", part);
    if (hge->Input_KeyUp(kLeftButton))
        if (CGameObjectBase* part = GetObjectUnderMouse())
            CScriptManager::Instance().CallFunction("PanelOnObjectMouseUp", part);
    if (hge->Input_KeyDown(kEscape)) CScriptManager::Instance().CallFunction("StartIngameMenu");
}

void CPanel::Render() {}

// Nothing to restore: the next Update finds the part under the mouse again and sends its enter
// event.
void CPanel::OnGainFocus() {}

void CPanel::OnLostFocus() {
    CGameObjectBase* part = GetObjectUnderMouse();
    // Cleared before the script call, so a handler that asks for the part under the mouse gets
    // none.
    m_objectUnderMouse = nullptr;
    if (part) CScriptManager::Instance().CallFunction("PanelOnObjectMouseLeave", part);
}

void CPanel::ButtonPress(const std::string& name) {
    if (name == "Exit") Stop();
    if (name == "Hint") {
        if (m_levelScreen && m_levelScreen->GetPlayField()) m_levelScreen->GetPlayField()->ShowHint();
        SetDelayTimer(GetStartHintTimer());
    }
    if (name == "Close" && m_levelScreen) m_levelScreen->OnClose();
}

void CPanel::OnButtonMouseEnter(const std::string&) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (engine && engine->GetAudioManager()) engine->GetAudioManager()->PlaySound("MouseOver", false);
}

void CPanel::OnAnswer(const std::string& answer, int) {
    if (answer == "EXIT_TO_MENU") {
        if (m_levelScreen) {
            m_levelScreen->ScreenDestroy();
            if (m_levelScreen->GetPlayField()) m_levelScreen->GetPlayField()->Stop();
        }
        // The cursor belongs to the application and would otherwise outlast the level.
        if (GameApp* app = GameApp::Get()) app->SetCustomCursor("CursorDefault");
    } else if (answer == "Resume") {
        Go();
    }
}

void CPanel::SetDelayTimer(float seconds) {
    // A negative delay (or no number at all) means ready.
    const float t = seconds > 0.0f ? seconds : 0.0f;
    // The old delay is kept because the branches below depend on the change: above 0 to 0 is the
    // end of a recharge, 0 to above 0 its start, and 0 to 0 a panel that was ready already.
    const float d = m_delay;
    const std::string button = m_miniGame ? "button_l_skip" : "button_l_hint";
    const float full = m_miniGame ? GetStartMiniGameTimer() : GetStartHintTimer();

    // Hint and skip share the timer pictures, which move to the button in use. They are attached
    // only when the parent differs, since this runs every frame of a countdown.
    if (CGameObjectBase* owner = Part(button)) {
        for (const char* name : {"timer_back1", "timer_filled"})
            if (CGameObjectBase* part = Part(name))
                if (part->GetParent() != owner) part->AttachTo(owner);
    }

    if (d > 0.0f && t == 0.0f) {
        ShowPart("timer_filled");
        GoPart("timer_filled");
    } else if (d <= 0.0f && t > 0.0f) {
        HidePart("timer_back1");
        HidePart("timer_back2");
    } else if (d <= 0.0f && t <= 0.0f) {
        ShowPart("timer_filled");
        GoPart("timer_filled");
        ShowPart("timer_back1");
        ShowPart("timer_back2");
    }

    m_delay = t;

    if (t > 0.0f) {
        HidePart("timer_filled");
        // The fraction is what is still to wait: 45 s left of 60 gives 0.75.
        ClipTimerPicture(t / full);
        // The buttons stay stopped for the whole recharge.
        StopPart("button_l_skip");
        StopPart("button_l_hint");
        ShowPart("timer_back1");
        ShowPart("timer_back2");
    } else {
        GoPart("button_l_skip");
        GoPart("button_l_hint");
        // Back to the plain pictures, in case a hover or pressed one was showing when the buttons
        // were stopped.
        SetPartVisible("skip", true);
        SetPartVisible("hint", true);
        SetPartVisible("skip_mouse_over", false);
        SetPartVisible("skip_mouse_pressed", false);
        SetPartVisible("hint_mouse_over", false);
        SetPartVisible("hint_mouse_pressed", false);
    }

    // Only mode 1 writes the saved value, so delays set in other modes leave it alone.
    if (m_mode == 1) StoreHintTimer();
}

// Shows the lower part of the picture, growing upwards as the wait runs down. With a texture 100
// high and a fraction of 0.75, the rectangle starts at row 75 and is 25 high.
void CPanel::ClipTimerPicture(float fraction) {
    CGameObjectBase* part = Part("timer_back2");
    HGE* hge = Platform();
    if (!part || !hge) return;
    // A delay longer than the full time (the skip's after a mini-game, under the hint)
    // shows an empty picture rather than one of negative height.
    const float f = std::min(1.0f, std::max(0.0f, fraction));
    Tessel::CAnimation& picture = part->GetAnimation();
    const HTEXTURE texture = picture.GetTexture();
    // The flag asks for the image's original size, not that of the texture it may have been padded
    // to.
    const float h = float(hge->Texture_GetHeight(texture, true));
    const float w = float(hge->Texture_GetWidth(texture, true));
    float x = 0.0f, y = 0.0f, rw = 0.0f, rh = 0.0f;
    picture.GetTextureRect(&x, &y, &rw, &rh);
    // The sprite's own rectangle: the animation's would lay the frame out again.
    picture.hgeSprite::SetTextureRect(x, f * h, picture.GetWidth(), (1.0f - f) * h, true);
    // Keeps the visible strip where it lies in the whole picture: in the example the hot spot is
    // 50 - 75 = -25, so the strip begins 25 below the centre.
    picture.SetHotSpot(w / 2.0f, h / 2.0f - f * h);
}

void CPanel::StoreHintTimer() const {
    Tessel::CGameState* state = CurrentGameState();
    if (!state) return;
    std::ostringstream text;
    // The classic locale always writes a dot, so 12.5 is saved as "12.5" whatever the system's
    // language.
    text.imbue(std::locale::classic());
    text << m_delay;
    if (state->HasState("HintTimer")) state->SetState("HintTimer", text.str());
    else state->AddState("HintTimer", text.str());
}
