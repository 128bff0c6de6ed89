/*
 * Each lookup goes through a small C function under lua_pcall, and the caller then restores the
 * stack height it found.
 */
#include "Tessel/Core/ScriptGlobals.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace {

// An __index on _G that raises in here unwinds only to the lua_pcall below.
int PushGlobal(lua_State* L) {
    lua_getglobal(L, lua_tostring(L, 1));
    return 1;
}

// Leaves the global (or nil) on top of the stack.
bool PushGlobalProtected(lua_State* L, const char* name) {
    lua_pushcfunction(L, &PushGlobal);
    lua_pushstring(L, name);
    if (lua_pcall(L, 1, 1, 0) == LUA_OK) return true;
    // Swaps the error value for nil, so the stack grows by one slot either way.
    lua_pop(L, 1);
    lua_pushnil(L);
    return false;
}

}  // namespace

bool IsScriptGlobalSet(const char* name) {
    lua_State* L = CScriptManager::GetLuaState();
    if (!L) return false;  // after the script host's shut-down
    const int top = lua_gettop(L);
    const bool set = PushGlobalProtected(L, name) && lua_toboolean(L, -1);
    lua_settop(L, top);
    return set;
}

luabind::object GetScriptGlobal(const char* name) {
    lua_State* L = CScriptManager::GetLuaState();
    if (!L) return luabind::object();
    const int top = lua_gettop(L);
    PushGlobalProtected(L, name);
    luabind::object value(luabind::from_stack(L, -1));
    // The object already holds its own registry reference, so the stack slot can go.
    lua_settop(L, top);
    return value;
}

}  // namespace Tessel
