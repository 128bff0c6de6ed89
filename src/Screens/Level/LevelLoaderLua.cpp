// "StartLevelLoading" and the class of the loader it returns ("CLevelLoader", which
// scripts only hold: the entity manager owns it).
#include "src/Screens/Level/LevelLoader.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"

bool CLevelLoader::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    if (!L) return true;
    module(L)[def("StartLevelLoading", &StartLevelLoading), class_<CLevelLoader, Tessel::CGameScreen>("CLevelLoader")];
    return true;
}

QF_LUA_REGISTRATION(LevelLoading, &CLevelLoader::RegisterLuaClass);
