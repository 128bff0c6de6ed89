// The level screen in a running test level: loading in its order, the task list and its
// object-to-task map as scripts see them, the task states of the current player, leaving
// to the menu, and the end of a level taking everything of it along (objects flying or
// fading out, the tool in hand, the trail, the "play_field" global).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "level_fixture.h"

namespace {

using namespace qflevel;

using LevelScreen = SquareLevel;

TEST_F(LevelScreen, LoadingRunsTheScriptsInOrderAndMakesTheLevelCurrent) {
    const char script[] = R"LUA(
function LevelEnding() Emit(frame .. " DestroyCurrentLevel") end
function InventoryBuilt(inventory) Emit(frame .. " InventoryOnSceneLoad") end
function PanelBuilt(panel) Emit(frame .. " PanelOnSceneLoad") end
function BuildLevel(level)
  Emit(frame .. " level function " .. level.name .. " field " .. play_field:GetName())
end
LOGGED = {OnLoaded = true}
StartTestLevel()
At(2, function() Emit(frame .. " focus " .. FocusTop()) end)
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 3));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 DestroyCurrentLevel",  // before the new level exists
        "2 InventoryOnSceneLoad",
        "2 PanelOnSceneLoad",
        "2 level function TestLevel field data/Levels/test.lua",
        "2 OnLoaded",  // once the level is current
        "2 focus TestLevel",
    };
    EXPECT_EQ(run.lines, want);
    EXPECT_NE(run.html.find("Loading: TestLevel"), std::string::npos);
}

TEST_F(LevelScreen, TasksAndTheirObjectsAsScriptsSeeThem) {
    const char script[] = R"LUA(
local function show(v) return tostring(v) end
function BuildLevel(level)
  local first = CTask("coin", "coins")
  first:AddObject("c1")
  LEVEL:AddTask(first)
  local again = CTask("coin", "coins")
  again:AddObject("c1")
  again:AddObject("c2")
  LEVEL:AddTask(again)
  local key = CTask("key")
  key:AddObject("k1")
  LEVEL:AddTask(key)
  Emit("tasks " .. LEVEL:GetNTasks())
  Emit("is task object c2 " .. show(LEVEL:IsTaskObject("c2")) .. ", z " .. show(LEVEL:IsTaskObject("z")))
  -- A name added again points to the newer task.
  Emit("task of c1 has " .. LEVEL:GetTask("c1"):GetNumberOfObjects())
  Emit("task of z " .. show(LEVEL:GetTask("z")))
  Emit("has key " .. show(LEVEL:HasTask("key")) .. ", Key " .. show(LEVEL:HasTask("Key")) ..
       ", task " .. show(LEVEL:HasTask(CTask("coin"))))
  Emit("remaining " .. show(LEVEL:HasTaskObjects()))
  for _, name in ipairs({"c1", "c2", "k1"}) do
    play_field:CreateObject(name, CreateAnimationByTextureName("square.png"), 100, 100, 1, 0, 1, 1)
  end
end
StartTestLevel()
At(3, function()
  for _, name in ipairs({"c1", "c2", "k1"}) do play_field:OnObjectFound(play_field:GetObject(name)) end
  -- The finds went to the newer copy; the first still lists "c1".
  Emit("after the finds " .. LEVEL:GetTask("c1"):GetNumberOfObjects() .. ", remaining " ..
       tostring(LEVEL:HasTaskObjects()))
end)
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 3));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "tasks 3",
        "is task object c2 true, z false",
        "task of c1 has 2",
        "task of z nil",
        "has key true, Key false, task true",
        "remaining true",
        "after the finds 0, remaining true",
    };
    EXPECT_EQ(run.lines, want);
}

