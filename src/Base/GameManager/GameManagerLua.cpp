/*
 * Gives scripts the class of the global "GM": the players, the volumes, the display preferences
 * and the result text of the last load. Calls go straight to the C++ methods, so their rules on
 * player names and refused modes hold for scripts too. Loading the profiles and the delayed calls
 * are not bound here.
 */
#include "src/Base/GameManager/GameManager.h"

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Saving/Player.h"

bool CGameManager::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Records come back as raw pointers that luabind does not own, so Lua's garbage collector
    // never destroys one. SPlayer itself has to be registered too before a script can receive a
    // record.
    module(L)[class_<CGameManager>("CGameManager")
                  .def("GetPlayer", &CGameManager::GetPlayer)
                  .def("GetCurrPlayer", &CGameManager::GetCurrPlayer)
                  .def("SetCurrPlayer", &CGameManager::SetCurrPlayer)
                  .def("AddPlayer", &CGameManager::AddPlayer)
                  .def("DeletePlayer", &CGameManager::DeletePlayer)
                  .def("GetLastPlayer", &CGameManager::GetLastPlayer)
                  .def("GetProfilesCount", &CGameManager::GetProfilesCount)
                  .def("SavePlayers", &CGameManager::SavePlayers)
                  .def("GetMusicVolume", &CGameManager::GetMusicVolume)
                  .def("SetMusicVolume", &CGameManager::SetMusicVolume)
                  .def("GetSoundVolume", &CGameManager::GetSoundVolume)
                  .def("SetSoundVolume", &CGameManager::SetSoundVolume)
                  .def("SetFullScreen", &CGameManager::SetFullScreen)
                  .def("GetFullScreen", &CGameManager::GetFullScreen)
                  .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
                  .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor)
                  .def("IsDebugTasksMode", &CGameManager::IsDebugTasksMode)
                  .def_readwrite("last_players_load_result_", &CGameManager::m_lastPlayersLoadResult)];
    return true;
}

// The game's global module registers on this row and includes this class; until it
// exists the class registers here alone.
QF_LUA_REGISTRATION(GameManager, &CGameManager::RegisterLuaClass);
