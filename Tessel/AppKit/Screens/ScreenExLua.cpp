#include "Tessel/AppKit/Entities/AnimExEntity.h"
#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ScriptManager.h"

#include <luabind/adopt_policy.hpp>

namespace Tessel {

bool CScreenEx::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CButtonListener;
    using QuorFramework::CListboxListener;
    lua_State* L = CScriptManager::GetLuaState();
    // The listeners first: they are bases of "CScreenEx".
    module(L)[class_<CButtonListener>("ButtonListener"), class_<CListboxListener>("ListboxListener"),
              class_<CScreenEx, bases<CScreenEntity, CButtonListener, CListboxListener>>("CScreenEx")
                  .def("GetTimer", &CScreenEx::GetTimer)
                  .def("CreateAnimation", &CScreenEx::CreateAnimation)
                  .def("CreateAnimationByRef", &CScreenEx::CreateAnimationByRef)
                  .def("Finish", &CScreenEx::Finish)
                  // The entity manager takes over an entity that Lua owned.
                  .def("AttachElement", &CScreenEx::AttachElement, adopt(_2)),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreateScreen", &CreateScreen)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(ScreenEx, &Tessel::CScreenEx::RegisterLuaClass);
