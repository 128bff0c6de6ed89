// Game states as scripts see them: "CGameStateRecord", "CGameState" and the global
// DEFAULT_TAG_NAME. The forms without a tag use the default tag, except Clear, which
// without a tag removes every tag.
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <memory>

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Saving/GameState.h"

namespace Tessel {

namespace {

typedef CGameState::CGameStateRecord Record;
typedef CGameState::RecordPtr RecordPtr;

// A pointer to a member function loses its default arguments, so each form a script may call has a
// small function of its own. The digit in the name counts the arguments after the state itself;
// the shorter forms leave the tag to the C++ default.
void AddState3(CGameState& gs, const std::string& n, const std::string& v, const std::string& t) {
    gs.AddState(n, v, t);
}
void AddState2(CGameState& gs, const std::string& n, const std::string& v) { gs.AddState(n, v); }
void SetState3(CGameState& gs, const std::string& n, const std::string& v, const std::string& t) {
    gs.SetState(n, v, t);
}
void SetState2(CGameState& gs, const std::string& n, const std::string& v) { gs.SetState(n, v); }
bool HasState2(const CGameState& gs, const std::string& n, const std::string& t) { return gs.HasState(n, t); }
bool HasState1(const CGameState& gs, const std::string& n) { return gs.HasState(n); }
// The record itself, shared: gs:GetState(n):AddValue(v) changes the state, and a record
// a script keeps stays valid after the state drops it or is gone. No such state: an
// empty record of its own.
RecordPtr GetState2(CGameState& gs, const std::string& n, const std::string& t) {
    RecordPtr record = gs.GetStateRecord(n, t);
    // The new record is not put into the state, so values a script adds to it stay in that record
    // alone. It spares scripts a test for nil.
    return record ? record : std::make_shared<Record>();
}
// The tag is named here because GetState2 is a plain function without a default for it.
RecordPtr GetState1(CGameState& gs, const std::string& n) { return GetState2(gs, n, DEFAULT_TAG_NAME); }
void RemoveState2(CGameState& gs, const std::string& n, const std::string& t) { gs.RemoveState(n, t); }
void RemoveState1(CGameState& gs, const std::string& n) { gs.RemoveState(n); }
void RemoveValue3(CGameState& gs, const std::string& n, const std::string& v, const std::string& t) {
    gs.RemoveStateValue(n, v, t);
}
void RemoveValue2(CGameState& gs, const std::string& n, const std::string& v) { gs.RemoveStateValue(n, v); }
void Clear1(CGameState& gs, const std::string& t) { gs.Clear(t); }
// The C++ Clear has no default tag, so the form without one passes the empty string, which removes
// all tags.
void Clear0(CGameState& gs) { gs.Clear(std::string()); }
// Returns a copy, so the result does not depend on how long gs lives.
std::string PathOf(const CGameState& gs) { return gs.GetPath(); }

}  // namespace

// Two entries under one name form an overload set, and luabind picks by the arguments given.
// Records are registered with RecordPtr as their holder, so the pointer from GetState is shared
// with the script instead of the record being copied. A CGameState made by a script with a path
// owns that file, and its destructor, which may write the file, runs when Lua collects the object.
// SaveFile is not bound; a script can write the own file earlier by passing GetPath to Save.
bool CGameState::RegisterLuaClass() {
    lua_State* L = CScriptManager::GetLuaState();
    luabind::module(L)[luabind::class_<Record, RecordPtr>("CGameStateRecord")
                           .def(luabind::constructor<>())
                           .def("AddValue", &Record::AddValue)
                           .def("HasValue", &Record::HasValue)
                           .def("GetSize", &Record::GetSize)
                           .def("Get", &Record::Get),
                       luabind::class_<CGameState>("CGameState")
                           .def(luabind::constructor<const std::string&>())
                           .def("AddState", &AddState3)
                           .def("AddState", &AddState2)
                           .def("SetState", &SetState3)
                           .def("SetState", &SetState2)
                           .def("HasState", &HasState2)
                           .def("HasState", &HasState1)
                           .def("GetState", &GetState2)
                           .def("GetState", &GetState1)
                           .def("RemoveState", &RemoveState2)
                           .def("RemoveState", &RemoveState1)
                           .def("RemoveStateValue", &RemoveValue3)
                           .def("RemoveStateValue", &RemoveValue2)
                           .def("Clear", &Clear1)
                           .def("Clear", &Clear0)
                           .def("GetPath", &PathOf)
                           .def("Save", &CGameState::Save)
                           .def("Load", &CGameState::Load)];
    // Lua gets its own copy of the string. A script that assigns to this global changes what it
    // passes itself, not the tag used by the forms without one.
    luabind::globals(L)["DEFAULT_TAG_NAME"] = DEFAULT_TAG_NAME;
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(GameState, &Tessel::CGameState::RegisterLuaClass);
