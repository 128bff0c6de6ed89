// Tools in a running test level, as a player uses them: a click on a tool's icon in the
// bar selects the tool, the tool follows the mouse, the bar's other pictures stop
// blocking the scene, a click on a scene object applies the tool, and the tool flies
// back into its slot (locked while it flies) where its icon stands for it again. The
// inventory's buttons: "Pause" is told to the script first, then opens the pause screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace {

using namespace qfinventory;

constexpr uint32_t kHammer = 0xFFFF2020, kHammerIcon = 0xFF20FF20, kSaw = 0xFF2020FF, kSawIcon = 0xFFFFFF20;
constexpr uint32_t kBlack = 0xFF000000;

// A hammer and a saw, each with an icon, found at frame 3 (slots 0 and 1); a crate in the
// scene and a board under slot 1. A click on an icon takes its tool in hand; the tool
// follows the mouse 40 px down and right; applying it puts it back and flies it home in
// 0.5 s (eight frames of 1/16 s).
const char kWorkshop[] = R"LUA(
LOGGED = {OnObjectMouseEnter = true, OnObjectMouseLeave = true, OnObjectMouseDown = true, OnToolApply = true,
  OnSetTool = true}
function BuildLevel(level)
  local function make(name, picture, x, y)
    play_field:CreateObject(name, CreateAnimationByTextureName(picture), x, y, 1, 0, 1, 1)
  end
  make("hammer", "hammer.png", 500, 60)
  make("hammerIcon", "hammerIcon.png", 540, 60)
  make("saw", "saw.png", 580, 60)
  make("sawIcon", "sawIcon.png", 620, 60)
  make("crate", "crate.png", 600, 300)
  make("board", "board.png", 31, 381)
end
At(3, function()
  play_field:OnToolFound("hammer", play_field:GetObject("hammer"), play_field:GetObject("hammerIcon"))
  play_field:OnToolFound("saw", play_field:GetObject("saw"), play_field:GetObject("sawIcon"))
end)
function InventoryHooks.OnObjectMouseDown(object)
  local name = INVENTORY:GetToolName(object)
  if name == "" then return end
  play_field:SetTool(name)
  Tool(name):SetVisible(true)
  Emit(frame .. " in hand " .. name .. " layer " .. Tool(name):GetLayer())
end
function LevelHooks.OnMouseMove(self, from, to)
  if play_field:GetTool() ~= "" then Tool(play_field:GetTool()):SetXY(to.x + 40, to.y + 40) end
end
function LevelHooks.OnToolApply(self, name, object)
  play_field:SetTool("")
  INVENTORY:MoveToolToFreeSlot(name, 0.5)
  Emit(frame .. " put back " .. name .. " layer " .. Tool(name):GetLayer())
end
-- The field's object under the mouse, as its events tell it.
function LevelHooks.OnObjectMouseEnter(self, object) FIELD_UNDER = object:GetName() end
function LevelHooks.OnObjectMouseLeave(self, object) FIELD_UNDER = nil end
function EveryFrame(f)
  if f < 3 then return end
  local bar = INVENTORY:GetObjectUnderMouse()
  Emit(string.format("%d under %s bar %s", f, FIELD_UNDER or "-", bar and bar:GetName() or "-"))
  if f >= 10 then
    local hammer = Tool("hammer")
    Where("hammer", hammer)
    Where("hammerIcon", INVENTORY:GetToolInfo("hammer").m_icon)
    Emit(string.format("%d flight locked %s moving %s parent %s", f, tostring(INVENTORY:IsToolLocked(hammer)),
      tostring(INVENTORY:IsToolMoving("hammer")), hammer:GetParent() and hammer:GetParent():GetName() or "-"))
  end
end
StartTestLevel()
)LUA";

