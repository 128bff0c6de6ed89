// A found object's flight in a running test level: the events of a click on a task object
// in their order, the pulses and the shrinking flight along its curve (scale and position
// at the key times), the trail at 1.1 s, the arrival at the task's text at 1.85 s, the
// fade and the end, "OnLastItemFound" and "OnAllItemsFound" once each, the F10 cheat, and
// the pause screen stopping a flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Effectors/AnimationEffector.h"
#include "level_fixture.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"

namespace {

using namespace qflevel;

std::string Num(float v, const char* format = "%.1f") {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return std::string(text) == "-0.0" ? "0.0" : text;
}

// The root entity of that name (a flying object has no parent), or null.
CGameObject* Flying(const std::string& name) {
    QuorFramework::EntityManager* m = qfscript::Manager();
    for (const auto* list : {&m->GetEntities(), &m->GetAddedThisFrame()})
        for (QuorFramework::CEntity* e : *list)
            if (e && !e->GetParent() && e->GetName() == name) return dynamic_cast<CGameObject*>(e);
    return nullptr;
}

// "scale x y opacity [trail]" of a flying object, "gone" once it is deleted.
std::string FlightState(const std::string& name) {
    CGameObject* o = Flying(name);
    if (!o) return "gone";
    return Num(o->GetScale(), "%.2f") + " " + Num(o->GetX()) + " " + Num(o->GetY()) + " " +
           Num(o->GetOpacity(), "%.2f") + (o->HasParticleSystem() ? " trail" : "") +
           (o->IsDestroyed() ? " destroyed" : "");
}

// One task "key" with the object "key1" (a 40 x 40 square at (300, 300), z 2, scale 0.5)
// and a task "coin" with three coins; a click on a task object finds it. The panel's part
// "cornice" is at z 4, "background" on layer 3.
const char kLevel[] = R"LUA(
LOGGED = {OnObjectMouseDown = true, OnObjectMouseUp = true, OnObjectMouseLeave = true, OnObjectFound = true,
  OnLastItemFound = true, OnObjectReachPanel = true, OnAllItemsFound = true}
function PanelPartMade(part)
  if part:GetName() == "cornice" then part:SetZ(4) end
  if part:GetName() == "background" then
    part:SetLayer(3)
    part:SetXY(400, 720)
  end
end
function LevelHooks.OnObjectMouseDown(self, object, button)
  if LEVEL:IsTaskObject(object:GetName()) then play_field:OnObjectFound(object) end
end
function BuildLevel(level)
  local key = CTask("key")
  key:AddObject("key1")
  LEVEL:AddTask(key)
  local coins = CTask("coin", "coins")
  for i = 1, 3 do
    coins:AddObject("coin" .. i)
    play_field:CreateObject("coin" .. i, CreateAnimationByTextureName("square.png"), 500 + 50 * i, 300, 1, 0, 1, 1)
  end
  if WITH_COINS then LEVEL:AddTask(coins) end
  if WITH_ONE_COIN then
    local one = CTask("coin")
    one:AddObject("coin1")
    LEVEL:AddTask(one)
  end
  play_field:CreateObject("key1", CreateAnimationByTextureName("square.png"), 300, 300, 2, 0, 0.5, 0.5)
end
StartTestLevel()
)LUA";

class LevelFlight : public SquareLevel {
protected:
    void SetUp() override {
        SquareLevel::SetUp();
        WriteTrail(dir);
    }
    ScriptApp App(const std::string& script, int frames) {
        ScriptApp app = LevelApp(kLevel + script, frames);
        app.resources = kTrailResources;
        return app;
    }
};

// What "<frame> state ..." says, "" when the frame wrote none.
std::string StateAt(const ScriptRun& run, int frame) {
    const std::string prefix = std::to_string(frame) + " state ";
    for (const std::string& line : run.lines)
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    return "";
}

