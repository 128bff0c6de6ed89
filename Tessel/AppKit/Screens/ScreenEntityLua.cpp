/*
 * Publishes the screen layer to Lua as a class derived from CGUIControl, which luabind must
 * already know when this registration runs. No constructor is bound, so scripts cannot build a
 * layer through this class.
 */
#include "Tessel/AppKit/Screens/ScreenEntity.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

// For scripts, IsDestroy means that a destroying fade-out was requested: it is already true while
// the layer is still fading.
bool CScreenEntity::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CEntity;
    lua_State* L = CScriptManager::GetLuaState();
    // ScreenDestroy and ButtonPress are virtual: a derived screen's own runs.
    module(L)[class_<CScreenEntity, CGUIControl>("ScreenEntity")
                  .def("ScreenDestroy", &CScreenEntity::ScreenDestroy)
                  .def("ScreenHide", &CScreenEntity::ScreenHide)
                  .def("ScreenShow", &CScreenEntity::ScreenShow)
                  .def("Hide", &CEntity::Hide)
                  .def("GetName", &CEntity::GetName)
                  .def("ButtonPress", &CScreenEntity::ButtonPress)
                  .def("GetFadeSpeedMultiplier", &CScreenEntity::GetFadeSpeedMultiplier)
                  .def("SetFadeSpeedMultiplier", &CScreenEntity::SetFadeSpeedMultiplier)
                  .def("IsDestroy", &CScreenEntity::IsDestroy)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(ScreenEntity, &Tessel::CScreenEntity::RegisterLuaClass);
