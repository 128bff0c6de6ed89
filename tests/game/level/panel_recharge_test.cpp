// The hint and skip recharge as a player sees it: the filling timer picture read back
// from the renderer, the buttons stopped and freed, the ready pictures, the expert's
// longer times and the delay kept in the player's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_fixture.h"

namespace {

using namespace qfpanel;

// timer_back2 stands at (512, 400), 64 high: its upper half is red, its lower green.
int Red(const ScriptRun& run, int frame) { return CountColor(run, frame, 480, 300, 64, 240, kRed); }
int Green(const ScriptRun& run, int frame) { return CountColor(run, frame, 480, 300, 64, 240, kGreen); }
int GreenIn(const ScriptRun& run, int frame, int y0, int h) { return CountColor(run, frame, 496, y0, 32, h, kGreen); }

TEST(PanelRecharge, TheTimerPictureFillsFromTheBottomAndNeverDrawsUpsideDown) {
    TempDir dir;
    // Each step runs after its frame's update and before that frame's picture.
    const std::string script = R"LUA(
panel = NewPanel()
local function report(what) Emit(frame .. " " .. what .. " delay=" .. fmt(panel:GetDelayTimer())) end
At(2, function() panel:SetDelayTimer(60) report("full") end)
At(4, function() panel:SetDelayTimer(30) report("half") end)
At(6, function() panel:SetDelayTimer(0) panel:SetMode(3) report("minigame") end)
At(8, function() panel:SetDelayTimer(60) report("minigame half") end)
At(10, function() panel:SetDelayTimer(100) panel:SetMode(1) report("back to the scene") end)
At(11, function() report("hint in charge") end)
)LUA";
    ScriptApp app = PanelApp(dir, script, 11);
    app.shots = {2, 4, 6, 8, 10, 11};
    const ScriptRun run = qfscript::RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesWith(run, "console:"), std::vector<std::string>());

    // The full delay shows nothing of the picture; half of it shows its lower half
    // exactly where the whole picture's lower half stands (y 400 to 432).
    EXPECT_EQ(Red(run, 2) + Green(run, 2), 0);
    EXPECT_EQ(Red(run, 4), 0);
    EXPECT_EQ(GreenIn(run, 4, 400, 32), 32 * 32);
    EXPECT_EQ(Green(run, 4), 32 * 32);
    // Mode 3 starts the skip's 120 s; half of them is half the picture again.
    EXPECT_EQ(Red(run, 6) + Green(run, 6), 0);
    EXPECT_EQ(GreenIn(run, 8, 400, 32), 32 * 32);
    EXPECT_EQ(Red(run, 8), 0);
    // Back in the scene the 100 s left are more than the hint's whole 60 s: the picture
    // stays empty (it drew with a negative height, below the picture, before).
    EXPECT_EQ(Red(run, 10), 0);
    EXPECT_EQ(Red(run, 11) + Green(run, 11), 0);

    EXPECT_EQ(LinesWith(run, "2 full"), std::vector<std::string>{"2 full delay=60"});
    EXPECT_EQ(LinesWith(run, "6 minigame"), std::vector<std::string>{"6 minigame delay=120"});
    EXPECT_EQ(LinesWith(run, "11 hint"), std::vector<std::string>{"11 hint in charge delay=99.9"});
}

