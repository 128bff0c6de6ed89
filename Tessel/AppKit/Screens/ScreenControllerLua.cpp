/*
 * Gives Lua two methods of the controller, one that moves the current screen and one that reads
 * it. No constructor is bound, so scripts can only use a controller that C++ hands them.
 */
#include "Tessel/AppKit/Screens/ScreenController.h"

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CScreenController::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // "Screent", with the t, is the name scripts use.
    module(L)[class_<CScreenController>("ScreentController")
                  .def("SetCurrentScreen", &CScreenController::SetCurrentScreen)
                  .def("GetCurrentScreen", &CScreenController::GetCurrentScreen)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(ScreenController, &Tessel::CScreenController::RegisterLuaClass);