TEST(InventoryTools, ATakenToolIsAppliedAndFliesBackIntoItsSlotWhereItsIconShows) {
    TempDir dir;
    qfinventory::WriteInventoryFolder(
        dir, {Picture{"hammer.png", 12, 12, kHammer}, Picture{"hammerIcon.png", 12, 12, kHammerIcon},
              Picture{"saw.png", 12, 12, kSaw}, Picture{"sawIcon.png", 12, 12, kSawIcon},
              Picture{"crate.png", 40, 40, 0xFF806040}, Picture{"board.png", 60, 60, 0xFF404040}});
    double slot0X = 0, slot0Y = 0, slot1X = 0, slot1Y = 0;
    SlotOnScreen(0, qfinventory::kAnchorX, qfinventory::kAnchorY, 0, &slot0X, &slot0Y);
    SlotOnScreen(1, qfinventory::kAnchorX, qfinventory::kAnchorY, 0, &slot1X, &slot1Y);
    ASSERT_NEAR(slot0X, 41.0, 1e-6);
    ASSERT_NEAR(slot0Y, 469.0, 1e-6);

    ScriptApp app = InventoryApp(kWorkshop, 21);
    // Over the saw's icon at 5 (on the board), the hammer's icon at 6, a click there at 7,
    // back over the saw's icon at 8, onto the crate at 9, a click there at 10.
    app.input =
        "5 move 31 381\n6 move 41 469\n7 down 1\n7 up 1\n8 move 31 381\n9 move 600 300\n10 down 1\n"
        "11 up 1\n";
    app.shots = {4, 9, 14, 20};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Found tools rest in their slots as their icons; the tools themselves are hidden.
    EXPECT_EQ(run.Pixel(4, 41, 469), kHammerIcon);
    EXPECT_EQ(run.Pixel(4, int(std::lround(slot1X)), int(std::lround(slot1Y))), kSawIcon);

    const std::vector<std::string> under = LinesOf(run, "under");
    const std::vector<std::string> wantUnder = {
        "3 under - bar -",           "4 under - bar -",
        "5 under - bar sawIcon",      // the bar hides the board while no tool is in hand
        "6 under - bar hammerIcon",   //
        "7 under - bar hammerIcon",   // taken: the hammer's icon no longer blocks
        "8 under board bar sawIcon",  // nor does the saw's
        "9 under crate bar -",        //
        "10 under crate bar -",       //
        "11 under crate bar -",
    };
    ASSERT_GE(under.size(), wantUnder.size());
    EXPECT_EQ(std::vector<std::string>(under.begin(), under.begin() + wantUnder.size()), wantUnder);

    // The click on the icon takes the hammer (one layer up); the click on the crate applies
    // it and puts it back (the layer as before). No object is clicked in the plain way.
    std::vector<std::string> events;
    for (const std::string& line : run.lines)
        if (line.find(" On") != std::string::npos || line.find(" in hand ") != std::string::npos ||
            line.find(" put back ") != std::string::npos || line.find("Inventory") != std::string::npos)
            if (line.find("OnObjectMouseEnter") == std::string::npos) events.push_back(line);
    const std::vector<std::string> wantEvents = {
        "2 InventoryOnSceneLoad HasTools=true",
        "7 InventoryOnObjectMouseDown hammerIcon",
        "7 OnSetTool hammer",
        "7 in hand hammer layer 1",
        "9 OnObjectMouseLeave board",
        "10 OnToolApply hammer crate",
        "10 put back hammer layer 0",
    };
    EXPECT_EQ(events, wantEvents);

    // In hand, the hammer follows the mouse (drawn at 640, 340 over the crate).
    EXPECT_EQ(run.Pixel(9, 640, 340), kHammer);
    // It flies from there to the slot in eight frames, locked, in the root frame...
    const qfinventory::Pos start = PosAt(run, 10, "hammer");
    EXPECT_NEAR(start.scrX, 640.0, 1e-3);
    EXPECT_NEAR(start.scrY, 340.0, 1e-3);
    const qfinventory::Pos half = PosAt(run, 14, "hammer");
    EXPECT_NEAR(half.scrX, (640.0 + 45.0) / 2, 1e-3);
    EXPECT_NEAR(half.scrY, (340.0 + 473.0) / 2, 1e-3);
    EXPECT_FALSE(half.hidden);
    EXPECT_EQ(run.Pixel(14, 343, 407), kHammer);
    const qfinventory::Pos arrived = PosAt(run, 18, "hammer");
    EXPECT_NEAR(arrived.scrX, 45.0, 1e-3);
    EXPECT_NEAR(arrived.scrY, 473.0, 1e-3);
    for (int f = 10; f <= 18; ++f)
        EXPECT_EQ(LinesOf(run, "flight")[size_t(f - 10)],
                  std::to_string(f) + " flight locked true moving true parent -");
    // ...and at the end of the flight is hidden behind its icon, on the anchor. Its effector
    // writes its last keys in that same frame; from the timer's next update on the hammer
    // rests in slot 0.
    for (int f = 19; f <= 21; ++f) {
        SCOPED_TRACE(f);
        const qfinventory::Pos rest = PosAt(run, f, "hammer");
        EXPECT_TRUE(rest.hidden);
        EXPECT_FALSE(PosAt(run, f, "hammerIcon").hidden);
        EXPECT_EQ(LinesOf(run, "flight")[size_t(f - 10)],
                  std::to_string(f) + " flight locked false moving false parent anchor");
        if (f == 19) continue;
        EXPECT_NEAR(rest.x, 45.0 - qfinventory::kAnchorX, 1e-3);
        EXPECT_NEAR(rest.y, 473.0 - qfinventory::kAnchorY, 1e-3);
        EXPECT_NEAR(rest.scrX, slot0X, 1e-3);
        EXPECT_NEAR(rest.scrY, slot0Y, 1e-3);
    }
    EXPECT_EQ(run.Pixel(20, 41, 469), kHammerIcon);
    EXPECT_EQ(run.Pixel(20, 343, 407), kBlack);
}

