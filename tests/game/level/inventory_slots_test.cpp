// The inventory's slots in a running test level: found tools rest on the circle of twelve
// slots around the anchor (also a turned one) as the picture shows them, a thirteenth
// rests on the anchor itself, removing a tool moves the later ones down at once, and what
// the scripts ask of the inventory about its tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace {

using namespace qfinventory;

// A distinct opaque colour for tool i.
uint32_t ToolColor(int i) { return 0xFF000000u | uint32_t(40 + 15 * i) << 16 | uint32_t(250 - 15 * i) << 8 | 0x80u; }

std::vector<Picture> ToolPictures(int n) {
    std::vector<Picture> pictures;
    for (int i = 1; i <= n; ++i) pictures.push_back(Picture{"tool" + std::to_string(i) + ".png", 12, 12, ToolColor(i)});
    return pictures;
}

// Tools "tool1".."toolN" in the play field, in a row along the top.
const char kTools[] = R"LUA(
function BuildLevel(level)
  for i = 1, N_TOOLS do
    play_field:CreateObject("tool" .. i, CreateAnimationByTextureName("tool" .. i .. ".png"), 20 + 30 * i, 40, 1, 0, 1, 1)
  end
end
function FindTools(from, to)
  for i = from, to do
    local name = "tool" .. i
    play_field:OnToolFound(name, play_field:GetObject(name), nil)
  end
end
function WhereAll()
  for i = 1, N_TOOLS do Where("tool" .. i, play_field:GetObject("tool" .. i)) end
end
)LUA";

struct AnchorCase {
    float x, y, degrees;
};

TEST(InventorySlots, FoundToolsRestOnTheCircleAroundTheAnchorAsDrawn) {
    // Thirteen tools: twelve slots, then the anchor's own place.
    for (const AnchorCase& anchor : {AnchorCase{300, 400, 0}, AnchorCase{320, 380, 30}}) {
        SCOPED_TRACE("anchor at " + std::to_string(anchor.x) + ", " + std::to_string(anchor.y) + " turned by " +
                     std::to_string(anchor.degrees));
        TempDir dir;
        qfinventory::WriteInventoryFolder(dir, ToolPictures(13));
        char setup[96];
        std::snprintf(setup, sizeof setup, "N_TOOLS = 13\nANCHOR = {%g, %g, %g}\n", anchor.x, anchor.y, anchor.degrees);
        ScriptApp app = InventoryApp(std::string(setup) + kTools + R"LUA(
At(3, function() FindTools(1, 13) end)
At(4, function()
  WhereAll()
  Emit("4 tools " .. INVENTORY:GetNTools() .. " locked " .. tostring(INVENTORY:IsToolLocked(Tool("tool1"))))
end)
StartTestLevel()
)LUA",
                                     4);
        app.shots = {4};
        ScriptRun run = RunScript(dir, app);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(qfinventory::LinesOf(run, "tools"), std::vector<std::string>{"4 tools 13 locked false"});

        for (int i = 1; i <= 13; ++i) {
            SCOPED_TRACE("tool" + std::to_string(i));
            double x = 0, y = 0;
            SlotOnScreen(i <= 12 ? i - 1 : -1, anchor.x, anchor.y, anchor.degrees, &x, &y);
            const qfinventory::Pos p = PosAt(run, 4, "tool" + std::to_string(i));
            ASSERT_TRUE(p.found);
            EXPECT_NEAR(p.scrX, x, 0.01);
            EXPECT_NEAR(p.scrY, y, 0.01);
            EXPECT_FALSE(p.hidden);
            // Drawn there, in its own colour.
            EXPECT_EQ(run.Pixel(4, int(std::lround(x)), int(std::lround(y))), ToolColor(i));
        }
        // Slot 1 is slot 0 turned by 0.33549598 rad about the anchor, in the anchor's frame.
        const qfinventory::Pos first = PosAt(run, 4, "tool1"), second = PosAt(run, 4, "tool2");
        const double a = 0.33549598;
        EXPECT_NEAR(first.x, 45.0 - anchor.x, 0.001);
        EXPECT_NEAR(first.y, 473.0 - anchor.y, 0.001);
        EXPECT_NEAR(second.x, first.x * std::cos(a) - first.y * std::sin(a), 0.001);
        EXPECT_NEAR(second.y, first.x * std::sin(a) + first.y * std::cos(a), 0.001);
        // The row along the top is empty now.
        EXPECT_EQ(run.Pixel(4, 50, 40), 0xFF000000u);
    }
}

