/*
 * Makes the text field usable from Lua under the class name "Text": text, editing, length limit,
 * tracking and accepted character classes, plus a free function that creates one. The action and
 * the attribute calls come from the base control's binding.
 */
#include "Tessel/AppKit/Controls/TextField.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CTextField::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // CGUIControl must be bound before this runs. The font has no method here: scripts choose it
    // with the inherited SetAttribute under "Font name", and until then the field draws nothing.
    // That call keeps the first value stored, so the name cannot be changed later.
    module(L)[class_<CTextField, CGUIControl>("Text")
                  .def("GetText", &CTextField::GetText)
                  .def("SetText", &CTextField::SetText)
                  .def("IsEditable", &CTextField::IsEditable)
                  .def("SetEditable", &CTextField::SetEditable)
                  .def("GetMaxLength", &CTextField::GetMaxLength)
                  .def("SetMaxLength", &CTextField::SetMaxLength)
                  .def("SetTracking", &CTextField::SetTracking)
                  .def("GetAcceptsSeparatorCharacters", &CTextField::GetAcceptsSeparatorCharacters)
                  .def("SetAcceptsSeparatorCharacters", &CTextField::SetAcceptsSeparatorCharacters)
                  .def("GetAcceptsEuropeanCharacters", &CTextField::GetAcceptsEuropeanCharacters)
                  .def("SetAcceptsEuropeanCharacters", &CTextField::SetAcceptsEuropeanCharacters)
                  .def("GetAcceptsCyrillicCharacters", &CTextField::GetAcceptsCyrillicCharacters)
                  .def("SetAcceptsCyrillicCharacters", &CTextField::SetAcceptsCyrillicCharacters),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateTextField", &CreateTextField)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(TextField, &Tessel::CTextField::RegisterLuaClass);
