#include "Tessel/AppKit/Screens/ScreenController.h"

#include <algorithm>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"

namespace Tessel {
namespace {
int PushGlobal(lua_State* L) {
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

// Whether the global is neither nil nor false. The lookup runs protected (a strict
// _G may raise for an unset name; that counts as not set).
bool IsGlobalSet(const char* name) {
    lua_State* L = CScriptManager::GetLuaState();
    if (!L) return false;  // after the script host's shut-down
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &PushGlobal);
    lua_pushstring(L, name);
    const bool set = lua_pcall(L, 1, 1, 0) == LUA_OK && lua_toboolean(L, -1);
    lua_settop(L, top);
    return set;
}
}  // namespace

CScreenController::CScreenController() {}

CScreenController::~CScreenController() { ReleaseScreens(); }

void CScreenController::SetCurrentScreen(CScreenEx* screen) {
    if (screen == m_current) return;
    if (m_current)
        if (QuorFramework::EntityManager* manager = m_current->GetManager()) manager->ReleaseFocus(m_current);
    m_current = screen;
    if (!screen) return;
    if (m_screens.empty() || m_screens.back() != screen) m_screens.push_back(screen);
    screen->SetDelegate(this);
    if (QuorFramework::EntityManager* manager = screen->GetManager()) manager->SetFocusTo(screen);
}

void CScreenController::ScreenDidFinish(CScreenEx* screen) {
    if (IsGlobalSet("ScreenDidFinish")) CScriptManager::Instance().CallFunction("ScreenDidFinish", screen);
}

void CScreenController::ScreenWillBeDestroyed(CScreenEx* screen) {
    m_screens.erase(std::remove(m_screens.begin(), m_screens.end(), screen), m_screens.end());
    if (screen != m_current) return;
    if (!m_screens.empty()) SetCurrentScreen(m_screens.back());
    else m_current = nullptr;  // the entity manager drops the dead screen from its focus stack itself
}

void CScreenController::ReleaseScreens() {
    for (CScreenEx* screen : m_screens)
        if (screen->GetDelegate() == this) screen->SetDelegate(nullptr);
    // Deletions no longer reach the controller, so it keeps no pointers to screens.
    m_screens.clear();
    m_current = nullptr;
}

}  // namespace Tessel