TEST(InventorySlots, RemovingAToolMovesTheLaterOnesDownAtOnce) {
    TempDir dir;
    qfinventory::WriteInventoryFolder(dir, ToolPictures(6));
    // Five tools in slots 0 to 4; the one in slot 2 goes; a sixth takes the free slot 4.
    ScriptApp app = InventoryApp(std::string("N_TOOLS = 6\n") + kTools + R"LUA(
At(3, function() FindTools(1, 5) end)
At(4, function()
  INVENTORY:RemoveTool("tool3")
  WhereAll()
  Emit(string.format("4 tools %d tool3 %s", INVENTORY:GetNTools(), tostring(INVENTORY:IsTool("tool3"))))
end)
At(5, function()
  FindTools(6, 6)
  WhereAll()
end)
StartTestLevel()
)LUA",
                                 5);
    app.shots = {5};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfinventory::LinesOf(run, "tools"), std::vector<std::string>{"4 tools 4 tool3 false"});

    // In the frame of the removal: tools 4 and 5 one slot down, the removed one left where
    // it was, shown.
    const int slotAfterRemoval[] = {0, 0, 1, 2, 2, 3};
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("tool" + std::to_string(i));
        double x = 0, y = 0;
        SlotOnScreen(slotAfterRemoval[i], qfinventory::kAnchorX, qfinventory::kAnchorY, 0, &x, &y);
        const qfinventory::Pos p = PosAt(run, 4, "tool" + std::to_string(i));
        EXPECT_NEAR(p.scrX, x, 0.01);
        EXPECT_NEAR(p.scrY, y, 0.01);
        EXPECT_FALSE(p.hidden);
    }
    double x = 0, y = 0;
    SlotOnScreen(4, qfinventory::kAnchorX, qfinventory::kAnchorY, 0, &x, &y);
    const qfinventory::Pos sixth = PosAt(run, 5, "tool6");
    EXPECT_NEAR(sixth.scrX, x, 0.01);
    EXPECT_NEAR(sixth.scrY, y, 0.01);
    EXPECT_EQ(run.Pixel(5, int(std::lround(x)), int(std::lround(y))), ToolColor(6));
    // Slot 3 shows tool 5, which was in slot 4.
    SlotOnScreen(3, qfinventory::kAnchorX, qfinventory::kAnchorY, 0, &x, &y);
    EXPECT_EQ(run.Pixel(5, int(std::lround(x)), int(std::lround(y))), ToolColor(5));
}

// The answers a script gets: a hammer with an icon, a saw without one, and a crate that is
// no tool. "ghost" is asked for but was never added.
TEST(InventoryRecords, WhatTheScriptsAreToldAboutTheTools) {
    TempDir dir;
    qfinventory::WriteInventoryFolder(dir, {Picture{"tool.png", 12, 12, 0xFFFF0000}});
    ScriptApp app = InventoryApp(R"LUA(
function BuildLevel(level)
  for _, name in ipairs({"hammer", "hammerIcon", "saw", "crate"}) do
    play_field:CreateObject(name, CreateAnimationByTextureName("tool.png"), 500, 100, 1, 0, 1, 1)
  end
end
local function ask(what, value) Emit(frame .. " " .. what .. " = " .. tostring(value)) end
At(3, function()
  local hammer, icon, saw, crate = play_field:GetObject("hammer"), play_field:GetObject("hammerIcon"),
    play_field:GetObject("saw"), play_field:GetObject("crate")
  ask("new HasTools", INVENTORY:HasTools())
  play_field:OnToolFound("hammer", hammer, icon)
  play_field:OnToolFound("saw", saw, saw)
  ask("HasTools", INVENTORY:HasTools())
  ask("GetNTools", INVENTORY:GetNTools())
  ask("IsTool hammer", INVENTORY:IsTool("hammer"))
  ask("IsTool crate", INVENTORY:IsTool("crate"))
  ask("IsTool of the hammer", INVENTORY:IsTool(hammer))
  ask("IsTool of its icon", INVENTORY:IsTool(icon))
  ask("IsTool of the crate", INVENTORY:IsTool(crate))
  ask("IsTool of nil", INVENTORY:IsTool(nil))
  ask("GetToolName of the icon", INVENTORY:GetToolName(icon))
  ask("GetToolName of the saw", INVENTORY:GetToolName(saw))
  ask("GetToolName of the crate", "'" .. INVENTORY:GetToolName(crate) .. "'")
  ask("hammer's m_tool", INVENTORY:GetToolInfo("hammer").m_tool:GetName())
  ask("hammer's m_icon", INVENTORY:GetToolInfo("hammer").m_icon:GetName())
  ask("icon shown, hammer shown", tostring(icon:IsVisible()) .. ", " .. tostring(hammer:IsVisible()))
  ask("saw shown", saw:IsVisible())
  ask("IsToolMoving hammer", INVENTORY:IsToolMoving("hammer"))
  ask("IsToolLocked hammer", INVENTORY:IsToolLocked(hammer))
  ask("field has the hammer", play_field:HasObject("hammer"))
  ask("hammer's parent", hammer:GetParent():GetName())
  ask("inventory has the hammer and its icon", INVENTORY:HasObject("hammer") and INVENTORY:HasObject("hammerIcon"))
  ask("ghost's m_tool", INVENTORY:GetToolInfo("ghost").m_tool)
  ask("GetNTools with the ghost", INVENTORY:GetNTools())
  -- The record is the inventory's own entry.
  INVENTORY:GetToolInfo("hammer").m_icon = nil
  ask("IsTool of the icon let go", INVENTORY:IsTool(icon))
end)
StartTestLevel()
)LUA",
                                 3);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 InventoryOnSceneLoad HasTools=true",
        "3 new HasTools = true",
        "3 HasTools = false",
        "3 GetNTools = 2",
        "3 IsTool hammer = true",
        "3 IsTool crate = false",
        "3 IsTool of the hammer = true",
        "3 IsTool of its icon = true",
        "3 IsTool of the crate = false",
        "3 IsTool of nil = false",
        "3 GetToolName of the icon = hammer",
        "3 GetToolName of the saw = saw",
        "3 GetToolName of the crate = ''",
        "3 hammer's m_tool = hammer",
        "3 hammer's m_icon = hammerIcon",
        "3 icon shown, hammer shown = true, false",
        "3 saw shown = true",
        "3 IsToolMoving hammer = false",
        "3 IsToolLocked hammer = false",
        "3 field has the hammer = true",
        "3 hammer's parent = anchor",
        "3 inventory has the hammer and its icon = true",
        "3 ghost's m_tool = nil",
        "3 GetNTools with the ghost = 3",
        "3 IsTool of the icon let go = false",
    };
    EXPECT_EQ(run.lines, want);
}

}  // namespace