// A hammer with its icon and a saw, found at frame 3; the hammer is taken in hand and the
// saw sent flying home at 4, and a script destroys both tools at 5, as a game does with a
// used-up tool, without telling the inventory.
const char kUsedUp[] = R"LUA(
LOGGED = {OnDestroy = true}
function BuildLevel(level)
  play_field:CreateObject("hammer", CreateAnimationByTextureName("hammer.png"), 500, 60, 1, 0, 1, 1)
  play_field:CreateObject("hammerIcon", CreateAnimationByTextureName("hammerIcon.png"), 540, 60, 1, 0, 1, 1)
  play_field:CreateObject("saw", CreateAnimationByTextureName("saw.png"), 580, 60, 1, 0, 1, 1)
end
At(3, function()
  play_field:OnToolFound("hammer", play_field:GetObject("hammer"), play_field:GetObject("hammerIcon"))
  play_field:OnToolFound("saw", play_field:GetObject("saw"), nil)
end)
During(4, function()
  play_field:SetTool("hammer")
  INVENTORY:MoveToolToFreeSlot("saw", 1.0)
end)
During(5, function()
  Tool("hammer"):Destroy()
  Tool("saw"):Destroy()
end)
local function held(name)
  local info = INVENTORY:GetToolInfo(name)
  return string.format("%s %s %s", name, info.m_tool and info.m_tool:GetName() or "nil",
    info.m_icon and info.m_icon:GetName() or "nil")
