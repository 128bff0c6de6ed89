// The panel in a running application: a game folder with a panel script of the tests'
// own ("data/Scripts/screens/panel.lua"), which makes the 23 named parts from solid
// pictures and reports every panel event through "Emit" as "<frame> <event> <part>", the
// two task fonts and the test's texts. The script global "panel" is the panel.
//
// Parts (screen position of the picture's centre, size; the panel stands at 0, 0):
//   background        (512, 797) 1024 x 48, lowered; mode 1 slides it up to 720
//   background_comics (512, 720) 1024 x 48, invisible
//   Shadow (512, 690) 1024 x 8;  drop_curtain (512, 680) 200 x 20;  cornice (512, 775) 1024 x 10
//   left (100, 600) 60 x 40;  button_l_inventory (200, 600), button_l_hint (260, 600),
//   button_l_skip (320, 600), each 40 x 40;  button_down_l (100, 560) 40 x 20
//   button_r (760, 600) 40 x 40;  right (900, 600) 60 x 40;  button_down_r (900, 560) 40 x 20
//   button_help (512, 560) 30 x 30
//   timer_back1, timer_filled 36 x 36 at (0, 0) of the button they are attached to
//   timer_back2 (512, 400) 32 x 64: its top half red, its bottom half green
//   hint, hint_mouse_over, hint_mouse_pressed (600/630/660, 450), skip, skip_mouse_over,
//   skip_mouse_pressed (600/630/660, 490), each 20 x 20
// Fonts: in "items.fnt" every printable character is an 8 x 16 block 10 wide, the blank 6
// wide; "items_active.fnt" has 12 x 16 blocks 14 wide. Both are 16 high; a text entity
// draws its line centred on its y.
#pragma once

#include <luabind/luabind.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Saving/Player.h"
#include "engine/Entities/SpriteEntity.h"
#include "game_object_fixture.h"
#include "level_fixture.h"
#include "png_files.h"
#include "script_app.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Screens/Level/Panel.h"

namespace qfpanel {

using qfscript::ScriptApp;
using qfscript::ScriptRun;
using qfscript::TempDir;

const uint32_t kBlack = 0xFF000000u;
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kGrey = 0xFF808080u;

struct SPart {
    const char* name;
    float x, y, z;
    int w, h;
    uint32_t color;
};

// Colours keep their parts apart in pictures.
inline const std::vector<SPart>& Parts() {
    static const std::vector<SPart> parts = {
        {"background", 512, 797, 0, 1024, 48, 0xFF202060u},
        {"background_comics", 512, 720, 0.5f, 1024, 48, 0xFF602020u},
        {"Shadow", 512, 690, 0.2f, 1024, 8, 0xFF101010u},
        {"drop_curtain", 512, 680, 2, 200, 20, 0xFF404000u},
        {"cornice", 512, 775, 5, 1024, 10, 0xFF303030u},
        {"left", 100, 600, 1, 60, 40, 0xFF0000A0u},
        {"button_l_inventory", 200, 600, 2, 40, 40, 0xFF00A0A0u},
        {"button_l_hint", 260, 600, 2, 40, 40, 0xFFA000A0u},
        {"button_l_skip", 320, 600, 2, 40, 40, 0xFFA0A000u},
        {"button_down_l", 100, 560, 2, 40, 20, 0xFF0060C0u},
        {"button_r", 760, 600, 2, 40, 40, 0xFFC06000u},
        {"right", 900, 600, 1, 60, 40, 0xFF00A000u},
        {"button_down_r", 900, 560, 2, 40, 20, 0xFF6000C0u},
        {"button_help", 512, 560, 2, 30, 30, 0xFFC0C0C0u},
        {"timer_back1", 0, 0, 0, 36, 36, 0xFF505050u},
        {"timer_back2", 512, 400, 0, 32, 64, 0u},  // two colours, see WriteGameFolder
        {"timer_filled", 0, 0, 0, 36, 36, 0xFFFFFFFFu},
        {"hint", 600, 450, 3, 20, 20, 0xFF00C000u},
        {"hint_mouse_over", 630, 450, 3, 20, 20, 0xFF00C040u},
        {"hint_mouse_pressed", 660, 450, 3, 20, 20, 0xFF00C080u},
        {"skip", 600, 490, 3, 20, 20, 0xFFC00000u},
        {"skip_mouse_over", 630, 490, 3, 20, 20, 0xFFC00040u},
        {"skip_mouse_pressed", 660, 490, 3, 20, 20, 0xFFC00080u},
    };
    return parts;
}

inline const SPart& PartNamed(const std::string& name) {
    for (const SPart& p : Parts())
        if (name == p.name) return p;
    static const SPart none = {"", 0, 0, 0, 0, 0, 0};
    return none;
}

inline std::string FontText(int glyphWidth) {
    std::string text = "[HGEFONT]\nBitmap=sheet.png\n";
    char line[64];
    for (int code = 0x21; code < 0x7F; ++code) {
        std::snprintf(line, sizeof line, "Char=%X,0,0,%d,16,0,2\n", code, glyphWidth);
        text += line;
    }
    text += "Char=20,32,0,4,16,0,2\n";
    return text;
}

// The panel script: the parts, in the order above, and every event reported.
inline std::string PanelScript() {
    std::string parts;
    char line[160];
    for (const SPart& p : Parts()) {
        std::snprintf(line, sizeof line, "  {'%s', %g, %g, %g},\n", p.name, p.x, p.y, p.z);
        parts += line;
    }
    return "PANEL_PARTS = {\n" + parts + R"LUA(}
-- Numbers as the tests compare them (floats to six digits).
function fmt(x) return string.format("%g", x) end
function PanelOnSceneLoad(p)
  PANEL = p
  Emit(frame .. " PanelOnSceneLoad " .. tostring(p:GetMode()))
  for _, d in ipairs(PANEL_PARTS) do
    p:CreateObject(d[1], CreateAnimationByTextureName("data/Pictures/" .. d[1] .. ".png"), d[2], d[3], d[4], 0, 1, 1)
  end
  p:GetObject("background_comics"):SetVisible(false)
end
function PanelOnUpdate(dt) if LOG_PANEL_UPDATES then Emit(frame .. " PanelOnUpdate " .. dt) end end
function PanelOnObjectMouseEnter(part) Emit(frame .. " enter " .. part:GetName()) end
function PanelOnObjectMouseLeave(part) Emit(frame .. " leave " .. part:GetName()) end
function PanelOnObjectMouseDown(part)
  Emit(frame .. " down " .. part:GetName())
  if PanelPartDown then PanelPartDown(part) end
end
function PanelOnObjectMouseUp(part) Emit(frame .. " up " .. part:GetName()) end
function PanelOnModeChanged(p) Emit(frame .. " modechanged " .. p:GetMode()) end
function StartIngameMenu() Emit(frame .. " StartIngameMenu") end
)LUA";
}

