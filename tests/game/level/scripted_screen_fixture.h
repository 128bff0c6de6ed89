// A scripted game screen in the running application (headless, real renderer): a class
// file of the tests' own whose objects log every event the screen sends them as
// "<frame> <method> <args>", objects by name. The test's script makes the screen with
// "CreateScriptedScreen" and its objects with the screen's "CreateObject".
//
// Lua side, set by the test's script:
//   CloseUpHooks.<method> = function(self, ...)   the class's own rules, after the log line
//   QUIET = {OnUpdate = true}                     methods not logged
//   SKIP = {OnGainFocus = true}                   methods the class does not have
#pragma once

#include <string>

#include "app_child.h"
#include "level_fixture.h"
#include "script_app.h"
#include "src/Base/Factory.h"

namespace qfscreen {

using qflevel::Picture;
using qflevel::TempDir;
using qfscript::Emit;
using qfscript::RunScript;
using qfscript::ScriptApp;
using qfscript::ScriptRun;

const char kClassFile[] = "data/Scripts/closeup.lua";

// A class as a callable table (the way luabind's own classes are called too).
const char kCloseUpClass[] = R"LUA(
CloseUpHooks = CloseUpHooks or {}
local function describe(v)
  if v == nil then return "nil" end
  if type(v) == "userdata" then return v:GetName() end
  return tostring(v)
end
local methods = {"OnUpdate", "OnObjectMouseEnter", "OnObjectMouseLeave", "OnObjectMouseDown", "OnObjectMouseUp",
  "OnButtonPress", "OnButtonDepress", "OnButtonMouseEnter", "OnButtonMouseLeave", "OnListboxClicked",
  "OnGainFocus", "OnLostFocus", "OnBeforeDestroy"}
CloseUpObject = {}
CloseUpObject.__index = CloseUpObject
for _, method in ipairs(methods) do
  if not (SKIP and SKIP[method]) then
    CloseUpObject[method] = function(self, ...)
      if not (QUIET and QUIET[method]) then
        local parts = {tostring(frame), method}
        for i = 1, select("#", ...) do parts[#parts + 1] = describe((select(i, ...))) end
        Emit(table.concat(parts, " "))
      end
      if CloseUpHooks[method] then CloseUpHooks[method](self, ...) end
    end
  end
end
CloseUp = setmetatable({}, {__call = function(class, name, screen)
  Emit(frame .. " new " .. name .. " for " .. screen:GetName())
  local object = setmetatable({name = name}, CloseUpObject)
  if CloseUpMade then CloseUpMade(object, screen) end
  return object
end})
)LUA";

inline void WriteScreenFolder(const TempDir& dir, const std::vector<Picture>& pictures) {
    qfapp::PrepareGameFolder(dir);
    qfapp::WriteAll(dir / kClassFile, kCloseUpClass);
    for (const Picture& p : pictures) qflevel::WritePicture(dir, p);
}

// The game's factory, so the screen's objects are the level's game objects.
inline ScriptApp ScreenApp(const std::string& script, int frames, const std::string& dt = "0.25") {
    ScriptApp app;
    app.frames = frames;
    app.dt = dt;
    app.setup = [](qfapp::TestApp& a) { a.SetFactory(new Tessel::CFactory()); };
    app.script = script;
    return app;
}

}  // namespace qfscreen
