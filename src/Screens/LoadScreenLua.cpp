// "LoadScreen" (on "CScreenEx") and "CreateLoadScreen".
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Controls/ProgressBar.h"
#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/LoadScreen.h"

bool CLoadScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    module(L)[class_<CLoadScreen, Tessel::CScreenEx>("LoadScreen")
                  .def("SetProgressBar", &CLoadScreen::SetProgressBar)
                  .def("GetProgressBar", &CLoadScreen::GetProgressBar),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreateLoadScreen", &CreateLoadScreen)];
    return true;
}

QF_LUA_REGISTRATION(LoadScreen, &CLoadScreen::RegisterLuaClass);
