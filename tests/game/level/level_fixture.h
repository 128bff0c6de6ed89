// A test level in the running application (headless, real renderer): a game folder with
// the panel's and the inventory's scripts of the tests' own, a level script whose level
// object logs the arguments of the events the test asks for, and pictures for the scene
// objects. The level is started through "StartLevelLoading" (no background, time 0), so it
// is made in frame 2 and frame 3 is the first frame that updates it.
//
// Lua side, set by the test's own script (it runs before the level script):
//   LOGGED = {OnObjectMouseDown = true, ...}   events written as "<frame> <event> <args>"
//   BuildLevel(level)                            makes the tasks and objects ("play_field",
//                                                "LEVEL" the level screen)
//   LevelHooks.<event> = function(self, ...)     the level's own rules, after the log line
// Objects are written by their name, vectors as "(x,y)", numbers with %g, nil as "nil".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app_child.h"
#include "kit/entities/particle_file_fixture.h"
#include "png_files.h"
#include "script_app.h"
#include "src/Base/Factory.h"

namespace qflevel {

using qfapp::TempDir;
using qfapp::TestApp;
using qfscript::Emit;
using qfscript::RunScript;
using qfscript::ScriptApp;
using qfscript::ScriptRun;

// Every part the panel looks up, made by the panel script; a small opaque picture each,
// lined up along the bottom edge so none covers the scene above y 700.
const char kPanelScript[] = R"LUA(
PANEL_PARTS = {"background", "background_comics", "Shadow", "drop_curtain", "cornice", "left", "right",
  "button_l_inventory", "button_l_hint", "button_l_skip", "button_r", "button_down_l", "button_down_r",
  "button_help", "timer_back1", "timer_back2", "timer_filled", "hint", "hint_mouse_over", "hint_mouse_pressed",
  "skip", "skip_mouse_over", "skip_mouse_pressed"}
function PanelOnSceneLoad(panel)
  PANEL = panel
  for i, name in ipairs(PANEL_PARTS) do
    local part = panel:CreateObject(name, CreateAnimationByTextureName("part.png"), 20 * i, 760, 1, 0, 1, 1)
    if PanelPartMade then PanelPartMade(part) end
  end
  if PanelBuilt then PanelBuilt(panel) end
end
function PanelOnUpdate(dt) end
function PanelOnObjectMouseEnter(part) end
function PanelOnObjectMouseLeave(part) end
function PanelOnObjectMouseDown(part) end
function PanelOnObjectMouseUp(part) end
function PanelOnModeChanged(panel) end
function StartIngameMenu() end
)LUA";

const char kInventoryScript[] = R"LUA(
function InventoryOnSceneLoad(inventory)
  INVENTORY = inventory
  if InventoryBuilt then InventoryBuilt(inventory) end
end
function InventoryOnUpdate(dt) end
function InventoryOnObjectMouseDown(object) end
function InventoryOnButtonPress(name) end
)LUA";

const char kLevelScript[] = R"LUA(
local function describe(v)
  if v == nil then return "nil" end
  local t = type(v)
  if t == "number" then return string.format("%g", v) end
  if t == "userdata" then
    local ok, name = pcall(function() return v:GetName() end)
    if ok and type(name) == "string" then return name end
    local okx, x = pcall(function() return v.x end)
    if okx and type(x) == "number" then return string.format("(%g,%g)", v.x, v.y) end
  end
  return tostring(v)
end
local TestLevelClass = {}
TestLevelClass.__index = TestLevelClass
local events = {"OnLoaded", "OnDestroy", "OnButtonPress", "OnLastItemFound", "OnObjectReachPanel",
  "OnAllItemsFound", "OnClose", "OnUpdate", "OnMouseMove", "OnObjectMouseLeave", "OnObjectMouseEnter",
  "OnToolApply", "OnObjectMouseDown", "OnObjectMouseUp", "OnObjectFound", "OnToolFound", "OnSetTool"}
for _, event in ipairs(events) do
  TestLevelClass[event] = function(self, ...)
    if LOGGED and LOGGED[event] then
      local parts = {tostring(frame), event}
      for i = 1, select("#", ...) do parts[#parts + 1] = describe((select(i, ...))) end
      Emit(table.concat(parts, " "))
    end
    if LevelHooks and LevelHooks[event] then LevelHooks[event](self, ...) end
  end
end
function TestLevel(name)
  LEVEL = play_field:GetLevelScreen()
  local level = setmetatable({name = name}, TestLevelClass)
  if BuildLevel then BuildLevel(level) end
  return level
end
)LUA";

// Run first by the test's script: the game's global hooks and the start of the level.
const char kLevelStart[] = R"LUA(
function DestroyCurrentLevel() if LevelEnding then LevelEnding() end end
function GetHintZ(target) return 5 end
function GetAdditionalHintObjects() return HINT_EXTRA or {} end
LevelHooks = LevelHooks or {}
function StartTestLevel()
  LOADER = StartLevelLoading("TestLevel", "data/Levels/test.lua", true, "", 0, 1)