TEST_F(LevelScreen, TaskStatesOfTheCurrentPlayerAreRemovedForEachTask) {
    const char script[] = R"LUA(
function BuildLevel(level)
  for _, key in ipairs({"key", "coin"}) do LEVEL:AddTask(CTask(key)) end
end
StartTestLevel()
local function values(gs, tag)
  if not gs:HasState("TaskIsActive", tag) then return "none" end
  local r = gs:GetState("TaskIsActive", tag)
  local t = {}
  for i = 0, r:GetSize() - 1 do t[#t + 1] = r:Get(i) end
  return table.concat(t, ",")
end
At(3, function()
  GM:AddPlayer("Ann")
  GM:SetCurrPlayer("Ann", true)
  local gs = GM:GetCurrPlayer().gameState
  for _, v in ipairs({"TestLevel(key)", "Other(key)", "TestLevel(coin)", "TestLevel(vase)"}) do
    gs:AddState("TaskIsActive", v, "T")
  end
  LEVEL:RemoveTasksActiveStates("T")
  Emit("T: " .. values(gs, "T"))
  -- No such state under the tag: nothing happens, nothing is made.
  LEVEL:RemoveTasksActiveStates("U")
  Emit("U: " .. values(gs, "U"))
  -- No current player: nothing happens.
  GM:SetCurrPlayer("", true)
  LEVEL:RemoveTasksActiveStates("T")
  Emit("done")
end)
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 3));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"T: Other(key),TestLevel(vase)", "U: none", "done"}));
}

TEST_F(LevelScreen, LeavingToTheMenuEndsTheLevelBehindAMenuFadingInFromAFifth) {
    const char script[] = R"LUA(
LOGGED = {OnDestroy = true}
StartTestLevel()
At(3, function() LEVEL:ExitToMenu() end)
local function state()
  return string.format("level %s menu %s", tostring(Exists("TestLevel")), tostring(Exists("MenuScreen")))
end
At(4, function() Emit(frame .. " " .. state()) end)
At(5, function() Emit(frame .. " " .. state()) end)
)LUA";
    ScriptApp app = LevelApp(script, 5);
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame != 3) return;
        for (QuorFramework::CEntity* e : qfscript::Manager()->GetAddedThisFrame())
            if (e && e->GetName() == "MenuScreen")
                Emit("3 menu opacity " + std::to_string(e->GetOpacity()).substr(0, 4) + " layer " +
                     std::to_string(int(e->GetLayer())) + " z " + std::to_string(int(e->GetZ())));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "3 menu opacity 0.20 layer 1 z -1",
        "4 OnDestroy",  // deleted in the next pass
        "4 level false menu true",
        "5 level false menu true",
    };
    EXPECT_EQ(run.lines, want);
}

// Entities of a kind in the entity manager (joined or joining).
template <class T>
int Count() {
    int n = 0;
    QuorFramework::EntityManager* m = qfscript::Manager();
    for (const auto* list : {&m->GetEntities(), &m->GetAddedThisFrame()})
        for (QuorFramework::CEntity* e : *list)
            if (dynamic_cast<T*>(e)) ++n;
    return n;
}

// "<frame> particle systems <n>" after each of the two frames.
void CountParticleSystemsAfter(ScriptApp& app, int first, int second) {
    app.afterFrame = [first, second](qfapp::TestApp&, int frame) {
        if (frame == first || frame == second)
            Emit(std::to_string(frame) + " particle systems " + std::to_string(Count<Tessel::CParticleSystemEntity>()));
    };
}

TEST_F(LevelScreen, TheEndOfALevelTakesItsFadingObjectsAndTheToolInHandAlong) {
    WriteTrail(dir);
    const char script[] = R"LUA(
LOGGED = {OnToolFound = true, OnSetTool = true, OnDestroy = true, OnObjectReachPanel = true}
function BuildLevel(level)
  local key = CTask("key")
  key:AddObject("key1")
  LEVEL:AddTask(key)
  play_field:CreateObject("key1", CreateAnimationByTextureName("square.png"), 300, 300, 2, 0, 1, 1)
  local hammer = play_field:CreateObject("hammer", CreateAnimationByTextureName("square.png"), 500, 300, 2, 0, 1, 1)
  -- Found while the level object is being made: it hears of it at the field's next update.
  play_field:OnToolFound("hammer", hammer, nil)
end
StartTestLevel()
At(4, function()
  play_field:SetTool("hammer")
  local hammer = INVENTORY:GetObject("hammer")
  Emit(frame .. " hammer layer " .. hammer:GetLayer() .. " parent " .. tostring(hammer:GetParent() ~= nil))
end)
At(5, function() play_field:OnObjectFound(play_field:GetObject("key1")) end)
-- In its fade after the arrival (about frame 81), with the tool in hand.
At(84, function() LEVEL:DestroySelf() end)
At(86, function()
  Emit(frame .. " key1 " .. tostring(Exists("key1")) .. " hammer " .. tostring(Exists("hammer")) ..
       " play_field " .. tostring(play_field))
end)
)LUA";
    ScriptApp app = LevelApp(script, 86, "0.025");
    app.resources = kTrailResources;
    CountParticleSystemsAfter(app, 83, 86);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "3 OnToolFound hammer",
        "4 OnSetTool hammer",
        "4 hammer layer 1 parent false",  // raised by one, detached to move freely
        "81 OnObjectReachPanel key1",
        "83 particle systems 1",  // the trail of the fading object
        "85 OnDestroy",
        "86 key1 false hammer false play_field nil",
        "86 particle systems 0",
    };
    EXPECT_EQ(run.lines, want);
}

