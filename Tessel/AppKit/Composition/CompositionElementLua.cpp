// "CompositionElement" (on "CEntity") and "CreateCompositionElement". Elements are held
// by shared pointers on both sides: a script's value keeps its element alive, and so
// does every sequence that holds it; the element is deleted when the last one lets go.
#include "Tessel/AppKit/Composition/CompositionElement.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

namespace {

template <class T>
luabind::object ToLua(lua_State* L, const std::shared_ptr<T>& p) {
    return p ? luabind::object(L, p) : luabind::object();
}

luabind::object ScriptGetTexture(lua_State* L, const CCompositionElement& e) { return ToLua(L, e.GetAnimation()); }
luabind::object ScriptGetEffector(lua_State* L, const CCompositionElement& e) { return ToLua(L, e.GetEffector()); }

// Shared with the holders when there are any; a parent that nothing shares (one the
// entity manager owns) is handed out as a plain pointer, as the manager's objects are.
luabind::object ScriptGetParentElement(lua_State* L, const CCompositionElement& e) {
    CCompositionElement* parent = e.GetParentElement();
    if (!parent) return luabind::object();
    if (CCompositionElement::Ptr shared = parent->weak_from_this().lock()) return luabind::object(L, shared);
    return luabind::object(L, parent);
}

void ScriptSetParentElement(CCompositionElement& e, CCompositionElement* parent) { e.SetParentElement(parent); }
void ScriptSetVisible(CCompositionElement& e, bool visible) { e.SetVisible(visible); }
void ScriptSetBlendColor(CCompositionElement& e, DWORD color) { e.SetBlendColor(color); }

}  // namespace

bool CCompositionElement::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CCompositionElement, QuorFramework::CEntity>("CompositionElement")
                  .def("GetTexture", &ScriptGetTexture)
                  .def("GetEffector", &ScriptGetEffector)
                  .def("GetParentElement", &ScriptGetParentElement)
                  .def("SetParentElement", &ScriptSetParentElement)
                  .def("SetHotSpot", &CCompositionElement::SetHotSpot)
                  .def("SetVisible", &ScriptSetVisible)
                  .def("SetBlendColor", &ScriptSetBlendColor)
                  .def("SetFrameSynchronizationActive", &CCompositionElement::SetFrameSynchronizationActive),
              // A shared pointer: the script's value is one of the owners.
              def("CreateCompositionElement", &CreateCompositionElement)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(CompositionElement, &Tessel::CCompositionElement::RegisterLuaClass);