end
-- Deleted by frame 6's entity pass: every use of the two entries afterwards.
During(6, function()
  Emit(string.format("%d held %s, %s, tools %d, in hand %s, moving %s", frame, held("hammer"), held("saw"),
    INVENTORY:GetNTools(), play_field:GetTool(), tostring(INVENTORY:IsToolMoving("saw"))))
  INVENTORY:MoveToolToFreeSlot("saw", 0)
  INVENTORY:MoveToolToFreeSlot("hammer", 0.25)
  INVENTORY:SetToolsVisible(false, 0)
  Emit(string.format("%d after %s, %s, moving %s %s", frame, held("hammer"), held("saw"),
    tostring(INVENTORY:IsToolMoving("saw")), tostring(INVENTORY:IsToolMoving("hammer"))))
  ANCHOR_OBJECT:Destroy()
end)
-- Without its anchor the bar's flights still find a place.
During(7, function()
  INVENTORY:MoveToolToFreeSlot("hammer", 0)
  Emit(frame .. " without anchor " .. tostring(INVENTORY:IsToolMoving("hammer")))
end)
-- The level ends with the gone hammer still in hand.
At(8, function() LEVEL:DestroySelf() end)
At(10, function()
  Emit(frame .. " level " .. tostring(Exists("TestLevel")) .. " icon " .. tostring(Exists("hammerIcon")))
end)
StartTestLevel()
)LUA";

TEST(InventoryTools, AToolThatAScriptDestroysIsForgottenAndItsNameStaysHeld) {
    TempDir dir;
    qfinventory::WriteInventoryFolder(
        dir, {Picture{"hammer.png", 12, 12, kHammer}, Picture{"hammerIcon.png", 12, 12, kHammerIcon},
              Picture{"saw.png", 12, 12, kSaw}});
    ScriptApp app = InventoryApp(kUsedUp, 10);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The entries keep their names (and slots) until the scripts remove them; only the
    // pointers to the deleted tools are gone.
    const std::vector<std::string> want = {
        "6 held hammer nil hammerIcon, saw nil nil, tools 2, in hand hammer, moving true",
        "6 after hammer nil hammerIcon, saw nil nil, moving false true",
        "7 without anchor false",
        "9 OnDestroy",
        "10 level false icon false",
    };
    EXPECT_EQ(qflevel::Without(run.lines, "2 InventoryOnSceneLoad"), want);
}

// A button of the inventory, over the scene's top right corner.
const char kButtons[] = R"LUA(
function InventoryHooks.OnSceneLoad(inventory)
  for i, name in ipairs({"Other", "Pause"}) do
    local button = CreateButton("btn", "btn", "btn", name, inventory)
    button:SetXY(800 + 100 * i, 50)
  end
end
function InventoryHooks.OnButtonPress(name)
  Emit(frame .. " pause screen before " .. tostring(Exists("PauseScreen")))
end
At(5, function() Emit("5 after " .. FocusTop() .. " " .. tostring(INVENTORY:IsPaused())) end)
At(8, function() Emit("8 after " .. FocusTop() .. " " .. tostring(INVENTORY:IsPaused())) end)
StartTestLevel()
)LUA";

TEST(InventoryButtons, PauseIsToldToTheScriptFirstThenOpensThePauseScreen) {
    TempDir dir;
    qfinventory::WriteInventoryFolder(dir, {});
    qfapp::WritePng(dir / "btn.png", 40, 40, 0xFFA0A0A0);
    ScriptApp app = InventoryApp(kButtons, 8);
    app.resources =
        "Texture btntex\n{\n filename=btn.png\n}\nSprite btn\n{\n texture=btntex\n rect=0,0,40,40\n"
        " hotspot=20,20\n}\n";
    app.input = "3 move 900 50\n4 down 1\n5 up 1\n6 move 1000 50\n7 down 1\n8 up 1\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = qflevel::Without(run.lines, "2 InventoryOnSceneLoad");
    ASSERT_GE(lines.size(), 6u) << ::testing::PrintToString(run.lines);
    // Whichever edge of the click a button reports, the other button goes to the script
    // alone, and the pause screen comes only after the script heard of "Pause".
    const std::vector<std::string> want = {"InventoryOnButtonPress Other", "pause screen before false",
                                           "after TestLevel false",        "InventoryOnButtonPress Pause",
                                           "pause screen before false",    "after PauseScreen true"};
    std::vector<std::string> seen;
    for (const std::string& line : lines) seen.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(seen, want);
}

}  // namespace
