// A bitmap font with plain metrics for the text entity's tests, and the headless
// application that runs their scripts. In "font.fnt" every printable character is a
// white 8 x 16 block followed by 2 empty pixels (10 wide), except "%", a red block of
// the same size, and the blank, 6 wide and empty. The font is 16 high.
// "green.fnt" is the same font coloured green after start-up, "big.fnt" the same font at
// scale 2. "block.png" is one white 8 x 16 glyph as a texture of its own, for sprites
// to compare with.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Tessel/Core/ResourceManager.h"
#include "engine/Font/hgefont.h"
#include "png_files.h"
#include "script_app.h"

namespace qftext {

using qfscript::ScriptApp;
using qfscript::ScriptRun;
using qfscript::TempDir;

const uint32_t kBlack = 0xFF000000u;
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kGreen = 0xFF00FF00u;

inline std::string FontText() {
    std::string text = "[HGEFONT]\nBitmap=sheet.png\n";
    char line[64];
    for (int code = 0x21; code < 0x7F; ++code) {
        // Cells apart, so that a scaled glyph never samples its neighbour.
        const int x = code == '%' ? 16 : 0;
        std::snprintf(line, sizeof line, "Char=%X,%d,0,8,16,0,2\n", code, x);
        text += line;
    }
    text += "Char=20,32,0,4,16,0,2\n";
    return text;
}

inline void WriteFontFiles(const TempDir& dir) {
    // A white glyph cell at 0 and a red one at 16, each 8 wide.
    ASSERT_TRUE(qfsupport::WritePngFile(dir / "sheet.png", 64, 16, [](int x, int) {
        return x < 8 ? kWhite : x >= 16 && x < 24 ? kRed : 0u;
    }));
    qfapp::WriteAll(dir / "font.fnt", FontText());
    qfapp::WriteAll(dir / "green.fnt", FontText());
    qfapp::WriteAll(dir / "big.fnt", FontText());
    qfapp::WritePng(dir / "block.png", 8, 16, kWhite);
}

// The script host as the game has it: the game module registers "vector_string", which
// this program does not link.
inline void RegisterStringList() {
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    if (luabind::type(luabind::globals(L)["vector_string"]) != LUA_TNIL) return;
    typedef std::vector<std::string> List;
    luabind::module(L)[luabind::class_<List>("vector_string")
                           .def("size", static_cast<int (*)(const List&)>([](const List& l) { return int(l.size()); }))
                           .def("get", static_cast<std::string (*)(const List&, int)>(
                                           [](const List& l, int i) { return l.at(size_t(i)); }))];
}

// The application with the fonts in its folder; setup also runs the test's own hook.
inline ScriptApp TextApp(const TempDir& dir, const std::string& script, int frames) {
    WriteFontFiles(dir);
    ScriptApp app;
    app.script = script;
    app.frames = frames;
    app.dt = "0.02";
    app.setup = [](qfapp::TestApp&) {
        RegisterStringList();
        Tessel::CResourceManager::GetInstance().GetFont("green.fnt").Get()->SetColor(kGreen);
        Tessel::CResourceManager::GetInstance().GetFont("big.fnt").Get()->SetScale(2.0f);
    };
    return app;
}

// How many pixels of the window (x0, y0, w, h) are not black.
inline int LitPixels(const ScriptRun& run, int frame, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (run.Pixel(frame, x, y) != kBlack) ++n;
    return n;
}

}  // namespace qftext