// Frames of 0.025 s, so every key time of the flight falls on a frame and the curve's keys
// (0.0375 s apart) are passed one by one. The click on "key1" is at frame 5.
constexpr int kFound = 5;
int At(float seconds) { return kFound + int(std::lround(seconds / 0.025f)); }

ScriptApp Clicking(ScriptApp app, int frames) {
    app.frames = frames;
    app.dt = "0.025";
    app.input = "3 move 300 300\n5 down 1\n6 up 1\n";
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame >= kFound) Emit(std::to_string(frame) + " state " + FlightState("key1"));
    };
    return app;
}

// The target of the flight: the task's text, which the panel lays out from its background
// part's place ((400, 720) here).
const char kTarget[] = R"LUA(
function LevelHooks.OnObjectReachPanel(self, object)
  local t = PANEL:GetTaskTextPos("key")
  Emit(frame .. " target " .. string.format("%.1f %.1f", t.x, t.y))
end
function LevelHooks.OnLastItemFound(self, name)
  local object = play_field:GetObject(name)
  Emit(frame .. " lifted layer=" .. object:GetLayer() .. " z=" .. object:GetZ())
end
)LUA";

TEST_F(LevelFlight, TheLastTaskObjectFliesToItsTextAndTheLevelEnds) {
    ScriptRun run = RunScript(dir, Clicking(App(kTarget, 100), 100));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The click: down, leave, found, the last item at once, and the leave of the removal.
    const std::vector<std::string> events = {
        "5 OnObjectMouseDown key1 1", "5 OnObjectMouseLeave key1", "5 OnObjectFound key1",
        "5 OnLastItemFound key1",     "5 OnObjectMouseLeave key1", "6 OnObjectMouseUp nil 1",
        "81 OnObjectReachPanel key1", "81 OnAllItemsFound",
    };
    std::vector<std::string> seen;
    for (const std::string& line : run.lines)
        if (line.find(" On") != std::string::npos) seen.push_back(line);
    EXPECT_EQ(seen, events);
    // Lifted above the panel: the background's layer, the cornice's screen z + 10.
    EXPECT_EQ(LinesOf(run, "lifted"), std::vector<std::string>{"5 lifted layer=3 z=14"});

    // Scale s = 0.5: two pulses to 1.5 s in place, then down to 0.3 s along the curve.
    EXPECT_EQ(StateAt(run, At(0.0f)), "0.50 300.0 300.0 1.00");
    EXPECT_EQ(StateAt(run, At(0.3f)), "0.75 300.0 300.0 1.00");
    EXPECT_EQ(StateAt(run, At(0.6f)), "0.50 300.0 300.0 1.00");
    EXPECT_EQ(StateAt(run, At(0.9f)), "0.75 300.0 300.0 1.00");
    EXPECT_EQ(StateAt(run, At(1.1f)), "0.50 300.0 300.0 1.00");
    // The path leaves S after 1.1 s, with the trail from the timer's next update on.
    EXPECT_EQ(StateAt(run, At(1.1f) + 1).find("300.0 300.0"), std::string::npos);
    EXPECT_EQ(StateAt(run, 51).substr(StateAt(run, 51).size() - 5), "trail");
    // At 1.85 s the object is at the task's text, at 0.3 s.
    const std::vector<std::string> target = LinesOf(run, "target");
    ASSERT_EQ(target.size(), 1u);
    const std::string at = target[0].substr(std::string("81 target ").size());
    EXPECT_EQ(StateAt(run, At(1.85f)), "0.15 " + at + " 1.00 trail");
    EXPECT_EQ(at, "100.0 710.0");
    // The arrival (the timer's next update), then 0.3 s of fading, then the end.
    EXPECT_EQ(StateAt(run, 81), "0.15 " + at + " 1.00 trail");
    EXPECT_EQ(StateAt(run, 87), "0.15 " + at + " 0.50 trail");
    EXPECT_EQ(StateAt(run, 93), "0.15 " + at + " 0.00 trail");
    EXPECT_EQ(StateAt(run, 94), "0.15 " + at + " 0.00 trail destroyed");
    EXPECT_EQ(StateAt(run, 95), "gone");
}

