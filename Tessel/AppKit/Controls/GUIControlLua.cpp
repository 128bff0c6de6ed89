/*
 * Exposes the base control to Lua through luabind. The function binds the reference-count base and
 * the control class, with the methods scripts may call, into the script manager's Lua state. The
 * macro at the end receives that function. The other controls' bindings name this class as their
 * base and inherit its methods in Lua.
 */
#include "Tessel/AppKit/Controls/GUIControl.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CGUIControl::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CEntity;
    lua_State* L = CScriptManager::GetLuaState();
    // CRefCounter comes first because luabind needs a base bound before the class that names it;
    // CEntity is not bound here, so it must be already. SetAction and SetAttribute are overloaded,
    // so each cast picks one signature.
    module(L)[class_<CRefCounter>("RefCounter"),
              class_<CGUIControl, bases<CEntity, CRefCounter>>("GUIControl")
                  .def("SetRect", &CGUIControl::SetRect)
                  .def("GetTag", &CGUIControl::GetTag)
                  .def("SetTag", &CGUIControl::SetTag)
                  .def("SetAction", static_cast<void (CGUIControl::*)(const std::string&)>(&CGUIControl::SetAction))
                  .def("SetAction", static_cast<void (CGUIControl::*)(const std::string&, const luabind::object&)>(
                                        &CGUIControl::SetAction))
                  .def("IsEnabled", &CGUIControl::IsEnabled)
                  .def("SetEnabled", &CGUIControl::SetEnabled)
                  .def("SetActionSound", &CGUIControl::SetActionSound)
                  .def("SetAttribute",
                       static_cast<void (CGUIControl::*)(const std::string&, float)>(&CGUIControl::SetAttribute))
                  .def("SetAttribute", static_cast<void (CGUIControl::*)(const std::string&, const std::string&)>(
                                           &CGUIControl::SetAttribute))
                  .def("GetKeyEquivalent", &CGUIControl::GetKeyEquivalent)
                  .def("SetKeyEquivalent", &CGUIControl::SetKeyEquivalent)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(GUIControl, &Tessel::CGUIControl::RegisterLuaClass);
