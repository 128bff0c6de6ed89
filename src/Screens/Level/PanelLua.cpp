// "CPanel" and its globals: the level's scripts reach the panel through the level screen.
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel.h"

// Lists both bases, so methods bound for them can also be called on a panel object. The two timer
// functions are bound as free functions of the module, and scripts call them without a panel.
bool CPanel::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // With no Lua state nothing is bound, yet the result is the same as after a full registration,
    // so a caller cannot tell the two apart.
    if (!L) return true;
    // Made by the level screen only: no constructor.
    module(L)[class_<CPanel, bases<Tessel::CGameScreen, CQuestionListener>>("CPanel")
                  .def("FillTaskList", &CPanel::FillTaskList)
                  .def("GetTaskTextPos", &CPanel::GetTaskTextPos)
                  .def("GetLevelScreen", &CPanel::GetLevelScreen)
                  .def("SetMode", &CPanel::SetMode)
                  .def("GetMode", &CPanel::GetMode)
                  .def("IgnoreOnTestPoint", &CPanel::IgnoreOnTestPoint)
                  .def("DoNotIgnoreOnTestPoint", &CPanel::DoNotIgnoreOnTestPoint)
                  .def("GetObjectUnderMouse", &CPanel::GetObjectUnderMouse)
                  .def("IsHintEnabled", &CPanel::IsHintEnabled)
                  .def("SetDelayTimer", &CPanel::SetDelayTimer)
                  .def("GetDelayTimer", &CPanel::GetDelayTimer)
                  .def("IsInMiniGame", &CPanel::IsInMiniGame),
              def("GetStartHintTimer", &GetStartHintTimer), def("GetStartMiniGameTimer", &GetStartMiniGameTimer)];
    // A plain number copied at registration: a script that assigns to it changes its own global
    // only, and SetMode goes on using the constant.
    globals(L)["PANEL_BACK_HIDDEN_Y"] = CPanel::kBackHiddenY;
    return true;
}

QF_LUA_REGISTRATION(Panel, &CPanel::RegisterLuaClass);
