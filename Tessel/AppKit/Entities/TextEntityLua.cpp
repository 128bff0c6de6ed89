/*
 * Binds the text entity and its two factories to Lua through luabind. One function adds the class,
 * with both its bases, and the free functions to the script state's global scope in a single
 * module expression, and the macro at the end is given that function's address.
 */
#include "Tessel/AppKit/Entities/TextEntity.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CTextEntity::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // "GetWidth" is bound twice and luabind chooses by the arguments: with a string it measures
    // that string, without one it gives the entity's width. The constructor needs its name
    // argument from scripts, because a C++ default argument is not part of the bound signature.
    // "SetScale" is the text's own scale, not the entity's.
    module(L)[class_<CTextEntity, bases<CGUIControl, CRenderClipper>>("CTextEntity")
                  // Made by the script, owned by Lua; it joins no manager.
                  .def(constructor<const std::string&>())
                  .def("SetFont", &CTextEntity::SetFont)
                  .def("SetText", &CTextEntity::SetText)
                  .def("GetText", &CTextEntity::GetText)
                  .def("EnableClipping", &CTextEntity::EnableClipping)
                  .def("SetTextAlignment", &CTextEntity::SetTextAlignment)
                  .def("GetHeight", &CTextEntity::GetHeight)
                  .def("GetTextHeight", &CTextEntity::GetTextHeight)
                  .def("GetWidth", &CTextEntity::GetStringWidth)
                  .def("GetWidth", static_cast<float (CTextEntity::*)() const>(&CTextEntity::GetWidth))
                  .def("SetTracking", &CTextEntity::SetTracking)
                  .def("SetBorderSize", &CTextEntity::SetBorderSize)
                  .def("SetColor", &CTextEntity::SetColor)
                  .def("SetScale", &CTextEntity::SetScale)
                  .def("SetVisible", &CTextEntity::SetVisible)
                  .def("SetSpacing", &CTextEntity::SetSpacing)
                  .def("GetSpacing", &CTextEntity::GetSpacing)
                  .def("ExplodeText", &CTextEntity::ExplodeText)
                  .def("SetAutoScale", &CTextEntity::SetAutoScale)
                  .def("SetHighlightColor", &CTextEntity::SetHighlightColor),
              // Plain pointers: the entity manager owns the results, not Lua.
              def("CreateTextEntity", &CreateTextEntity),
              def("CreateTextEntityWOLocalization", &CreateTextEntityWOLocalization)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(TextEntity, &Tessel::CTextEntity::RegisterLuaClass);
