// The real program on a test level: "StartApplication" starts the level through
// "StartLevelLoading"; replayed input clicks a task object; the scripts print the level
// object's events, and the pictures after chosen frames show the object pulsing, flying to
// its task's text and gone. Also the F10 cheat from the game's ini.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"
#include "level_fixture.h"

using qfgame::GameFolder;
using qfgame::RunOptions;

namespace {

// After the level fixture's scripts and the frame counter of the in-process runs.
const char kGameInit[] = R"LUA(
function PanelPartMade(part)
  if part:GetName() == "background" then part:SetXY(400, 720) end
end
LOGGED = {OnObjectMouseDown = true, OnObjectMouseUp = true, OnObjectMouseLeave = true, OnObjectFound = true,
  OnLastItemFound = true, OnObjectReachPanel = true, OnAllItemsFound = true, OnLoaded = true}
function LevelHooks_OnObjectMouseDown(self, object)
  if LEVEL:IsTaskObject(object:GetName()) then play_field:OnObjectFound(object) end
end
function BuildLevel(level)
  local task = CTask("coin", "coins")
  task:AddObject("coin1")
  task:AddObject("coin2")
  LEVEL:AddTask(task)
  play_field:CreateObject("coin1", CreateAnimationByTextureName("red.png"), 300, 300, 2, 0, 1, 1)
  play_field:CreateObject("coin2", CreateAnimationByTextureName("red.png"), 700, 300, 2, 0, 1, 1)
  -- The scene-search layout, which shows the task texts.
  LEVEL:GetPanel():SetMode(1)
end
function StartApplication()
  LevelHooks = {OnObjectMouseDown = LevelHooks_OnObjectMouseDown}
  StartTestLevel()
end
)LUA";

class LevelProgram : public ::testing::Test {
protected:
    void SetUp() override {
        game.CopySampleFonts();
        game.Write("data/text/EnglishUnicode.txt", "[HGESTRINGTABLE]\ncoin=\"Coin\"\ncoins=\"Coins\"\nBACK=\"Back\"\n");
        game.Write("data/Scripts/screens/panel.lua", qflevel::kPanelScript);
        game.Write("data/Scripts/screens/inventory.lua", qflevel::kInventoryScript);
        game.Write("data/Levels/test.lua", qflevel::kLevelScript);
        game.Write("data/ParticleSystem/ObjectMoveTail.psi", std::string(128, '\0'));
        qfsupport::WriteSolidPng(game / "red.png", 40, 40, 0xFFFF0000);
        qfsupport::WriteSolidPng(game / "part.png", 8, 8, 0xFF808080);
        qf::InvalidateDirectoryCache();
        game.SetGameInit(qflevel::kLevelStart + qflevel::ProgramFrames() + kGameInit);
    }

    qfsupport::ProgramOutput Run(const RunOptions& options) {
        qfsupport::Env env = qfgame::GameEnv(game, options);
        env.push_back({"QF_SEED", "7"});
        return qfsupport::RunProgram(QF_QUOR, game.path(), env);
    }

    // Pixels of the rectangle that are not black.
    int Lit(const std::string& shot, int x, int y, int w, int h) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += Pixel(shot, i, j) != 0;
        return n;
    }

    uint32_t Pixel(const std::string& shot, int x, int y) const { return qflevel::ShotPixel(game / shot, x, y); }

    GameFolder game;
};

TEST_F(LevelProgram, AClickFindsATaskObjectThatFliesToItsText) {
    RunOptions options;
    options.frames = 100;
    options.dt = "0.025";
    // The click on "coin1" at frame 5; pictures before it, at 0.3 s (scale 1.5), at 1.85 s
    // (at the text, scale 0.3) and after the fade.
    options.input = "3 move 300 300\n5 down 1\n6 up 1\n";
    options.shots = "4:before.png,17:pulse.png,79:arrived.png,96:gone.png";
    const qfsupport::ProgramOutput run = Run(options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 OnLoaded",
        "5 OnObjectMouseDown coin1 1",
        "5 OnObjectMouseLeave coin1",
        "5 OnObjectFound coin1",
        "5 OnObjectMouseLeave coin1",  // removed while under the mouse
        "6 OnObjectMouseUp nil 1",
        "81 OnObjectReachPanel coin1",  // no "OnLastItemFound": "coin2" is left
    };
    EXPECT_EQ(qfsupport::Lines(run.out), want) << run.err;

    const uint32_t red = 0xFF0000;
    // 40 x 40 at (300, 300): up to 319 across.
    EXPECT_EQ(Pixel("before.png", 300, 300), red);
    EXPECT_NE(Pixel("before.png", 326, 300), red);
    // The task's text is shown from (100, 710) on.
    EXPECT_GT(Lit("before.png", 100, 710, 60, 16), 20);
    // At 0.3 s the picture is 60 px wide in place.
    EXPECT_EQ(Pixel("pulse.png", 326, 300), red);
    EXPECT_NE(Pixel("pulse.png", 332, 300), red);
    // At 1.85 s it is 12 px wide at the task's text, (100, 710), above the panel.
    EXPECT_EQ(Pixel("arrived.png", 100, 710), red);
    EXPECT_EQ(Pixel("arrived.png", 104, 706), red);
    EXPECT_NE(Pixel("arrived.png", 108, 710), red);
    EXPECT_NE(Pixel("arrived.png", 300, 300), red);
    // Faded and destroyed; the other coin is still there.
    EXPECT_NE(Pixel("gone.png", 100, 710), red);
    EXPECT_EQ(Pixel("gone.png", 700, 300), red);
}

TEST_F(LevelProgram, F10EndsTheLevelWhenTheGamesIniEnablesCheats) {
    game.Write("app.ini", "[SYSTEM]\nWindowed=1\nCheatsEnabled=1\n");
    RunOptions options;
    options.frames = 6;
    options.input = "4 down 121\n5 up 121\n6 down 121\n";
    const qfsupport::ProgramOutput run = Run(options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out),
              (std::vector<std::string>{"2 OnLoaded", "4 OnAllItemsFound", "6 OnAllItemsFound"}));
}

}  // namespace
