// The panel's part events in a running test level, driven by replayed input: enter and
// leave, the left button over a part, the right button ignored, Escape, the leave on a
// focus loss, the buttons kept from the pick in modes 2 and 5 (the scene below them is
// hovered instead), and the panel's buttons and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_fixture.h"
#include "src/Screens/Level/Hint.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/PlayField.h"

namespace {

using namespace qfpanel;

void LosePanelFocus(CPanel* panel) {
    if (panel) panel->OnLostFocus();
}

void AnswerPanel(CPanel* panel, const std::string& answer) {
    if (panel) panel->OnAnswer(answer, 0);
}

// Whether the play field's hint runs.
bool HintShown(CPanel* panel) {
    CPlayField* field = panel && panel->GetLevelScreen() ? panel->GetLevelScreen()->GetPlayField() : nullptr;
    return field && field->GetHint() && field->GetHint()->GetRemainingTime() > 0.0f;
}

// The scene has "coin1" under the hint button (260, 600) and "vase1" at (60, 600), where
// the hint button stands once the sides slid out.
const char kScene[] = R"LUA(
LOGGED = {OnObjectMouseEnter = true, OnObjectMouseLeave = true, OnObjectMouseDown = true, OnClose = true}
function BuildLevel(level)
  local coins = CTask("coin", "coins")
  coins:AddObject("coin1")
  LEVEL:AddTask(coins)
  play_field:CreateObject("coin1", CreateAnimationByTextureName("data/Pictures/hint.png"), 260, 600, 0, 0, 1, 1)
  play_field:CreateObject("vase1", CreateAnimationByTextureName("data/Pictures/hint.png"), 60, 600, 0, 0, 1, 1)
end
At(3, function() LEVEL:GetPanel():SetMode(1) end)
)LUA";

ScriptApp EventsApp(const TempDir& dir, const std::string& steps, const std::string& input, int frames) {
    ScriptApp app = PanelLevelApp(dir, std::string(kScene) + steps + "StartTestLevel()\n", frames);
    const auto install = app.setup;
    app.setup = [install](qfapp::TestApp& a) {
        install(a);
        luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("LosePanelFocus", &LosePanelFocus),
                                                               luabind::def("AnswerPanel", &AnswerPanel),
                                                               luabind::def("HintShown", &HintShown)];
    };
    app.input = input;
    return app;
}

// The panel's events and the scene's mouse events, without the scene's repeats of an
// enter in the frames after the first.
std::vector<std::string> Events(const ScriptRun& run) {
    std::vector<std::string> out;
    std::string lastEnter;
    for (const std::string& line : run.lines) {
        const std::string event = line.substr(line.find(' ') + 1);
        const bool panel = event.compare(0, 6, "enter ") == 0 || event.compare(0, 6, "leave ") == 0 ||
                           event.compare(0, 5, "down ") == 0 || event.compare(0, 3, "up ") == 0 ||
                           event == "StartIngameMenu";
        const bool scene = event.compare(0, 2, "On") == 0;
        if (!panel && !scene) continue;
        if (event.compare(0, 18, "OnObjectMouseEnter") == 0) {
            if (event == lastEnter) continue;
            lastEnter = event;
        } else if (event.compare(0, 18, "OnObjectMouseLeave") == 0) {
            lastEnter.clear();
        }
        out.push_back(line);
    }
    return out;
}

TEST(PanelEvents, PartsUnderTheMouseTheLeftButtonEscapeAndAFocusLoss) {
    TempDir dir;
    const std::string input =
        "2 move 500 300\n4 move 260 600\n5 down 1\n6 up 1\n7 down 2\n8 up 2\n9 move 200 600\n10 down 27\n11 up 27\n12 "
        "down 27\n"
        "14 move 262 602\n";
    const std::string steps = "At(15, function() LosePanelFocus(LEVEL:GetPanel()) end)\n";
    const ScriptRun run = qfscript::RunScript(dir, EventsApp(dir, steps, input, 16));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesWith(run, "console:"), std::vector<std::string>());
    const std::vector<std::string> want = {
        // The hint button holds the mouse: the coin below it is not hovered.
        "4 enter button_l_hint",
        "5 down button_l_hint",
        "6 up button_l_hint",
        // The right button means nothing to the panel; the hidden inventory button is no
        // part under the mouse.
        "9 leave button_l_hint",
        "10 StartIngameMenu",
        "12 StartIngameMenu",
        "14 enter button_l_hint",
        // The focus loss reports the leave; the next update finds the part again.
        "15 leave button_l_hint",
        "16 enter button_l_hint",
    };
    EXPECT_EQ(Events(run), want);
}

