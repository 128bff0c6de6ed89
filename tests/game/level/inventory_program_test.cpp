// The real program on a test level with the tests' own inventory script: a tool found
// while the level is made rests in slot 0 as its icon; a click on the icon takes the tool
// in hand, a click on a scene object applies it, and it flies home. The scripts print the
// events, the pictures after chosen frames show the bar, the tool in hand and its flight.
// A tool record kept after its tool is removed, beside the game module's own "ToolInfo".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"
#include "inventory_fixture.h"

using qfgame::GameFolder;
using qfgame::RunOptions;
using qflevel::ShotPixel;

namespace {

constexpr uint32_t kHammer = 0xFF2020, kHammerIcon = 0x20FF20, kCrate = 0x806040;

const char kLevel[] = R"LUA(
LOGGED = {OnToolFound = true, OnSetTool = true, OnToolApply = true, OnObjectMouseDown = true}
function BuildLevel(level)
  local function make(name, picture, x, y)
    return play_field:CreateObject(name, CreateAnimationByTextureName(picture), x, y, 1, 0, 1, 1)
  end
  make("crate", "crate.png", 600, 300)
  -- Found while the level object is being made.
  play_field:OnToolFound("hammer", make("hammer", "hammer.png", 500, 60), make("hammerIcon", "icon.png", 540, 60))
end
function InventoryHooks.OnObjectMouseDown(object)
  local name = INVENTORY:GetToolName(object)
  play_field:SetTool(name)
  Tool(name):SetVisible(true)
end
function LevelHooks.OnMouseMove(self, from, to)
  if play_field:GetTool() ~= "" then Tool(play_field:GetTool()):SetXY(to.x + 40, to.y + 40) end
end
function LevelHooks.OnToolApply(self, name, object)
  play_field:SetTool("")
  INVENTORY:MoveToolToFreeSlot(name, 0.5)
end
function StartApplication() StartTestLevel() end
)LUA";

// The test level with these tests' inventory script, the hammer's pictures and the
// test's own script after the fixtures'.
void WriteGame(const GameFolder& game, const std::string& script) {
    game.CopySampleFonts();
    game.Write("data/Scripts/screens/panel.lua", qflevel::kPanelScript);
    game.Write("data/Scripts/screens/inventory.lua", qfinventory::kInventoryScript);
    game.Write("data/Levels/test.lua", qflevel::kLevelScript);
    qfsupport::WriteSolidPng(game / "part.png", 8, 8, 0xFF808080);
    qfsupport::WriteSolidPng(game / "hammer.png", 12, 12, 0xFF000000 | kHammer);
    qfsupport::WriteSolidPng(game / "icon.png", 12, 12, 0xFF000000 | kHammerIcon);
    qf::InvalidateDirectoryCache();
    game.SetGameInit(qflevel::ProgramFrames() + qflevel::kLevelStart + qfinventory::kHelpers + script);
}

TEST(InventoryProgram, AToolIsTakenFromTheBarAppliedAndFliesHome) {
    GameFolder game;
    WriteGame(game, kLevel);
    qfsupport::WriteSolidPng(game / "crate.png", 40, 40, 0xFF000000 | kCrate);
    qf::InvalidateDirectoryCache();

    RunOptions options;
    options.frames = 18;
    options.dt = "0.0625";
    // Onto the icon in slot 0 (41, 469) at 4, a click at 5; onto the crate at 6, a click
    // at 8: the flight home takes the eight updates 9 to 16, and ends at 17.
    options.input = "4 move 41 469\n5 down 1\n5 up 1\n6 move 600 300\n8 down 1\n9 up 1\n";
    options.shots = "4:bar.png,7:hand.png,12:flight.png,18:home.png";
    qfsupport::Env env = qfgame::GameEnv(game, options);
    env.push_back({"QF_SEED", "7"});
    const qfsupport::ProgramOutput run = qfsupport::RunProgram(QF_QUOR, game.path(), env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 InventoryOnSceneLoad HasTools=true",
        "3 OnToolFound hammer",
        "5 InventoryOnObjectMouseDown hammerIcon",
        "5 OnSetTool hammer",
        "8 OnToolApply hammer crate",
    };
    EXPECT_EQ(qfsupport::Lines(run.out), want) << run.err;

    EXPECT_EQ(ShotPixel(game / "bar.png", 41, 469), kHammerIcon);
    EXPECT_EQ(ShotPixel(game / "bar.png", 500, 60), 0u);
    // In hand, 40 px down and right of the mouse over the crate.
    EXPECT_EQ(ShotPixel(game / "hand.png", 640, 340), kHammer);
    EXPECT_EQ(ShotPixel(game / "hand.png", 600, 300), kCrate);
    // Half-way home: between (640, 340) and the slot's point (45, 473).
    EXPECT_EQ(ShotPixel(game / "flight.png", 343, 407), kHammer);
    EXPECT_EQ(ShotPixel(game / "flight.png", 640, 340), 0u);
    // Home: the icon stands for it again.
    EXPECT_EQ(ShotPixel(game / "home.png", 41, 469), kHammerIcon);
    EXPECT_EQ(ShotPixel(game / "home.png", 343, 407), 0u);
}

// The game module binds its tool list's records as "ToolInfo" too: a record that the
// inventory hands out still reads and writes "m_tool" and "m_icon", also once its tool has
// been removed, and the module's records still read their own fields.
TEST(InventoryProgram, AKeptToolRecordOutlivesItsToolBesideTheModulesToolInfo) {
    GameFolder game;
    game.Write("data/Tools/saw/InvIcon.png", "-");
    game.Write("data/Tools/saw/WndIcon.png", "-");
    WriteGame(game, R"LUA(
function BuildLevel(level)
  local function make(name, picture)
    return play_field:CreateObject(name, CreateAnimationByTextureName(picture), 500, 60, 1, 0, 1, 1)
  end
  play_field:OnToolFound("hammer", make("hammer", "hammer.png"), make("hammerIcon", "icon.png"))
end
local function show(what, r)
  Emit(frame .. " " .. what .. " " .. (r.m_tool and r.m_tool:GetName() or "nil") .. " " ..
    (r.m_icon and r.m_icon:GetName() or "nil"))
end
At(4, function()
  local kept = INVENTORY:GetToolInfo("hammer")
  INVENTORY:RemoveTool("hammer")
  collectgarbage()
  show("kept", kept)
  kept.m_icon = nil
  show("written", kept)
  Emit(frame .. " tools " .. INVENTORY:GetNTools())
  local listed = ParseToolsDirectory("data/Tools")
  Emit(frame .. " listed " .. listed:size() .. " " .. listed:get(0).toolName)
end)
function StartApplication() StartTestLevel() end
)LUA");

    RunOptions options;
    options.frames = 5;
    options.dt = "0.0625";
    qfsupport::Env env = qfgame::GameEnv(game, options);
    const qfsupport::ProgramOutput run = qfsupport::RunProgram(QF_QUOR, game.path(), env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 InventoryOnSceneLoad HasTools=true",
        "4 kept hammer hammerIcon",
        "4 written hammer nil",
        "4 tools 0",
        "4 listed 1 saw",
    };
    EXPECT_EQ(qfsupport::Lines(run.out), want) << run.err;
}

}  // namespace
