// "CompositionSequence" (on "CompositionElement" and "CRenderClipper") and
// "CreateCompositionSequence". A new sequence is held by the script's value like an
// element; once it joins the entity manager (its first attachment) the manager owns it
// and script values only point at it.
#include "Tessel/AppKit/Composition/CompositionSequence.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

namespace {

// Each wrapper here fixes one parameter list, so its address names a single function; the script's
// own object arrives as the first parameter. A script's PlayFrom(1.5, 4) therefore reaches this
// wrapper, and PlayFrom(1.5) the next one.
void ScriptPlayFromUntil(CCompositionSequence& s, float time, float stopTime) { s.PlayFrom(time, stopTime); }
void ScriptPlayFrom(CCompositionSequence& s, float time) { s.PlayFrom(time); }
void ScriptAddElement(CCompositionSequence& s, CCompositionElement* element) { s.AddElement(element); }
void ScriptRemoveElement(CCompositionSequence& s, const CCompositionElement* element) { s.RemoveElement(element); }
// Two wrappers share the script name Rewind and luabind tells them apart by the type of the Lua
// argument: Rewind(0) is a number and means time 0, while Rewind(false) takes the bool form. A
// script can't swap one for the other.
void ScriptRewindTo(CCompositionSequence& s, float time) { s.Rewind(time); }
void ScriptRewindToEnd(CCompositionSequence& s, bool toEnd) { s.Rewind(toEnd); }
void ScriptSetEndAction(CCompositionSequence& s, const std::string& name) { s.SetEndAction(name); }
void ScriptSetEndActionOn(CCompositionSequence& s, const std::string& name, const luabind::object& object) {
    s.SetEndAction(name, object);
}

// luabind fills in the lua_State parameter itself, so a script passes just the name.
luabind::object ScriptGetElementByName(lua_State* L, const CCompositionSequence& s, const std::string& name) {
    CCompositionElement::Ptr element = s.GetElementByName(name);
    // The found element is wrapped as a shared pointer, so the script's value shares ownership of
    // it. When the name finds nothing, the object returned refers to no Lua value.
    return element ? luabind::object(L, element) : luabind::object();
}

}  // namespace

// Both base classes must be known to luabind before this runs, because class_ links to their
// registrations.
bool CCompositionSequence::RegisterLuaClass() {
    using namespace luabind;
    typedef CCompositionSequence S;
    lua_State* L = CScriptManager::GetLuaState();
    // No constructor is bound, so CreateCompositionSequence is the one way offered here to make a
    // sequence. Where a name is bound twice, both overloads stay and the arguments choose.
    module(L)[class_<S, bases<CCompositionElement, CRenderClipper>>("CompositionSequence")
                  .def("Play", &S::Play)
                  .def("PlayWithDelay", &S::PlayWithDelay)
                  .def("PlayFrom", &ScriptPlayFromUntil)
                  .def("PlayFrom", &ScriptPlayFrom)
                  .def("AddElement", &ScriptAddElement)
                  .def("RemoveElement", &ScriptRemoveElement)
                  .def("RegisterParentInfo", &S::RegisterParentInfo)
                  .def("GetDuration", &S::GetDuration)
                  .def("SetDuration", &S::SetDuration)
                  .def("GetSpeed", &S::GetSpeed)
                  .def("SetSpeed", &S::SetSpeed)
                  .def("IsCyclic", &S::IsCyclic)
                  .def("SetCyclic", &S::SetCyclic)
                  .def("Rewind", &ScriptRewindTo)
                  .def("Rewind", &ScriptRewindToEnd)
                  .def("IsDestroysOnEnd", &S::IsDestroysOnEnd)
                  .def("SetDestroysOnEnd", &S::SetDestroysOnEnd)
                  .def("Pause", &S::Pause)
                  .def("Resume", &S::Resume)
                  .def("SetConsiderParentOpacity", &S::SetConsiderParentOpacity)
                  .def("GetCurrentTime", &S::GetCurrentTime)
                  .def("SetEndAction", &ScriptSetEndAction)
                  .def("SetEndAction", &ScriptSetEndActionOn)
                  .def("GetElementByName", &ScriptGetElementByName),
              // A shared pointer: the script's value owns the sequence until it joins the
              // entity manager.
              def("CreateCompositionSequence", &CreateCompositionSequence)];
    return true;
}

}  // namespace Tessel

// Stands outside the namespace, hence the qualified name of the function.
QF_LUA_REGISTRATION(CompositionSequence, &Tessel::CCompositionSequence::RegisterLuaClass);