TEST(PanelEvents, InModesTwoAndFiveTheButtonsAreLeftToTheScene) {
    TempDir dir;
    // Mode 2 from frame 5 (the sides are out by frame 12), mode 1 again from frame 20 (in
    // by frame 27); mode 5 from frame 35.
    const std::string steps =
        "At(5, function() LEVEL:GetPanel():SetMode(2) end)\n"
        "At(20, function() LEVEL:GetPanel():SetMode(1) end)\n"
        "At(35, function() LEVEL:GetPanel():SetMode(5) end)\n";
    const std::string input =
        "2 move 500 300\n14 move 60 600\n16 down 1\n17 up 1\n19 move 500 300\n30 move 260 600\n"
        "45 move 61 601\n";
    const ScriptRun run = qfscript::RunScript(dir, EventsApp(dir, steps, input, 46));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        // The hint button stands over the vase now, skipped by the panel's pick.
        "14 OnObjectMouseEnter vase1",
        "16 OnObjectMouseDown vase1 1",
        "19 OnObjectMouseLeave vase1",
        // Back in mode 1 the button is the panel's again, and it covers the coin.
        "30 enter button_l_hint",
        // Mode 5 skips it at once: the coin below it is hovered from the next update on.
        "36 leave button_l_hint",
        "36 OnObjectMouseEnter coin1",
        "45 OnObjectMouseLeave coin1",
        "45 OnObjectMouseEnter vase1",
    };
    EXPECT_EQ(Events(run), want);
}

TEST(PanelEvents, ButtonsAndAnswers) {
    TempDir dir;
    const std::string steps = R"LUA(
local function state(label)
  local panel = LEVEL:GetPanel()
  Emit(frame .. " " .. label .. " paused=" .. tostring(panel:IsPaused()) .. " delay=" .. fmt(panel:GetDelayTimer()) ..
       " hint=" .. tostring(HintShown(panel)) ..
       " level=" .. tostring(LEVEL:IsDestroy()) .. " field=" .. tostring(play_field:IsPaused()))
end
At(4, function() LEVEL:GetPanel():ButtonPress("Hint") state("Hint") end)
At(5, function() LEVEL:GetPanel():ButtonPress("Close") state("Close") end)
At(6, function() LEVEL:GetPanel():ButtonPress("Exit") state("Exit") end)
At(7, function() AnswerPanel(LEVEL:GetPanel(), "Resume") state("Resume") end)
At(8, function() AnswerPanel(LEVEL:GetPanel(), "Maybe") state("Maybe") end)
At(9, function() AnswerPanel(LEVEL:GetPanel(), "EXIT_TO_MENU") state("EXIT_TO_MENU") end)
)LUA";
    const ScriptRun run = qfscript::RunScript(dir, EventsApp(dir, steps, "", 9));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "4 Hint paused=false delay=60 hint=true level=false field=false",
        "5 OnClose",
        "5 Close paused=false delay=59.95 hint=true level=false field=false",
        "6 Exit paused=true delay=59.9 hint=true level=false field=false",
        // Stopped, the panel counted nothing down.
        "7 Resume paused=false delay=59.9 hint=true level=false field=false",
        "8 Maybe paused=false delay=59.85 hint=true level=false field=false",
        // The level fades out with its children stopped, the scene too.
        "9 EXIT_TO_MENU paused=true delay=59.8 hint=true level=true field=true",
    };
    std::vector<std::string> got;
    for (const std::string& line : run.lines)
        if (line.find(" paused=") != std::string::npos || line.find(" OnClose") != std::string::npos)
            got.push_back(line);
    EXPECT_EQ(got, want);
}

}  // namespace
