// The real program with a scripted screen that "StartApplication" makes from a class file
// of the tests' own and gives the focus: the object hears the mouse over the screen's
// objects, a click (its release not, once the object hid itself on the press), the focus
// going to another screen, and the end. The pictures show the screen's objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"
#include "scripted_screen_fixture.h"

using qfgame::GameFolder;
using qfgame::RunOptions;
using qflevel::ShotPixel;

namespace {

// After the frame counter and "At" of the in-process runs.
const char kGameInit[] = R"LUA(
QUIET = {OnUpdate = true}
CloseUpHooks = {}
function CloseUpHooks.OnObjectMouseDown(self, object) object:Hide() end
function StartApplication()
  SCREEN = CreateScriptedScreen("data/Scripts/closeup.lua", "CloseUp")
  SCREEN:CreateObject("A", CreateAnimationByTextureName("red.png"), 300, 300, 1, 0, 1, 1)
  SCREEN:CreateObject("B", CreateAnimationByTextureName("blue.png"), 600, 300, 1, 0, 1, 1)
  SetFocusTo(SCREEN)
end
At(7, function() SetFocusTo(CreateScreen()) end)
At(8, function() SCREEN:Destroy() end)
)LUA";

TEST(ScriptedScreenProgram, TheClassHearsTheMouseTheFocusAndTheEnd) {
    GameFolder game;
    game.CopySampleFonts();
    game.Write(qfscreen::kClassFile, qfscreen::kCloseUpClass);
    qfsupport::WriteSolidPng(game / "red.png", 40, 40, 0xFFFF0000);
    qfsupport::WriteSolidPng(game / "blue.png", 40, 40, 0xFF0000FF);
    qf::InvalidateDirectoryCache();
    game.SetGameInit(qflevel::ProgramFrames() + kGameInit);

    RunOptions options;
    options.frames = 10;
    options.input = "3 move 300 300\n4 down 1\n5 up 1\n6 move 600 300\n";
    options.shots = "3:before.png,5:pressed.png,9:after.png";
    const qfsupport::ProgramOutput run = qfgame::RunGame(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp",  //
        "1 OnGainFocus",              //
        "3 OnObjectMouseEnter A",     //
        "4 OnObjectMouseDown A",      // A hides itself: its release is not reported
        "6 OnObjectMouseLeave A",     //
        "6 OnObjectMouseEnter B",     //
        "7 OnLostFocus",              //
        "9 OnBeforeDestroy",
    };
    EXPECT_EQ(qfsupport::Lines(run.out), want) << run.err;

    EXPECT_EQ(ShotPixel(game / "before.png", 300, 300), 0xFF0000u);
    EXPECT_EQ(ShotPixel(game / "before.png", 600, 300), 0x0000FFu);
    EXPECT_EQ(ShotPixel(game / "pressed.png", 300, 300), 0u);
    EXPECT_EQ(ShotPixel(game / "pressed.png", 600, 300), 0x0000FFu);
    // Gone with its screen.
    EXPECT_EQ(ShotPixel(game / "after.png", 600, 300), 0u);
}

}  // namespace
