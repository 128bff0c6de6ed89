// "CPlayField" with the tracking flag's two globals. A field made by a script's
// constructor joins the entity manager like every field, so Lua only points at it.
#include "src/Screens/Level/PlayField/PlayField.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ManagerOwnedPtr.h"
#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/Task.h"

namespace {
// Free functions with the field as first argument bind like methods. Go and Stop are virtual, so
// calling them through the reference still reaches an overriding version.
const std::string& FieldName(const CPlayField& field) { return field.GetName(); }
void GoField(CPlayField& field) { field.Go(); }
void StopField(CPlayField& field) { field.Stop(); }
}  // namespace

// Binds the field class and the two tracking functions in a single module call.
bool CPlayField::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Having no Lua state counts as success: nothing is bound and the caller still gets true.
    if (!L) return true;
    // The holder type is what keeps a script-made field from being deleted with its Lua value.
    // Naming CEntity as base lets a field be passed where a bound function takes an entity.
    // RemoveObject and ShowHint are not bound, so scripts take an object out through DeleteObject
    // or OnObjectFound. GetTimer hands out a reference into the field, so a script must not keep
    // the timer longer than the field. The two tracking functions are globals because the flag is
    // static, shared by all fields.
    module(L)[class_<CPlayField, QuorFramework::CEntity, Tessel::ManagerOwnedPtr<CPlayField>>("CPlayField")
                  .def(constructor<CLevelScreen*>())
                  .def("GetName", &FieldName)
                  .def("CreateObject", &CPlayField::CreateObject)
                  .def("HasObject", &CPlayField::HasObject)
                  .def("GetObject", &CPlayField::GetObject)
                  .def("DeleteObject", &CPlayField::DeleteObject)
                  .def("FindObjectByPos", &CPlayField::FindObjectByPos)
                  .def("GetLevelScreen", &CPlayField::GetLevelScreen)
                  .def("SetTool", &CPlayField::SetTool)
                  .def("GetTool", &CPlayField::GetTool)
                  .def("OnObjectFound", &CPlayField::OnObjectFound)
                  .def("OnToolFound", &CPlayField::OnToolFound)
                  .def("IgnoreOnTestPoint", &CPlayField::IgnoreOnTestPoint)
                  .def("DoNotIgnoreOnTestPoint", &CPlayField::DoNotIgnoreOnTestPoint)
                  .def("IgnoreTaskObjectsOnTestPoint", &CPlayField::IgnoreTaskObjectsOnTestPoint)
                  .def("DoNotIgnoreTaskObjectsOnTestPoint", &CPlayField::DoNotIgnoreTaskObjectsOnTestPoint)
                  .def("UpdateObjectUnderMouse", &CPlayField::UpdateObjectUnderMouse)
                  .def("Go", &GoField)
                  .def("Stop", &StopField)
                  .def("GetTimer", &CPlayField::GetTimer),
              def("SetTrackObjectUnderMouse", &CPlayField::SetTrackObjectUnderMouse),
              def("GetTrackObjectUnderMouse", &CPlayField::GetTrackObjectUnderMouse)];
    return true;
}

QF_LUA_REGISTRATION(PlayField, &CPlayField::RegisterLuaClass);
