// "CScriptedGameScreen" and "CreateScriptedScreen". The entity manager owns every screen,
// so the script's value only points at it.
#include "src/Screens/Level/ScriptedGameScreen.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/PlayField/GameObject.h"

bool CScriptedGameScreen::RegisterLuaClass() {
    using namespace luabind;
    // Without a Lua state there is nothing to bind to, and that is reported as success.
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    if (!L) return true;
    // No constructor is bound, so scripts make a screen through CreateScriptedScreen.
    // GetObjectUnderMouse gives nil when the last pick hit nothing or its object has left the
    // registry. No function is bound that takes a name off the ignore list again.
    module(L)[class_<CScriptedGameScreen, Tessel::CGameScreen>("CScriptedGameScreen")
                  .def("GetAssociatedLuaObject", &CScriptedGameScreen::GetAssociatedLuaObject)
                  .def("GetScreenClassName", &CScriptedGameScreen::GetScreenClassName)
                  .def("GetScriptFileName", &CScriptedGameScreen::GetScriptFileName)
                  .def("GetObjectUnderMouse", &CScriptedGameScreen::GetObjectUnderMouse)
                  .def("IgnoreOnTestPoint", &CScriptedGameScreen::IgnoreOnTestPoint),
              def("CreateScriptedScreen", &CreateScriptedScreen)];
    return true;
}

QF_LUA_REGISTRATION(ScriptedGameScreen, &CScriptedGameScreen::RegisterLuaClass);
