// A scripted game screen's life in the running application: what "CreateScriptedScreen"
// makes (with a callable table and with a class of luabind's own), the end (the object
// hears it first, is let go, and two collections follow), and the failures that leave the
// screen running: a file that does not load, and methods the class lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_screen_fixture.h"

namespace {

using namespace qfscreen;

// The console lines of a run (script errors), and the others.
std::vector<std::string> Console(const ScriptRun& run) {
    std::vector<std::string> kept;
    for (const std::string& line : run.lines)
        if (line.compare(0, 9, "console: ") == 0) kept.push_back(line);
    return kept;
}

TEST(ScriptedScreenLife, TheClassMakesTheObjectThatTheScreenKeeps) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {});
    // A second class file with a class of luabind's own, as the game's scripts write them.
    qfapp::WriteAll(dir / "data/Scripts/minigame.lua", R"LUA(
class 'MiniGame'
function MiniGame:__init(name, screen)
  self.name = name
  self.updates = 0
  Emit(frame .. " MiniGame:__init " .. name .. " " .. screen:GetScreenClassName())
end
function MiniGame:OnUpdate(dt) self.updates = self.updates + 1 end
)LUA");
    ScriptApp app = ScreenApp(R"LUA(
QUIET = {OnUpdate = true}
function CloseUpMade(object, screen) MADE = object end
SCREEN = CreateScriptedScreen("data/Scripts/closeup.lua", "CloseUp")
Emit("kept " .. tostring(SCREEN:GetAssociatedLuaObject() == MADE))
MADE = nil
Emit("class " .. SCREEN:GetScreenClassName() .. ", file " .. SCREEN:GetScriptFileName() .. ", name " ..
  SCREEN:GetName())
GAME = CreateScriptedScreen("data/Scripts/minigame.lua", "MiniGame")
At(4, function() Emit("4 updates " .. GAME:GetAssociatedLuaObject().updates) end)
)LUA",
                              4);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp",
        "kept true",
        "class CloseUp, file data/Scripts/closeup.lua, name CloseUp",
        "1 MiniGame:__init MiniGame MiniGame",
        "4 updates 3",  // frames 2 to 4
        "5 OnBeforeDestroy",
    };
    // The luabind class has no OnBeforeDestroy: reported, nothing else.
    EXPECT_EQ(qflevel::Without(run.lines, "console: "), want);
}

TEST(ScriptedScreenLife, TheObjectHearsTheEndBeforeItIsLetGoAndCollectedTwice) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {});
    // The object says when it is collected; "collectgarbage" says when it is called.
    ScriptApp app = ScreenApp(R"LUA(
QUIET = {OnUpdate = true}
CloseUpHooks = {}
function CloseUpMade(object, screen)
  local meta = getmetatable(object)
  meta.__gc = function(o) Emit(frame .. " collected " .. o.name) end
  setmetatable(object, meta)
end
local collect = collectgarbage
function collectgarbage(what)
  Emit(frame .. " collectgarbage " .. tostring(what))
  return collect(what)
end
function CloseUpHooks.OnBeforeDestroy(self)
  Emit(frame .. " still held " .. tostring(SCREEN:GetAssociatedLuaObject() == self))
end
SCREEN = CreateScriptedScreen("data/Scripts/closeup.lua", "CloseUp")
At(3, function() SCREEN:Destroy() end)
At(4, function() Emit("4 screen there " .. tostring(Exists("CloseUp"))) end)
)LUA",
                              5);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp", "4 OnBeforeDestroy",        "4 still held true",    "4 collectgarbage collect",
        "4 collected CloseUp",       "4 collectgarbage collect", "4 screen there false",
    };
    EXPECT_EQ(run.lines, want);
}

TEST(ScriptedScreenLife, AFileThatDoesNotLoadLeavesAScreenWithoutObjectThatGoesOn) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {});
    ScriptApp app = ScreenApp(R"LUA(
SCREEN = CreateScriptedScreen("data/Scripts/missing.lua", "Missing")
Emit("object " .. tostring(SCREEN:GetAssociatedLuaObject()))
At(4, function() Emit("4 screen there " .. tostring(Exists("Missing"))) end)
)LUA",
                              4);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qflevel::Without(run.lines, "console: "),
              (std::vector<std::string>{"object nil", "4 screen there true"}));
    // The file, the class, then the object that is not there: each frame's "OnUpdate"
    // (frames 2 to 4) and "OnBeforeDestroy".
    const std::vector<std::string> want = {
        "console: cannot open data/Scripts/missing.lua: No such file or directory",
        "console: attempt to call a nil value",
        "console: attempt to index a nil value",
        "console: attempt to index a nil value",
        "console: attempt to index a nil value",
        "console: attempt to index a nil value",
    };
    EXPECT_EQ(Console(run), want);
    EXPECT_NE(run.html.find("Lua error:</strong> attempt to index a nil value"), std::string::npos);
}

TEST(ScriptedScreenLife, AMethodTheClassLacksIsReportedAndTheScreenGoesOn) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {Picture{"square.png"}});
    ScriptApp app = ScreenApp(R"LUA(
QUIET = {OnUpdate = true}
SKIP = {OnObjectMouseEnter = true}
SCREEN = CreateScriptedScreen("data/Scripts/closeup.lua", "CloseUp")
SCREEN:CreateObject("A", CreateAnimationByTextureName("square.png"), 200, 300, 1, 0, 1, 1)
)LUA",
                              5);
    app.input = "3 move 200 300\n4 down 1\n5 up 1\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qflevel::Without(run.lines, "console: "),
              (std::vector<std::string>{"1 new CloseUp for CloseUp", "4 OnObjectMouseDown A", "5 OnObjectMouseUp A",
                                        "6 OnBeforeDestroy"}));
    // The enter, reported once.
    EXPECT_EQ(Console(run), std::vector<std::string>{"console: attempt to call a nil value"});
}

}  // namespace
