// "CTask": scripts build the level's tasks and hand them to the level screen by value.
#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/Task.h"

// Each constructor form has its own entry because luabind picks an overload by the arguments a
// script passes and does not see C++ default values.
bool CTask::RegisterLuaClass() {
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // With no Lua state there is nothing to register into. The result is still true, so a caller
    // cannot tell this case from a completed registration.
    if (!L) return true;
    typedef const std::string& Text;
    luabind::module(L)[luabind::class_<CTask>("CTask")
                           .def(luabind::constructor<Text>())
                           .def(luabind::constructor<Text, Text>())
                           .def(luabind::constructor<Text, Text, bool>())
                           .def("AddObject", &CTask::AddObject)
                           .def("HasObject", &CTask::HasObject)
                           .def("OnObjectFound", &CTask::OnObjectFound)
                           .def("GetNumberOfObjects", &CTask::GetNumberOfObjects)
                           .def("IsActiveObjectTask", &CTask::IsActiveObjectTask)
                           .def("GetTextSingular", &CTask::GetTextSingular)
                           .def("GetTextPlural", &CTask::GetTextPlural)];
    return true;
}

QF_LUA_REGISTRATION(Task, &CTask::RegisterLuaClass);