end
)LUA";

// A picture of w x h pixels, opaque (argb) but for a transparent rectangle.
struct Picture {
    std::string file;
    int w = 40, h = 40;
    uint32_t argb = 0xFFFFFFFF;
    int holeX = 0, holeY = 0, holeW = 0, holeH = 0;
};

inline void WritePicture(const TempDir& dir, const Picture& p) {
    std::vector<uint32_t> px(size_t(p.w) * size_t(p.h), p.argb);
    for (int y = p.holeY; y < p.holeY + p.holeH && y < p.h; ++y)
        for (int x = p.holeX; x < p.holeX + p.holeW && x < p.w; ++x) px[size_t(y) * size_t(p.w) + size_t(x)] = 0;
    qfsupport::WritePngFile(dir / p.file, p.w, p.h, px);
    qf::InvalidateDirectoryCache();
}

// The game folder: the scripts, an empty "GameInit.lua" (the game manager runs it), the
// panel's picture and the test's own pictures.
inline void WriteLevelFolder(const TempDir& dir, const std::vector<Picture>& pictures) {
    qfapp::PrepareGameFolder(dir);
    qfapp::WriteAll(dir / "data/Scripts/GameInit.lua", "-- nothing\n");
    qfapp::WriteAll(dir / "data/Scripts/screens/panel.lua", kPanelScript);
    qfapp::WriteAll(dir / "data/Scripts/screens/inventory.lua", kInventoryScript);
    qfapp::WriteAll(dir / "data/Levels/test.lua", kLevelScript);
    qfapp::WritePng(dir / "part.png", 8, 8, 0xFF808080);
    for (const Picture& p : pictures) WritePicture(dir, p);
}

// The level's factory and the texts of the tests' task keys.
inline void InstallFactory(TestApp& app) {
    app.SetFactory(new Tessel::CFactory());
    CLocalization& table = CLocalization::Instance();
    const char* const texts[][2] = {{"coin", "Coin"}, {"coins", "Coins"}, {"key", "Key"},
                                    {"vase", "Vase"}, {"vases", "Vases"}, {"BACK", "Back"}};
    for (const auto& t : texts) table.SetString(t[0], t[1]);
}

// The application with the level's factory; the script is kLevelStart followed by the
// test's own text, which calls StartTestLevel() when it is ready.
inline ScriptApp LevelApp(const std::string& script, int frames, const std::string& dt = "0.05") {
    ScriptApp app;
    app.frames = frames;
    app.dt = dt;
    app.setup = &InstallFactory;
    app.script = std::string(kLevelStart) + script;
    return app;
}

// A test with the game folder of its own, "square.png" (40 x 40, white) its one picture.
class SquareLevel : public ::testing::Test {
protected:
    void SetUp() override { WriteLevelFolder(dir, {Picture{"square.png"}}); }
    TempDir dir;
};

// The trail of a found object's flight: its particle file, and the resource script's
// sprite it draws with.
const char kTrailResources[] =
    "Texture trail\n{\n filename=trail.png\n}\n"
    "Sprite ZoneHighlightParticle\n{\n texture=trail\n rect=0,0,4,4\n hotspot=2,2\n}\n";

inline void WriteTrail(const TempDir& dir) {
    qfapp::WritePng(dir / "trail.png", 4, 4, 0xFFFFFFFF);
    qfapp::WriteAll(dir / "data/ParticleSystem/ObjectMoveTail.psi", qfparticles::PsiBytes(qfparticles::PsiSettings()));
}

// For the real program's "GameInit.lua": the frame counter and "At" of the in-process
// runs, with "Emit" printing its line.
inline std::string ProgramFrames() {
    return std::string(qfscript::kScriptPrelude) + "function Emit(line) print(line) io.stdout:flush() end\n";
}

// The colour (0xRRGGBB) at (x, y) of a 1024 x 768 picture the program wrote, 0xDEADBEEF
// when there is none.
inline uint32_t ShotPixel(const std::string& path, int x, int y) {
    int w = 0, h = 0;
    const std::vector<uint32_t> px = qfsupport::ReadPng(path, w, h);
    return w == 1024 && h == 768 ? px[size_t(y) * 1024 + size_t(x)] & 0x00FFFFFF : 0xDEADBEEF;
}

// The lines that start with "<frame> <word>" (any frame).
inline std::vector<std::string> LinesOf(const ScriptRun& run, const std::string& word) {
    std::vector<std::string> kept;
    for (const std::string& line : run.lines) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, word.size(), word) == 0 &&
            (line.size() == space + 1 + word.size() || line[space + 1 + word.size()] == ' '))
            kept.push_back(line);
    }
    return kept;
}

// The lines of a run that are not console lines the test did not ask for.
inline std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) != 0) kept.push_back(line);
    return kept;
}

}  // namespace qflevel
