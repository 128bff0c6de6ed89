// Buttons on the shell's screens in the game: the sounds the credits and menu screens
// play when the mouse comes over a button and when one is pressed, which script events
// they send (a plain screen beside them sends both enter and leave), the credits screen
// closing on any press, and the menu screen's own fade and its return on gaining focus.
#include <gtest/gtest.h>

#include "screens_fixture.h"

using namespace screenstest;

namespace {

// The screen made in frame 1 as the current screen, with the button "Back" at (300, 300)
// (60 x 40); the script's events and the sounds said as they come.
std::string ButtonScript(const std::string& make, const std::string& more) {
    return R"(
function Now() return inGameMenuTimer.frame + 1 end
function ScreenButtonMouseEnter(name) Say(Now(), "enter", name) end
function ScreenButtonMouseLeave(name) Say(Now(), "leave", name) end
function ScreenDidFinish(screen) Say(Now(), "finished", screen:GetName()) end
function OnFrame(frame)
    if frame == 1 then
        screen = )" +
           make + R"(
        local button = CreateButton("ButtonUp", "ButtonLit", "ButtonDown", "Back", screen)
        button:AttachTo(screen)
        button:SetXY(300, 300)
        MakeCurrent(screen)
    end
)" + more + R"(
    local sounds = SoundsStarted()
    if sounds ~= "" then Say(frame, "sound", sounds) end
    if frame == 12 then Say("focus", FocusTop(), "live", Exists(name)) end
end
)";
}

}  // namespace

// Over the button in frame 4, away in 6, back in 8, pressed in 9 and released in 10.
TEST(ScreenButtons, SoundsAndScriptEvents) {
    struct Case {
        const char* make;
        std::vector<std::string> said;
    } cases[] = {
        // The roll plays "BtnOver" and tells the scripts of leaves only; a press plays
        // "BtnPress", gives up the focus and ends the screen (its finish is reported when
        // it is deleted, in the next frame).
        {"CreateCreditsScreen() name = 'credits'",
         {"4 sound BtnOver", "6 leave Back", "8 sound BtnOver", "9 sound BtnPress", "10 finished credits",
          "focus  live false"}},
        // The menu plays "MouseOver" and tells the scripts nothing; a press does nothing.
        {"CreateMenuScreen('MenuScreen') name = 'MenuScreen'",
         {"4 sound MouseOver", "8 sound MouseOver", "focus MenuScreen live true"}},
        {"CreateScreen() screen:SetName('plain') name = 'plain'",
         {"4 enter Back", "6 leave Back", "8 enter Back", "focus plain live true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.make);
        ScreensGame game;
        game.SetGameInit(ButtonScript(c.make, ""));
        RunOptions options;
        options.frames = 12;
        options.input = "4 move 300 300\n6 move 700 600\n8 move 290 310\n9 down 1\n10 up 1\n";
        const qfgame::GameChild run = RunScreens(game, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(qfsupport::Lines(run.out), c.said);
    }
}

// Any press closes the roll, also one a script makes through "ButtonPress".
TEST(ScreenButtons, CreditsCloseOnAScriptsPress) {
    ScreensGame game;
    game.SetGameInit(ButtonScript("CreateCreditsScreen() name = 'credits'",
                                  "    if frame == 5 then screen:ButtonPress('Any') end\n"));
    RunOptions options;
    options.frames = 12;
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out),
              (std::vector<std::string>{"5 sound BtnPress", "6 finished credits", "focus  live false"}));
}

// The menu fades in from 0 on layer 1 at z -1; hidden, it comes back when it gains the
// focus again.
TEST(MenuScreen, FadesInAndComesBackOnFocus) {
    ScreensGame game;
    game.SetGameInit(R"(
function OnFrame(frame)
    if frame == 1 then
        menu = CreateMenuScreen("Menu")
        other = CreateScreen()
        MakeCurrent(menu)
        Say("made", menu:GetName(), menu:GetLayer(), menu:GetZ(), menu:GetOpacity())
    end
    if frame >= 3 and frame <= 6 then Say(frame, menu:GetOpacity()) end
    if frame == 7 then menu:Hide() FocusTo(other) end
    if frame == 8 then Say("hidden", menu:IsHidden()) FocusTo(menu) Say("focus", FocusTop(), menu:IsHidden()) end
    if frame == 9 then Say(frame, menu:GetOpacity()) end
end
)");
    RunOptions options;
    options.frames = 9;
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out), (std::vector<std::string>{"made Menu 1 -1 0", "3 0.25", "4 0.5", "5 0.75",
                                                                   "6 1", "hidden true", "focus Menu false", "9 1"}));
}
