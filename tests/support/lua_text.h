// Reading the script host's values back in tests: a Lua expression as text.
#pragma once

#include <string>

#include "Tessel/Core/ScriptManager.h"

namespace qfsupport {

// tostring(expr), evaluated by the script host; "<none>" when it gives no text.
inline std::string LuaText(const std::string& expr) {
    Tessel::CScriptManager::Instance().DoString("__probe = tostring(" + expr + ")");
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    lua_getglobal(L, "__probe");
    const char* s = lua_tostring(L, -1);
    std::string v = s ? s : "<none>";
    lua_pop(L, 1);
    return v;
}

}  // namespace qfsupport
