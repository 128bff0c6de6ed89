/*
 * Binds the check box to Lua on top of the base control's binding, which luabind needs to have
 * registered first.
 */
#include "Tessel/AppKit/Controls/CheckBox.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CCheckBox::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // No constructor is bound, so scripts get boxes from CreateCheckBox, which has already given
    // them to the entity manager.
    module(L)[class_<CCheckBox, CGUIControl>("CheckBox")
                  .def("GetState", &CCheckBox::GetState)
                  .def("SetState", &CCheckBox::SetState)
                  .def("SetOnTexture", &CCheckBox::SetOnTexture)
                  .def("SetOffTexture", &CCheckBox::SetOffTexture),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateCheckBox", &CreateCheckBox)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(CheckBox, &Tessel::CCheckBox::RegisterLuaClass);
