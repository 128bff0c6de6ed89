// Player records as scripts see them: "SPlayer", made only by the program. Writing
// gameState takes the other state's tags; the record keeps its own file.
#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Saving/Player.h"

namespace Tessel {

bool SPlayer::RegisterLuaClass() {
    lua_State* L = CScriptManager::GetLuaState();
    luabind::module(L)[luabind::class_<SPlayer>("SPlayer")
                           .def_readonly("name", &SPlayer::name)
                           .def_readwrite("gameState", &SPlayer::gameState)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(Player, &Tessel::SPlayer::RegisterLuaClass);
