// The small sample game: it starts, shows its menu (read back from the picture), lights
// the exit button under the pointer, and ends cleanly through the menu or the window.
#include <gtest/gtest.h>

#include "Tessel/Core/ScriptManager.h"
#include "game_folder.h"
#include "log_rows.h"
#include "picture.h"
#include "png_files.h"

using qfgame::GameFolder;
using qfgame::RunGame;
using qfgame::RunOptions;
using qfsupport::Near;

namespace {

struct Picture {
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px.empty() ? 0u : px[size_t(y) * 1024 + size_t(x)]; }
};

Picture Shot(const GameFolder& game, const std::string& name) {
    int w = 0, h = 0;
    Picture p{qfsupport::ReadPng(game / name, w, h)};
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    return p;
}

// Whether this build has the game's input functions for scripts (the global module).
bool ScriptsCanReadInput() {
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    lua_getglobal(L, "Input_GetKeyState");
    const bool present = lua_isfunction(L, -1);
    lua_pop(L, 1);
    Tessel::CScriptManager::Shutdown();
    return present;
}

void ExpectCleanRun(const GameFolder& game, const qfsupport::ProgramOutput& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const qfsupport::LogRow& row : qfsupport::ReadLogRows(game.SaveFolder() + "Log.html"))
        EXPECT_NE(row.level, "Error") << row;
}

const int kExitX = 512, kExitY = 500;  // the exit button's centre

}  // namespace

TEST(Sample, StartsAndShowsItsMenu) {
    GameFolder game;
    game.CopySample();
    RunOptions options;
    options.frames = 6;
    options.dt = "0.1";
    options.input = "1 move 100 100\n";
    options.shots = "5:" + (game / "menu.png");
    const qfsupport::ProgramOutput run = RunGame(game, options);
    ExpectCleanRun(game, run);
    const Picture menu = Shot(game, "menu.png");
    EXPECT_TRUE(Near(menu.at(20, 760), 0xFF391F3C, 2)) << std::hex << menu.at(20, 760);  // the background's foot
    EXPECT_TRUE(Near(menu.at(20, 10), 0xFF121659, 2)) << std::hex << menu.at(20, 10);    // and its head
    EXPECT_TRUE(Near(menu.at(kExitX, kExitY - 31), 0xFFE8D9A8, 2)) << std::hex << menu.at(kExitX, kExitY - 31);
    int titlePixels = 0;
    for (int y = 195; y < 265; ++y)
        for (int x = 150; x < 870; ++x)
            if (Near(menu.at(x, y), 0xFFF2E2B0, 8)) ++titlePixels;
    EXPECT_GT(titlePixels, 2000);
    // The subtitle, from the text table through one of the game's fonts.
    int subtitlePixels = 0;
    for (int y = 285; y < 310; ++y)
        for (int x = 290; x < 735; ++x)
            if (Near(menu.at(x, y), 0xFFD0D0E0, 12)) ++subtitlePixels;
    EXPECT_GT(subtitlePixels, 150);
    // The game's pointer (the custom cursor) at the mouse.
    EXPECT_EQ(menu.at(102, 107), 0xFFFFFFFFu);
}

TEST(Sample, ThePointerLightsTheExitButton) {
    GameFolder game;
    game.CopySample();
    RunOptions options;
    options.frames = 6;
    options.dt = "0.1";
    options.input = "1 move 100 100\n4 move " + std::to_string(kExitX) + " " + std::to_string(kExitY) + "\n";
    options.shots = "3:" + (game / "before.png") + ",5:" + (game / "over.png");
    ExpectCleanRun(game, RunGame(game, options));
    const Picture before = Shot(game, "before.png"), over = Shot(game, "over.png");
    const uint32_t border = 0xFFE8D9A8;
    EXPECT_TRUE(Near(before.at(kExitX, kExitY - 31), border, 2));
    // Tinted 0xFFFFE8A0 under the pointer, which turns to the highlighted one.
    EXPECT_TRUE(Near(over.at(kExitX, kExitY - 31), 0xFFE8C569, 2)) << std::hex << over.at(kExitX, kExitY - 31);
    EXPECT_TRUE(Near(over.at(kExitX + 2, kExitY + 7), 0xFFFFD860, 2)) << std::hex << over.at(kExitX + 2, kExitY + 7);
}

TEST(Sample, ClosingTheWindowEndsTheGame) {
    GameFolder game;
    game.CopySample();
    RunOptions options;
    options.frames = 50;
    options.input = "3 close\n";
    const qfsupport::ProgramOutput run = RunGame(game, options);
    ExpectCleanRun(game, run);
    EXPECT_EQ(qfgame::WithoutChecksums(game.ReadSaved("data/users.xml")),
              "<Players>\n    <Profiles/>\n    <Checksum Value=\"#\"/>\n</Players>");
}

TEST(Sample, EndsThroughTheMenu) {
    if (!ScriptsCanReadInput()) GTEST_SKIP() << "the scripts' input functions (the game's global module) are not built";
    struct Case {
        const char* name;
        std::string input;
    } cases[] = {
        {"a click on Exit", "2 move 512 500\n3 down 1\n4 up 1\n"},
        {"Escape", "3 down 27\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.CopySample();
        RunOptions options;
        options.frames = 200;
        options.dt = "0.1";
        options.input = c.input;
        options.shots = "10:" + (game / "late.png");
        const qfsupport::ProgramOutput run = RunGame(game, options);
        ExpectCleanRun(game, run);
        EXPECT_TRUE(game.SavedExists("data/users.xml"));
        EXPECT_FALSE(std::filesystem::exists(game / "late.png")) << "the game ran on";
    }
}
