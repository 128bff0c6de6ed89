/*
 * Makes the game application reachable from Lua. RegisterLuaClass binds the class and the global
 * GetGameApp in one module call; where a method takes an enum or belongs to the kit's base class,
 * a small free function with the application as its first argument stands in.
 */
#include "src/Base/GameApp.h"

#include "Tessel/Core/ScriptManager.h"

namespace {

// Scripts pass the mode as a plain number, and the cast checks no range.
void SetCursorModeNumber(GameApp& app, int mode) { app.SetCursorMode(Tessel::ECursorDisplayMode(mode)); }
int GetCursorModeNumber(const GameApp& app) { return int(app.GetCursorMode()); }
// The kit's operations, through the game's class (Lua knows no base class of it).
bool LuaIsFullScreen(const GameApp& app) { return app.IsFullScreen(); }
void LuaOpenUrlFromFile(GameApp& app, const std::string& path) { app.OpenUrlFromFile(path); }
void LuaMinimize(GameApp& app) { app.Minimize(); }
void LuaSetTrackMouseNotOverWindow(GameApp& app, bool track) { app.SetTrackMouseNotOverWindow(track); }

}  // namespace

void GameApp::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Both SetCustomCursor rows share one name: luabind picks by arguments, so a name alone
    // switches at once and a name with seconds switches later.
    module(L)[class_<GameApp>("GameApp")
                  .def("SetCustomCursor", &GameApp::SetCustomCursor)
                  .def("SetCustomCursor", &GameApp::SetCustomCursorDelayed)
                  .def("SetCursorMode", &SetCursorModeNumber)
                  .def("GetCursorMode", &GetCursorModeNumber)
                  .def("GetCurrentTime", &GameApp::GetCurrentTime)
                  .def("Exit", &GameApp::ExitRequest)
                  .def("PerformExit", &GameApp::PerformExit)
                  .def("IsFullScreen", &LuaIsFullScreen)
                  .def("OpenUrlFromFile", &LuaOpenUrlFromFile)
                  .def("Minimize", &LuaMinimize)
                  .def("SetTrackMouseNotOverWindow", &LuaSetTrackMouseNotOverWindow),
              def("GetGameApp", &GameApp::Get)];
}