TEST_F(LevelFlight, TwoFindsHalfASecondApartEndTheLevelOnceAfterTheSecondArrival) {
    // "coin1" is found 0.5 s after "key1": the last item at once, the end only after the
    // second flight; "button_down_r" is hidden at that moment.
    const char script[] = R"LUA(
WITH_ONE_COIN = true
function LevelHooks.OnObjectReachPanel(self, object)
  Emit(frame .. " button_down_r " .. (PANEL:GetObject("button_down_r"):IsHidden() and "hidden" or "shown"))
end
function LevelHooks.OnAllItemsFound(self)
  Emit(frame .. " button_down_r " .. (PANEL:GetObject("button_down_r"):IsHidden() and "hidden" or "shown"))
end
At(24, function() play_field:OnObjectFound(play_field:GetObject("coin1")) end)
)LUA";
    ScriptRun run = RunScript(dir, Clicking(App(script, 110), 110));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> seen;
    for (const std::string& line : run.lines)
        if (line.find(" On") != std::string::npos || line.find(" button_down_r") != std::string::npos)
            seen.push_back(line);
    const std::vector<std::string> want = {
        "5 OnObjectMouseDown key1 1", "5 OnObjectMouseLeave key1",    "5 OnObjectFound key1",
        "5 OnObjectMouseLeave key1",  "6 OnObjectMouseUp nil 1",      "24 OnObjectMouseLeave coin1",
        "24 OnObjectFound coin1",     "24 OnLastItemFound coin1",     "81 OnObjectReachPanel key1",
        "81 button_down_r shown",     "100 OnObjectReachPanel coin1", "100 button_down_r shown",
        "100 OnAllItemsFound",        "100 button_down_r hidden",
    };
    EXPECT_EQ(seen, want);
}

TEST_F(LevelFlight, ButtonsOtherThanPauseReachTheLevelObjectUnchanged) {
    const char script[] = R"LUA(
LOGGED.OnButtonPress = true
At(3, function() LEVEL:ButtonPress("Hint"); LEVEL:ButtonPress("pause"); LEVEL:ButtonPress("") end)
)LUA";
    ScriptApp app = App(script, 4);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"3 OnButtonPress Hint", "3 OnButtonPress pause", "3 OnButtonPress "}));
}

// The pause screen takes the focus, so the level stops under it: the flying object, its
// effector and the pending arrival wait, and go on where they stopped once the pause
// screen is gone.
TEST_F(LevelFlight, ThePauseScreenStopsAFlightUntilItIsGone) {
    const char script[] = R"LUA(
LOGGED.OnButtonPress = true
At(15, function()
  LEVEL:ButtonPress("Pause")
  Emit(frame .. " focus " .. FocusTop())
end)
function LevelHooks.OnObjectReachPanel(self, object) Emit(frame .. " focus " .. FocusTop()) end
)LUA";
    ScriptApp app = Clicking(App(script, 150), 150);
    app.input += "40 down 32\n41 up 32\n";
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame >= kFound) Emit(std::to_string(frame) + " state " + FlightState("key1"));
        if (frame == 20) {
            QuorFramework::CEntity* pause = qfscript::Manager()->FindEntity("PauseScreen");
            Emit("20 pause layer " + (pause ? Num(pause->GetLayer()) : std::string("none")));
        }
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The pause screen is on top at once and draws above everything.
    const std::vector<std::string> focus = LinesOf(run, "focus");
    ASSERT_EQ(focus.size(), 2u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(focus[0], "15 focus PauseScreen");
    EXPECT_EQ(LinesOf(run, "pause"), std::vector<std::string>{"20 pause layer 50000.0"});
    EXPECT_TRUE(LinesOf(run, "OnButtonPress").empty()) << "\"Pause\" never reaches the level object";
    // Frozen from frame 16 (the level lost the focus in frame 15's pass) while the pause
    // screen is up, fading out after the key at 40 until it is deleted.
    const std::string frozen = StateAt(run, 15);
    int resumed = 0;
    for (int frame = 16; frame < 150 && !resumed; ++frame)
        if (StateAt(run, frame) != frozen) resumed = frame;
    ASSERT_GT(resumed, 41);
    for (int frame = 16; frame < resumed; ++frame) EXPECT_EQ(StateAt(run, frame), frozen) << frame;
    // Then the rest of the flight: 10 frames had passed before the pause, so it arrives
    // 81 - 15 frames after it went on, with the level on top of the focus stack again.
    const std::vector<std::string> arrival = LinesOf(run, "OnObjectReachPanel");
    ASSERT_EQ(arrival.size(), 1u);
    const int arrived = std::stoi(arrival[0]);
    EXPECT_EQ(arrived, resumed - 1 + (81 - 15));
    EXPECT_EQ(focus[1], std::to_string(arrived) + " focus TestLevel");
}