// The panel's pictures, its script and the two fonts below root (ending in '/').
inline void WritePanelFiles(const std::string& root) {
    for (const SPart& p : Parts()) {
        const std::string path = root + "data/Pictures/" + p.name + ".png";
        if (std::string(p.name) == "timer_back2") {
            std::vector<uint32_t> px(size_t(p.w) * size_t(p.h), kGreen);
            for (size_t i = 0; i < px.size() / 2; ++i) px[i] = kRed;
            qfapp::WriteAll(path, "");  // makes the folder
            qfsupport::WritePngFile(path, p.w, p.h, px);
        } else {
            qfapp::WritePng(path, p.w, p.h, p.color);
        }
    }
    qfapp::WritePng(root + "data/Pictures/backdrop.png", 1024, 768, kGrey);
    qfapp::WriteAll(root + "data/Scripts/screens/panel.lua", PanelScript());
    qfapp::WriteAll(root + "data/FontUnicode/items.fnt", FontText(8));
    qfapp::WriteAll(root + "data/FontUnicode/items_active.fnt", FontText(12));
    std::vector<uint32_t> sheet(64 * 16, 0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) sheet[size_t(y) * 64 + size_t(x)] = 0xFFFFFFFFu;
    qfsupport::WritePngFile(root + "data/FontUnicode/sheet.png", 64, 16, sheet);
    qf::InvalidateDirectoryCache();
}

inline void WriteGameFolder(const TempDir& dir) {
    qfapp::PrepareGameFolder(dir);
    qfapp::WriteAll(dir / "data/Scripts/GameInit.lua", "-- nothing to start\n");
    WritePanelFiles(dir.path());
}

// The panel "NewPanel" made last (the entity manager owns it).
inline CPanel*& LastPanel() {
    static CPanel* panel = nullptr;
    return panel;
}

// A panel without a level: what the panel does by itself (its timer, modes and parts).
inline CPanel* NewPanel() { return LastPanel() = new CPanel(nullptr); }

inline std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Where the parts that modes move stand, what is shown, and what the mode switched:
//   x of the sides | y of the lowered group | the comics' opacity | parts: v visible, i made
//   invisible, h hidden | the task texts shown, the mini-game, the delay, the parts the
//   pick skips | the cornice picture's hot spot y
inline std::string Layout(CPanel& panel) {
    std::string out;
    for (const char* name : {"left", "button_l_hint", "button_down_l", "button_r", "right", "button_down_r"})
        out += (out.empty() ? "" : " ") + Num(panel.GetObject(name)->GetX());
    out += " |";
    for (const char* name : {"background_comics", "Shadow", "drop_curtain", "background"})
        out += " " + Num(panel.GetObject(name)->GetY());
    out += " | " + Num(panel.GetObject("background_comics")->GetOpacity()) + " |";
    for (const char* name : {"background", "background_comics", "drop_curtain", "cornice", "button_l_inventory",
                             "button_l_hint", "button_l_skip", "button_down_l", "button_down_r", "button_help"}) {
        Tessel::CGameObjectBase* part = panel.GetObject(name);
        out += part->IsHidden() ? " h" : part->IsVisible() ? " v" : " i";
    }
    out += std::string(" | ") + (panel.AreTaskTextsVisible() ? "texts" : "notexts") +
           (panel.IsInMiniGame() ? " minigame" : "") + " " + Num(panel.GetDelayTimer()) + " skips";
    for (const char* name : {"button_l_hint", "button_l_inventory", "button_l_skip", "button_r"})
        if (panel.IsIgnoredOnTestPoint(name)) out += std::string(" ") + name;
    float hx = 0.0f, hy = 0.0f;
    panel.GetObject("cornice")->GetAnimation().GetHotSpot(&hx, &hy);
    return out + " | " + Num(hy);
}

