// "SetSystemWallpaper" (by name, by four names, by two pictures), "SetSystemScreenSaver"
// and "SaveResourceIntoMyDocumetsFolder" as global script functions.
#include <luabind/luabind.hpp>

#include <string>

#include "Tessel/Core/ScriptManager.h"
#include "src/Base/DesktopExtras.h"

namespace {
// The parameter type in the casts below, which have to match the declared signatures exactly to
// select an overload.
typedef const std::string& Text;
}  // namespace

bool RegisterDesktopExtrasLua() {
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Without a Lua state there is nothing to register into, and that counts as success.
    if (!L) return true;
    // One script name gets three overloads; luabind tells them apart by their argument count: one,
    // four or two.
    luabind::module(
        L)[luabind::def("SetSystemWallpaper", static_cast<void (*)(Text)>(&SetSystemWallpaper)),
           luabind::def("SetSystemWallpaper", static_cast<void (*)(Text, Text, Text, Text)>(&SetSystemWallpaper)),
           luabind::def("SetSystemWallpaper", static_cast<bool (*)(Text, Text)>(&SetSystemWallpaper)),
           luabind::def("SetSystemScreenSaver", &SetSystemScreenSaver),
           luabind::def("SaveResourceIntoMyDocumetsFolder", &SaveResourceIntoMyDocumetsFolder)];
    return true;
}

QF_LUA_REGISTRATION(DesktopExtras, &RegisterDesktopExtrasLua);
