// The sample game beyond its main play-through, run by the real program headless: the
// options, the second scene's lock with its recharging skip button and the credits
// (recorded input second_scene.txt); a damaged players file; the window's close button.
// And the folder itself: every file its scripts and resource script name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "file_text.h"
#include "sample_fixture.h"
#include "src/Base/GameManager/GameManager.h"
#include "xml/XMLDocument.h"

using qfgame::GameFolder;
using qfgame::RunOptions;

namespace {

using qfsample::Play;

// The scripts' rows of the run; none of the log's rows is an Error row.
std::vector<std::string> ScriptRows(const GameFolder& game) {
    const std::vector<qfsupport::LogRow> rows = qfsample::LogRowsOf(game);
    for (const qfsupport::LogRow& row : rows) EXPECT_NE(row.level, "Error") << row;
    return qfsample::ScriptRows(rows);
}

}  // namespace

TEST(Sample, OptionsTheLighthouseRoomsLockAndTheCredits) {
    GameFolder game;
    game.CopySample();
    RunOptions options;
    options.frames = 560;
    options.dt = "0.5";
    options.shots = "500:" + (game / "too_late.png");
    const qfsupport::ProgramOutput run = Play(game, options, "second_scene.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(game / "too_late.png")) << "the game did not end through the menu";
    // The first press of the skip button comes while it recharges (two minutes), the second
    // one when it is ready.
    const std::vector<std::string> want = {"start",
                                           "players",
                                           "player added: Bob",
                                           "menu",
                                           "options",
                                           "options: sound 0.16, music 0.50, full screen false",
                                           "menu",
                                           "loading: Level2",
                                           "level loaded: Level2",
                                           "mini-game opened",
                                           "skip recharging",
                                           "mini-game skipped",
                                           "mini-game solved",
                                           "found: shell1",
                                           "found: shell2",
                                           "found: starfish",
                                           "found: lantern",
                                           "found: anchor",
                                           "found: fish",
                                           "found: telescope",
                                           "found: pearl",
                                           "level done: Level2",
                                           "menu",
                                           "credits",
                                           "exit"};
    EXPECT_EQ(ScriptRows(game), want);

    // The player's preferences follow the options; the scene is done.
    Tessel::XMLDocument state("");
    ASSERT_TRUE(state.Load(game.SaveFolder() + "data/Bob_state.xml"));
    EXPECT_FALSE(CGameManager::IsFileCorrupt(state, "Data"));
    const std::string text = game.ReadSaved("data/Bob_state.xml");
    EXPECT_NE(text.find("<State Name=\"LevelDone\" Value=\"Level2\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<SoundVolume>0.15"), std::string::npos) << text;  // 0.16 as the options said
    EXPECT_NE(text.find("<Fullscreen>0</Fullscreen>"), std::string::npos) << text;
    EXPECT_NE(game.ReadSaved("app.ini").find("Windowed=1"), std::string::npos);
}

TEST(Sample, ADamagedPlayersFileIsReportedAndCleared) {
    GameFolder game;
    game.CopySample();
    game.WriteSaved("data/users.xml",
                    "<Players>\n    <Profiles CurrentPlayer=\"Eve\">\n        <Player Name=\"Eve\"/>\n    </Profiles>\n"
                    "    <Checksum Value=\"1\"/>\n</Players>");
    game.WriteSaved("data/Eve_state.xml", "<GameState/>");
    RunOptions options;
    options.frames = 30;
    options.dt = "0.05";
    options.input = "5 down 32\n6 up 32\n10 down 32\n11 up 32\n";
    const qfsupport::ProgramOutput run = Play(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Nobody is left: the players screen, with the message over it.
    EXPECT_EQ(ScriptRows(game), (std::vector<std::string>{"start", "players: profiles list corrupted", "players"}));
    EXPECT_FALSE(game.SavedExists("data/Eve_state.xml"));
}

TEST(Sample, ClosingTheWindowEndsTheGame) {
    GameFolder game;
    game.CopySample();
    RunOptions options;
    options.frames = 50;
    options.input = "3 close\n";
    const qfsupport::ProgramOutput run = Play(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ScriptRows(game), std::vector<std::string>{"start"});
    EXPECT_EQ(qfgame::WithoutChecksums(game.ReadSaved("data/users.xml")),
              "<Players>\n    <Profiles/>\n    <Checksum Value=\"#\"/>\n</Players>");
}

// Every file the scripts, the resource script and the screens' XML name is in the sample
// (letter case as written): whole paths ("data/..." or "data\\..."), and in a script that
// keeps a folder in a string ending in "/", the picture names it joins to that folder.
TEST(Sample, EveryFileItNamesIsThere) {
    const std::filesystem::path root = std::filesystem::path(QF_SOURCE_DIR) / "sample";
    const std::regex path(R"re(data[\\/][A-Za-z0-9_./\\]+\.(png|lua|psi|ogg|ogv|fnt|txt|xml))re");
    const std::regex folder(R"re("(data/[A-Za-z0-9_/]+/)")re"), picture(R"re("([A-Za-z0-9_]+\.png)")re");
    int checked = 0;
    auto expectFile = [&](std::string name, const std::string& where) {
        for (char& c : name)
            if (c == '\\') c = '/';
        EXPECT_TRUE(std::filesystem::is_regular_file(root / name)) << name << " (named in " << where << ")";
        ++checked;
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "data")) {
        const std::string ext = entry.path().extension().string(), file = entry.path().filename().string();
        if (ext != ".lua" && ext != ".res" && ext != ".xml") continue;
        const std::string text = qfsupport::ReadAll(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) expectFile(it->str(), file);
        std::smatch base;
        if (!std::regex_search(text, base, folder)) continue;
        for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it)
            expectFile(base[1].str() + (*it)[1].str(), file);
    }
    EXPECT_GT(checked, 100);
}
