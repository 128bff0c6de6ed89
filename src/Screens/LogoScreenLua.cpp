#include "src/Screens/LogoScreen.h"

#include "Tessel/Core/ScriptManager.h"

bool CLogoScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    module(L)[class_<CLogoScreen, CMovieScreen>("LogoScreen").def("SetLogo", &CLogoScreen::SetLogo),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreateLogoScreen", &CreateLogoScreen)];
    return true;
}

QF_LUA_REGISTRATION(LogoScreen, &CLogoScreen::RegisterLuaClass);
