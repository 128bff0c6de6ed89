// "CLevelScreen" and "QuestionListener". A level screen made by a script's constructor
// joins the entity manager as every screen does, so Lua only points at it.
#include "src/Screens/Level/LevelScreen.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ManagerOwnedPtr.h"
#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/Inventory.h"
#include "src/Screens/Level/Panel.h"

namespace {
// HasTask is overloaded, so its member address alone is ambiguous for def. These two functions
// give each overload a name, and Lua picks between them by argument type: a task or its key.
bool HasTaskOf(const CLevelScreen& level, const CTask& task) { return level.HasTask(task); }
bool HasTaskKey(const CLevelScreen& level, const std::string& key) { return level.HasTask(key); }
// The call is virtual, so a derived screen's own DestroyLevel runs when a script calls
// "DestroySelf".
void DestroySelf(CLevelScreen& level) { level.DestroyLevel(); }
}  // namespace

bool CLevelScreen::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CButtonListener;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Without a Lua state there is nothing to register, which counts as success.
    if (!L) return true;
    // "QuestionListener" comes first because it is a base of "CLevelScreen", and luabind needs a
    // base registered before the class that names it. The other two bases must therefore be
    // registered before this function runs.
    module(L)[class_<CQuestionListener>("QuestionListener"),
              class_<CLevelScreen, bases<Tessel::CScreenEx, CButtonListener, CQuestionListener>,
                     Tessel::ManagerOwnedPtr<CLevelScreen>>("CLevelScreen")
                  .def(constructor<const std::string&, const std::string&>())
                  .def("AddTask", &CLevelScreen::AddTask)
                  .def("IsTaskObject", &CLevelScreen::IsTaskObject)
                  .def("HasTaskObjects", &CLevelScreen::HasTaskObjects)
                  .def("GetPanel", &CLevelScreen::GetPanel)
                  .def("GetInventory", &CLevelScreen::GetInventory)
                  .def("GetNTasks", &CLevelScreen::GetNTasks)
                  .def("GetTask", &CLevelScreen::GetTask)
                  .def("HasTask", &HasTaskOf)
                  .def("HasTask", &HasTaskKey)
                  .def("ExitToMenu", &CLevelScreen::ExitToMenu)
                  .def("DestroySelf", &DestroySelf)
                  .def("RemoveTasksActiveStates", &CLevelScreen::RemoveTasksActiveStates)];
    return true;
}

QF_LUA_REGISTRATION(LevelScreen, &CLevelScreen::RegisterLuaClass);
