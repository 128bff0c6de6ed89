// The inventory in a running test level: the level fixture's game folder with an
// inventory script of these tests' own, which puts an invisible anchor into the
// inventory, shows the tools (unless TOOLS_HIDDEN) and logs every call of the program.
//
// Lua side, set by the test's script before StartTestLevel():
//   ANCHOR = {x, y, degrees}                    the anchor in the inventory's frame
//   InventoryHooks.<OnSceneLoad|OnUpdate|OnObjectMouseDown|OnButtonPress>(...)
//   EveryFrame(f)                               after each frame's entity pass
//   During(f, fn)                               fn inside frame f's entity pass (the play
//                                               field's "OnUpdate"), where the game's own
//                                               scripts run
//   Where(label, object)                        "<frame> pos <label> <scr x> <scr y> <x> <y>"
//                                               followed by " hidden" when not visible
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "level_fixture.h"

namespace qfinventory {

using qflevel::LinesOf;
using qflevel::Picture;
using qflevel::TempDir;
using qfscript::RunScript;
using qfscript::ScriptApp;
using qfscript::ScriptRun;

// The inventory's place on the screen, and the anchor every test uses unless it sets one.
constexpr float kInventoryX = -4.0f, kInventoryY = -4.0f;
constexpr float kAnchorX = 300.0f, kAnchorY = 400.0f;

const char kInventoryScript[] = R"LUA(
InventoryHooks = InventoryHooks or {}
local function describe(v)
  if v == nil then return "nil" end
  return v:GetName()
end
function InventoryOnSceneLoad(inventory)
  INVENTORY = inventory
  Emit(frame .. " InventoryOnSceneLoad HasTools=" .. tostring(inventory:HasTools()))
  local a = ANCHOR or {300, 400, 0}
  ANCHOR_OBJECT = inventory:CreateObject("anchor", CreateAnimationByTextureName("part.png"), a[1], a[2], 1, a[3], 1, 1)
  ANCHOR_OBJECT:SetVisible(false)
  inventory:SetToolsAnchor(ANCHOR_OBJECT)
  inventory:SetToolsVisible(not TOOLS_HIDDEN, 0)
  if InventoryHooks.OnSceneLoad then InventoryHooks.OnSceneLoad(inventory) end
end
function InventoryOnUpdate(dt)
  if InventoryHooks.OnUpdate then InventoryHooks.OnUpdate(dt) end
end
function InventoryOnObjectMouseDown(object)
  Emit(frame .. " InventoryOnObjectMouseDown " .. describe(object))
  if InventoryHooks.OnObjectMouseDown then InventoryHooks.OnObjectMouseDown(object) end
end
function InventoryOnButtonPress(name)
  Emit(frame .. " InventoryOnButtonPress " .. name)
  if InventoryHooks.OnButtonPress then InventoryHooks.OnButtonPress(name) end
end
)LUA";

// Run after the level fixture's start text, before the test's own.
const char kHelpers[] = R"LUA(
InventoryHooks = {}
local frameSteps = OnFrame
function OnFrame(f)
  -- A failing step is reported and the frames still count.
  if EveryFrame then
    local ok, message = pcall(EveryFrame, f)
    if not ok then Emit("console: " .. tostring(message)) end
  end
  frameSteps(f)
end
function Where(label, object)
  Emit(string.format("%d pos %s %.3f %.3f %.3f %.3f%s", frame, label, object:GetScrX(), object:GetScrY(),
    object:GetX(), object:GetY(), object:IsVisible() and "" or " hidden"))
end
DURING = {}
function During(f, fn) DURING[f] = fn end
function LevelHooks.OnUpdate(self, dt)
  if DURING[frame] then DURING[frame]() end
end
function Tool(name) return INVENTORY:GetToolInfo(name).m_tool end
)LUA";

inline void WriteInventoryFolder(const TempDir& dir, const std::vector<Picture>& pictures) {
    qflevel::WriteLevelFolder(dir, pictures);
    qfapp::WriteAll(dir / "data/Scripts/screens/inventory.lua", kInventoryScript);
}

inline ScriptApp InventoryApp(const std::string& script, int frames, const std::string& dt = "0.0625") {
    return qflevel::LevelApp(std::string(kHelpers) + script, frames, dt);
}

// Where slot i stands on the screen: the point (45, 473) of the anchor's parent frame
// seen from the anchor, turned by i steps and by the anchor's angle. -1: the anchor.
inline void SlotOnScreen(int i, float ax, float ay, float degrees, double* x, double* y) {
    const double turn = double(degrees) * 3.14159265358979 / 180.0;
    double vx = 0.0, vy = 0.0;
    if (i >= 0) {
        const double a = double(i) * 0.33549598;
        const double ux = 45.0 - ax, uy = 473.0 - ay;
        vx = ux * std::cos(a) - uy * std::sin(a);
        vy = ux * std::sin(a) + uy * std::cos(a);
    }
    *x = kInventoryX + ax + vx * std::cos(turn) - vy * std::sin(turn);
    *y = kInventoryY + ay + vx * std::sin(turn) + vy * std::cos(turn);
}

struct Pos {
    double scrX = 0, scrY = 0, x = 0, y = 0;
    bool hidden = false;
    bool found = false;
};

// What "Where" said of the label in that frame.
inline Pos PosAt(const ScriptRun& run, int frame, const std::string& label) {
    const std::string prefix = std::to_string(frame) + " pos " + label + " ";
    Pos p;
    for (const std::string& line : run.lines) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        char rest[16] = "";
        if (std::sscanf(line.c_str() + prefix.size(), "%lf %lf %lf %lf %15s", &p.scrX, &p.scrY, &p.x, &p.y, rest) >=
            4) {
            p.found = true;
            p.hidden = std::string(rest) == "hidden";
        }
    }
    return p;
}

}  // namespace qfinventory