// A record a script keeps from GetToolInfo is the entry itself while its tool is held
// (writes reach the inventory, a tool found again under the name reaches the record) and
// stays the script's after the tool is removed and after the level has gone; an object
// deleted meanwhile reads as nil there.
TEST(InventoryRecords, ARecordAScriptKeepsOutlivesItsEntry) {
    TempDir dir;
    qfinventory::WriteInventoryFolder(dir, {Picture{"tool.png", 12, 12, 0xFFFF0000}});
    ScriptApp app = InventoryApp(R"LUA(
function BuildLevel(level)
  for _, name in ipairs({"hammer", "hammerIcon", "hammerIcon2", "saw", "sawIcon", "crate"}) do
    play_field:CreateObject(name, CreateAnimationByTextureName("tool.png"), 500, 100, 1, 0, 1, 1)
  end
end
local function get(name) return play_field:GetObject(name) end
local function ask(what, value) Emit(frame .. " " .. what .. " = " .. tostring(value)) end
local function show(what, r)
  ask(what, (r.m_tool and r.m_tool:GetName() or "nil") .. " " .. (r.m_icon and r.m_icon:GetName() or "nil"))
end
At(3, function()
  play_field:OnToolFound("hammer", get("hammer"), get("hammerIcon"))
  play_field:OnToolFound("saw", get("saw"), nil)
  HAMMER = INVENTORY:GetToolInfo("hammer")
  SAW = INVENTORY:GetToolInfo("saw")
  HAMMER.m_icon = get("hammerIcon2")
  ask("tool of hammerIcon2", INVENTORY:GetToolName(get("hammerIcon2")))
  play_field:OnToolFound("saw", get("saw"), get("sawIcon"))
  show("saw kept", SAW)
  INVENTORY:RemoveTool("hammer")
  collectgarbage()
  show("hammer kept", HAMMER)
  HAMMER.m_tool = get("crate")
  show("hammer written", HAMMER)
  ask("tools", INVENTORY:GetNTools())
  ask("IsTool of the crate", INVENTORY:IsTool(get("crate")))
  show("hammer asked again", INVENTORY:GetToolInfo("hammer"))
  INVENTORY:RemoveTool("hammer")
  play_field:DeleteObject("crate")
end)
At(4, function() show("hammer without the crate", HAMMER) end)
At(5, function() LEVEL:DestroySelf() end)
At(7, function()
  ask("level", Exists("TestLevel"))
  collectgarbage()
  show("saw after the level", SAW)
  show("hammer after the level", HAMMER)
end)
StartTestLevel()
)LUA",
                                 7);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "2 InventoryOnSceneLoad HasTools=true",
        "3 tool of hammerIcon2 = hammer",
        "3 saw kept = saw sawIcon",
        "3 hammer kept = hammer hammerIcon2",
        "3 hammer written = crate hammerIcon2",
        "3 tools = 1",
        "3 IsTool of the crate = false",
        "3 hammer asked again = nil nil",
        "4 hammer without the crate = nil hammerIcon2",
        "7 level = false",
        "7 saw after the level = nil nil",
        "7 hammer after the level = nil nil",
    };
    EXPECT_EQ(run.lines, want);
}
