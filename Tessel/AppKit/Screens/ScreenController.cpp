/*
 * Tracks the current screen and a history of earlier ones, and moves the input focus along with
 * the current screen. When a screen dies, the last one left in the history takes over.
 */
#include "Tessel/AppKit/Screens/ScreenController.h"

#include <algorithm>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ScriptGlobals.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"

namespace Tessel {

CScreenController::CScreenController() {}

CScreenController::~CScreenController() { ReleaseScreens(); }

void CScreenController::SetCurrentScreen(CScreenEx* screen) {
    if (screen == m_current) return;
    if (m_current)
        if (QuorFramework::EntityManager* manager = m_current->GetManager()) manager->ReleaseFocus(m_current);
    m_current = screen;
    if (!screen) return;
    // Only a repeat at the end is skipped: showing A, B, A stores all three.
    if (m_screens.empty() || m_screens.back() != screen) m_screens.push_back(screen);
    screen->SetDelegate(this);
    if (QuorFramework::EntityManager* manager = screen->GetManager()) manager->SetFocusTo(screen);
}

void CScreenController::ScreenDidFinish(CScreenEx* screen) {
    if (IsScriptGlobalSet("ScreenDidFinish")) CScriptManager::Instance().CallFunction("ScreenDidFinish", screen);
}

void CScreenController::ScreenWillBeDestroyed(CScreenEx* screen) {
    // Removes every entry of the dying screen, so that back() below cannot return it. With A, B, A
    // and A dying, B is left and becomes current.
    m_screens.erase(std::remove(m_screens.begin(), m_screens.end(), screen), m_screens.end());
    if (screen != m_current) return;
    if (!m_screens.empty()) SetCurrentScreen(m_screens.back());
    else m_current = nullptr;  // the entity manager drops the dead screen from its focus stack itself
}

void CScreenController::ReleaseScreens() {
    // Screens that have since been given another delegate keep it.
    for (CScreenEx* screen : m_screens)
        if (screen->GetDelegate() == this) screen->SetDelegate(nullptr);
    // Deletions no longer reach the controller, so it keeps no pointers to screens.
    m_screens.clear();
    m_current = nullptr;
}

}  // namespace Tessel
