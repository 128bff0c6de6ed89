// The console as scripts see it: the class "Console" (no base, no constructor); the one
// console is the global "Console".
#include <luabind/luabind.hpp>

#include <limits>

#include "Tessel/Core/Console.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

namespace {

// The calling script's state, so the blocked line names the script that asked.
void BlockExecutionOf(CConsole& console, lua_State* L) { console.BlockExecution(L); }

bool IsVisibleOf(const CConsole& console) { return console.IsVisible(); }

// A script number as a height: negative and NaN give 0, huge values the largest.
void SetHeightOf(CConsole& console, double height) {
    const double most = static_cast<double>(std::numeric_limits<unsigned>::max());
    if (!(height > 0.0)) height = 0.0;
    if (height > most) height = most;
    console.SetHeight(static_cast<unsigned>(height));
}

}  // namespace

bool CConsole::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CConsole>("Console")
                  .def("Log", &CConsole::AddLine)
                  .def("BlockExecution", &BlockExecutionOf)
                  .def("RegisterCommand", &CConsole::RegisterCommand)
                  .def("RunFile", &CConsole::RunFile)
                  .def("ClearHistory", &CConsole::ClearHistory)
                  .def("IsVisible", &IsVisibleOf)
                  .def("SetHeight", &SetHeightOf)
                  .def("ElapsedTime", &CConsole::ElapsedTime)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(Console, &Tessel::CConsole::RegisterLuaClass);