// The player made current before the script runs; its play mode, when given, is stored
// as "ChosedPlayMode".
struct SPlayerSetup {
    bool make = false;
    std::string playMode;
};

inline void MakePlayer(const SPlayerSetup& player) {
    if (!player.make) return;
    CGameManager& manager = Tessel::CSingleton<CGameManager>::Instance();
    manager.AddPlayer("Tester");
    manager.SetCurrPlayer("Tester", true);
    if (!player.playMode.empty()) manager.GetCurrPlayer()->gameState.AddState("ChosedPlayMode", player.playMode);
}

// A value of the current player's state, "<none>" without one.
inline std::string PlayerState(const std::string& name) {
    if (!Tessel::CSingleton<CGameManager>::HasInstance()) return "<none>";
    Tessel::SPlayer* player = Tessel::CSingleton<CGameManager>::Instance().GetCurrPlayer();
    if (!player || !player->gameState.HasState(name)) return "<none>";
    return player->gameState.GetState(name).Get(0);
}

// The application: game objects, the texts, "NewPanel", then the test's script.
inline ScriptApp PanelApp(const TempDir& dir, const std::string& script, int frames, const std::string& dt = "0.1",
                          const SPlayerSetup& player = SPlayerSetup(),
                          const std::map<std::string, std::string>& texts = {}) {
    WriteGameFolder(dir);
    ScriptApp app;
    app.script = script;
    app.frames = frames;
    app.dt = dt;
    app.setup = [player, texts](qfapp::TestApp& a) {
        qfscene::InstallGameObjects(a);
        for (const auto& t : texts) CLocalization::Instance().SetString(t.first, t.second);
        luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("NewPanel", &NewPanel)];
        MakePlayer(player);
    };
    return app;
}

// What a task's text shows: "<text> at <x>,<y> <colour> <shown|hidden>", then " active"
// in the active font, " done" with a finished line; "none" without a text.
inline std::string TaskTextInfo(CPanel* panel, const std::string& key) {
    Tessel::CTextEntity* text = panel ? panel->GetTaskText(key) : nullptr;
    if (!text) return "none";
    const hgeVector at = panel->GetTaskTextPos(key);
    char color[16];
    std::snprintf(color, sizeof color, "%08X", text->GetColor());
    bool done = false;
    for (QuorFramework::CEntity* child : text->GetChildren())
        if (dynamic_cast<QuorFramework::CSpriteEntity*>(child)) done = true;
    const bool active = text->GetFont().Get() &&
                        text->GetFont().Get() ==
                            Tessel::CResourceManager::GetInstance().GetFont("data/FontUnicode/items_active.fnt").Get();
    return text->GetText() + " at " + Num(at.x) + "," + Num(at.y) + " " + color +
           (text->IsHidden() ? " hidden" : " shown") + (active ? " active" : "") + (done ? " done" : "");
}

// A test level (qflevel) with this panel script: the level is made in frame 2 and
// "LEVEL" is its screen; "TaskTextInfo"(panel, key) reads a task's text.
inline ScriptApp PanelLevelApp(const TempDir& dir, const std::string& script, int frames,
                               const std::map<std::string, std::string>& texts = {}) {
    qflevel::WriteLevelFolder(dir, {});
    WriteGameFolder(dir);
    ScriptApp app = qflevel::LevelApp(script, frames, "0.05");
    app.setup = [texts](qfapp::TestApp& a) {
        qflevel::InstallFactory(a);
        for (const auto& t : texts) CLocalization::Instance().SetString(t.first, t.second);
        luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("TaskTextInfo", &TaskTextInfo)];
    };
    return app;
}

// Lines of the run that start with the prefix.
inline std::vector<std::string> LinesWith(const ScriptRun& run, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : run.lines)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// How many pixels of the window (x0, y0, w, h) have the colour.
inline int CountColor(const ScriptRun& run, int frame, int x0, int y0, int w, int h, uint32_t color) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (run.Pixel(frame, x, y) == color) ++n;
    return n;
}

}  // namespace qfpanel
