/*
 * Binds the players screen and its factory function to Lua through luabind, so that scripts can
 * create the screen, confirm it, read the selected player and scroll the list.
 */
#include "src/Screens/PlayersScreen.h"

#include "Tessel/Core/ScriptManager.h"

bool CPlayersScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Naming CScreenEx as the base lets scripts use its bound methods here too; luabind needs that
    // base registered first.
    module(L)[class_<CPlayersScreen, Tessel::CScreenEx>("PlayersScreen")
                  .def("PerformOK", &CPlayersScreen::PerformOK)
                  .def("GetSelectedPlayer", &CPlayersScreen::GetSelectedPlayer)
                  .def("ScrollUp", &CPlayersScreen::ScrollUp)
                  .def("ScrollDown", &CPlayersScreen::ScrollDown)
                  .def("ScrollUpEnabled", &CPlayersScreen::ScrollUpEnabled)
                  .def("ScrollDownEnabled", &CPlayersScreen::ScrollDownEnabled)
                  .def("ReloadData", &CPlayersScreen::ReloadData),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreatePlayersScreen", &CreatePlayersScreen)];
    return true;
}

QF_LUA_REGISTRATION(PlayersScreen, &CPlayersScreen::RegisterLuaClass);
