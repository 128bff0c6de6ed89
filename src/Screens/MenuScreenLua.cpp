// "CMenuScreen" (on "CScreenEx", no methods of its own) and "CreateMenuScreen".
#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/MenuScreen.h"

bool CMenuScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    module(L)[class_<CMenuScreen, Tessel::CScreenEx>("CMenuScreen"),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreateMenuScreen", &CreateMenuScreen)];
    return true;
}

QF_LUA_REGISTRATION(MenuScreen, &CMenuScreen::RegisterLuaClass);