// A level started while one runs: the scripts end the old one in "DestroyCurrentLevel",
// the new play field becomes "play_field", and the old field, deleted only afterwards,
// leaves the global to the new one.
TEST_F(LevelScreen, TheNextLevelKeepsPlayFieldWhenTheOldFieldIsDeletedAfterIt) {
    const char script[] = R"LUA(
LOGGED = {OnDestroy = true, OnLoaded = true}
function LevelEnding() if LEVEL then LEVEL:DestroySelf() end end
-- The first level has one task, the second two.
function BuildLevel(level)
  LEVELS = (LEVELS or 0) + 1
  for i = 1, LEVELS do LEVEL:AddTask(CTask("key")) end
end
StartTestLevel()
At(3, function() StartTestLevel() end)
local function field()
  if play_field == nil then return "nil" end
  return tostring(play_field:GetLevelScreen():GetNTasks()) .. " tasks"
end
for f = 4, 7 do At(f, function() Emit(frame .. " play_field " .. field()) end) end
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 7));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 OnLoaded",            //
        "4 play_field 1 tasks",  //
        "5 OnLoaded",            // the second level, made while the first is ending
        "5 play_field 2 tasks",  //
        "6 OnDestroy",           // the first level and its field deleted
        "6 play_field 2 tasks",  //
        "7 play_field 2 tasks",  //
        "8 OnDestroy",           // the second, at the program's end
    };
    EXPECT_EQ(run.lines, want);
}

// A level that fades out and goes as any screen does (its "ScreenDestroy", as the panel's
// "EXIT_TO_MENU" answer ends it) rather than through "DestroySelf": what it flies and the
// tool in hand, neither of which has a parent in the level, still go with it.
TEST_F(LevelScreen, ALevelThatFadesOutTakesItsFlyingObjectAndTheToolInHandAlong) {
    WriteTrail(dir);
    const char script[] = R"LUA(
LOGGED = {OnDestroy = true, OnObjectReachPanel = true}
function BuildLevel(level)
  local key = CTask("key")
  key:AddObject("key1")
  LEVEL:AddTask(key)
  play_field:CreateObject("key1", CreateAnimationByTextureName("square.png"), 300, 300, 2, 0, 1, 1)
  local hammer = play_field:CreateObject("hammer", CreateAnimationByTextureName("square.png"), 500, 300, 2, 0, 1, 1)
  play_field:OnToolFound("hammer", hammer, nil)
end
StartTestLevel()
At(4, function() play_field:SetTool("hammer") end)
At(5, function() play_field:OnObjectFound(play_field:GetObject("key1")) end)
-- A fade-out of one second, from frame 10 to 30; the flight would end at frame 44.
At(10, function() LEVEL:ScreenDestroy() end)
local function state()
  return string.format("%d level %s key1 %s hammer %s", frame, tostring(Exists("TestLevel")),
    tostring(Exists("key1")), tostring(Exists("hammer")))
end
At(30, function() Emit(state()) end)
At(34, function() Emit(state()) end)
)LUA";
    ScriptApp app = LevelApp(script, 34);
    app.resources = kTrailResources;
    CountParticleSystemsAfter(app, 30, 34);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "30 level true key1 true hammer true",  // the fade's last frame; key1 trails
        "30 particle systems 1",                //
        "31 OnDestroy",                         // the level deleted
        "34 level false key1 false hammer false",
        "34 particle systems 0",
    };
    EXPECT_EQ(run.lines, want);
}

}  // namespace