// A counted task's text changes when the found object reaches the panel, not when it is
// found.
TEST_F(LevelFlight, ACountedTaskTextDropsAtTheArrival) {
    ScriptApp app = Clicking(App("WITH_COINS = true\n", 85), 85);
    app.input = "";
    std::string last;
    app.afterFrame = [&last](qfapp::TestApp&, int frame) {
        if (frame == 5)
            Tessel::CScriptManager::Instance().DoString("play_field:OnObjectFound(play_field:GetObject('coin1'))");
        QuorFramework::CEntity* entity = qfscript::Manager()->FindEntity("TestLevel");
        CLevelScreen* level = dynamic_cast<CLevelScreen*>(entity);
        Tessel::CTextEntity* text = level ? level->GetPanel()->GetTaskText("coin") : nullptr;
        const std::string now = text ? text->GetText() : "none";
        if (now != last) Emit(std::to_string(frame) + " text " + now);
        last = now;
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesOf(run, "text"), (std::vector<std::string>{"1 text none", "2 text 3 Coins", "81 text 2 Coins"}));
    EXPECT_EQ(LinesOf(run, "OnObjectReachPanel"), std::vector<std::string>{"81 OnObjectReachPanel coin1"});
}

struct CheatCase {
    const char* ini;
    bool enabled;
};

TEST_F(LevelFlight, F10CallsOnAllItemsFoundOnlyWhenTheIniEnablesCheats) {
    const CheatCase cases[] = {
        {"[SYSTEM]\nWindowed=1\n", false},
        {"[SYSTEM]\nWindowed=1\nCheatsEnabled=0\n", false},
        {"[SYSTEM]\nWindowed=1\nCheatsEnabled=1\n", true},
        {"[system]\nWindowed=1\ncheatsenabled=2\n", true},
        {"[Other]\nCheatsEnabled=1\n[SYSTEM]\nWindowed=1\n", false},
    };
    for (const CheatCase& c : cases) {
        TempDir folder;
        qflevel::WriteLevelFolder(folder, {Picture{"square.png"}});
        // The running program reads the save folder's copy (the game folder's is its seed).
        qfapp::WriteAll(folder / "save/app.ini", c.ini);
        ScriptApp app = App("LOGGED = {OnAllItemsFound = true}\n", 8);
        // Two presses: each one counts, whatever remains to be found.
        app.input = "4 down 121\n5 up 121\n7 down 121\n";
        ScriptRun run = RunScript(folder, app);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> want =
            c.enabled ? std::vector<std::string>{"4 OnAllItemsFound", "7 OnAllItemsFound"} : std::vector<std::string>{};
        EXPECT_EQ(run.lines, want) << c.ini;
    }
}

}  // namespace