TEST(PanelRecharge, TheButtonsWaitWhileTheDelayRunsAndTheReadyPicturesComeInTheUpdateThatEndsIt) {
    TempDir dir;
    const std::string script = R"LUA(
panel = NewPanel()
local function state(label)
  local function flag(name, test) return (panel:GetObject(name)[test](panel:GetObject(name)) and "1" or "0") end
  Emit(frame .. " " .. label .. " delay=" .. fmt(panel:GetDelayTimer()) .. " enabled=" .. tostring(panel:IsHintEnabled()) ..
       " hintPaused=" .. flag("button_l_hint", "IsPaused") .. " skipPaused=" .. flag("button_l_skip", "IsPaused") ..
       " filledHidden=" .. flag("timer_filled", "IsHidden") .. " back1Hidden=" .. flag("timer_back1", "IsHidden") ..
       " hint=" .. flag("hint", "IsVisible") .. " over=" .. flag("hint_mouse_over", "IsVisible") ..
       " pressed=" .. flag("hint_mouse_pressed", "IsVisible") .. " skip=" .. flag("skip", "IsVisible") ..
       " timerOn=" .. panel:GetObject("timer_filled"):GetParent():GetName())
end
At(2, function() panel:SetMode(1) panel:SetDelayTimer(0.05)
  -- as a script would while the mouse is over the button
  panel:GetObject("hint"):SetVisible(false) panel:GetObject("hint_mouse_over"):SetVisible(true)
  state("started") end)
At(3, function() state("ready") end)
At(4, function() panel:SetDelayTimer(-5) state("negative") end)
)LUA";
    const ScriptRun run = qfscript::RunScript(dir, PanelApp(dir, script, 4));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 started delay=0.05 enabled=false hintPaused=1 skipPaused=1 filledHidden=1 back1Hidden=0 hint=0 over=1 "
        "pressed=1 skip=1 timerOn=button_l_hint",
        // 0.1 s is not smaller than the 0.05 s left: exactly 0, and ready at once.
        "3 ready delay=0 enabled=true hintPaused=0 skipPaused=0 filledHidden=0 back1Hidden=0 hint=1 over=0 pressed=0 "
        "skip=1 timerOn=button_l_hint",
        // A negative delay counts as none.
        "4 negative delay=0 enabled=true hintPaused=0 skipPaused=0 filledHidden=0 back1Hidden=0 hint=1 over=0 "
        "pressed=0 skip=1 timerOn=button_l_hint",
    };
    std::vector<std::string> got;
    for (const char* prefix : {"2 started", "3 ready", "4 negative"})
        for (const std::string& line : LinesWith(run, prefix)) got.push_back(line);
    EXPECT_EQ(got, want);
}

TEST(PanelRecharge, FullTimesAreLongerForAnExpertAndTheSceneKeepsTheDelayInThePlayersState) {
    struct Case {
        std::string label;
        SPlayerSetup player;
        std::string times;      // hint and skip
        std::string hintTimer;  // the state after 0.1 s of a 30 s delay in mode 1
    };
    const std::vector<Case> cases = {
        {"no player", {false, ""}, "60 120", "<none>"},
        {"no play mode", {true, ""}, "60 120", "29.9"},
        {"casual", {true, "Casual"}, "60 120", "29.9"},
        {"expert", {true, "Expert"}, "90 180", "29.9"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string script = R"LUA(
panel = NewPanel()
Emit("times " .. fmt(GetStartHintTimer()) .. " " .. fmt(GetStartMiniGameTimer()) .. " " .. fmt(PANEL_BACK_HIDDEN_Y))
At(2, function() panel:SetMode(3) Emit("skip " .. fmt(panel:GetDelayTimer())) panel:SetMode(1) panel:SetDelayTimer(30) end)
At(4, function() panel:ButtonPress("Hint") Emit("hint " .. fmt(panel:GetDelayTimer())) end)
)LUA";
        ScriptApp app = PanelApp(dir, script, 4, "0.1", c.player);
        app.afterFrame = [](qfapp::TestApp&, int frame) {
            if (frame == 3) qfscript::Emit("state " + PlayerState("HintTimer"));
        };
        const ScriptRun run = qfscript::RunScript(dir, app);
        ASSERT_EQ(run.exitCode, 0) << c.label << "\n" << run.err;
        const std::string hint = c.times.substr(0, 2), skip = c.times.substr(3);
        EXPECT_EQ(LinesWith(run, "times"), std::vector<std::string>{"times " + c.times + " 797"}) << c.label;
        EXPECT_EQ(LinesWith(run, "skip"), std::vector<std::string>{"skip " + skip}) << c.label;
        EXPECT_EQ(LinesWith(run, "hint"), std::vector<std::string>{"hint " + hint}) << c.label;
        // The mode 1 update of frame 3 counted 0.1 s off the 30 s before the state was read.
        EXPECT_EQ(LinesWith(run, "state"), std::vector<std::string>{"state " + c.hintTimer}) << c.label;
    }
}

}  // namespace
