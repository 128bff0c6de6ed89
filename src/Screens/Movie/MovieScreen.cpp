/*
 * Runs a screen against a countdown. Update spends m_duration, and a key, the end of the countdown
 * or the end of the closing fade leads to Finish; OnScreenFinish then reports to the scripts and
 * destroys the screen. Set the duration before the first update: it starts at 0, which begins the
 * ending at once. A pop-up also pairs its Push in the constructor with a Pop in the destructor.
 */
#include "src/Screens/Movie/MovieScreen.h"

#include "Tessel/Core/Application.h"
#include "Tessel/Core/ScriptGlobals.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "hge.h"
#include "hgeresource.h"

namespace {

const char kPopUpManager[] = "PopUpScreensMgr";

// Null both without an engine and when the engine is not a Tessel application; the focus hooks
// then skip their call.
Tessel::CApplication* App() { return dynamic_cast<Tessel::CApplication*>(QuorFramework::CEngine::Instance()); }

}  // namespace

CMovieScreen::CMovieScreen(const std::string& name, bool popUp) : CScreenEx(name), m_popUp(popUp) {
    SetZ(-1.0f);
    SetOpacity(0.0f);
    SetLayer(1.0f);
    ScreenShow();
    // Comes last because the script receives the screen itself, which should already have its
    // depth, layer and opacity. The constructor is still running, so virtual calls made from the
    // script do not reach a derived class yet.
    if (m_popUp) Tessel::CScriptManager::Instance().CallMethod(Tessel::GetScriptGlobal(kPopUpManager), "Push", this);
}

CMovieScreen::~CMovieScreen() {
    if (!m_popUp) return;
    Tessel::CScriptManager& scripts = Tessel::CScriptManager::Instance();
    const luabind::object manager = Tessel::GetScriptGlobal(kPopUpManager);
    // Only compared, never used: the object is going.
    if (scripts.CallMethod<CMovieScreen*>(manager, "GetTop") == this) scripts.CallMethod(manager, "Pop");
}

void CMovieScreen::Update(float dt) {
    CScreenEx::Update(dt);
    // Finished is final: nothing more is scheduled or started.
    if (m_finished) return;
    HGE* hge = GetEngine() ? GetEngine()->GetHGE() : nullptr;
    if (hge && hge->Input_GetKey() != 0 && m_terminatesOnAnyKey) {
        Finish();
        return;
    }
    // The value keeps falling below 0 during the closing fade, so the branch below is entered on
    // each such update; m_endFadeStarted makes ScreenHide and the timer run once.
    m_duration -= dt;
    if (m_duration <= 0.0f) {
        if (!m_fadesOutOnEnd) {
            Finish();
        } else if (!m_endFadeStarted) {
            m_endFadeStarted = true;
            ScreenHide();
            m_timer.Add([this] { Finish(); }, kEndFadeSeconds, TESSEL_ACTION_HERE);
        }
    }
    // A fade-out that ends leaves the screen hidden and paused, and its timer with it:
    // the end of the fade finishes the screen too.
    if (m_endFadeStarted && !m_fadingOut) Finish();
}

void CMovieScreen::OnGainFocus() {
    CScreenEx::OnGainFocus();
    if (Tessel::CApplication* app = App()) app->SetDontSuspend(false);
}

void CMovieScreen::OnLostFocus() {
    CScreenEx::OnLostFocus();
    if (Tessel::CApplication* app = App()) app->SetDontSuspend(true);
}

void CMovieScreen::OnScreenShow() {
    if (QuorFramework::CEngine* engine = GetEngine()) engine->m_drawCursorSprite = false;
}

void CMovieScreen::OnScreenFinish() {
    // The global is tested first, so scripts may leave the handler undefined. It runs before
    // Destroy, while the screen is not yet marked as ended by this method.
    if (Tessel::IsScriptGlobalSet("OnMovieScreenFinish"))
        Tessel::CScriptManager::Instance().CallFunction("OnMovieScreenFinish", GetName());
    Destroy();
    SetVisible(false);
}

bool CMovieScreen::Precache(int group) {
    hgeResourceManager* resources = GetEngine() ? GetEngine()->GetResourceManager() : nullptr;
    return resources && resources->Precache(group);
}

void CMovieScreen::Purge(int group) {
    if (hgeResourceManager* resources = GetEngine() ? GetEngine()->GetResourceManager() : nullptr)
        resources->Purge(group);
}

CMovieScreen* CreateMovieScreen(const std::string& name) { return new CMovieScreen(name, true); }

CMovieScreen* CreateMovieScreen(const std::string& name, bool popUp) { return new CMovieScreen(name, popUp); }
