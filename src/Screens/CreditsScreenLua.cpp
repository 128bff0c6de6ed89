// "CreditsScreen" (on "CScreenEx" and "CRenderClipper") and "CreateCreditsScreen".
#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/CreditsScreen.h"

bool CreditsScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    module(L)[class_<CreditsScreen, bases<Tessel::CScreenEx, Tessel::CRenderClipper>>("CreditsScreen")
                  .def("SetCyclic", &CreditsScreen::SetCyclic)
                  .def("SetSpeed", &CreditsScreen::SetSpeed)
                  .def("SetRect", &CreditsScreen::SetRect),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreateCreditsScreen", &CreateCreditsScreen)];
    return true;
}

QF_LUA_REGISTRATION(CreditsScreen, &CreditsScreen::RegisterLuaClass);
