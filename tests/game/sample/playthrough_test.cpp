// The sample game played through by the real program, headless, with a fixed frame time, a
// fixed random seed and recorded input (playthrough_first.txt, playthrough_second.txt):
// a new player finds every object of the study (with a hint, the close-up, the key and
// the chest), the game ends through the menu, starts again and knows the player and her
// progress. Checked: the scripts' log rows in order, no Error row, the save files and
// their checksums, and pictures at chosen frames against the references in references/
// (compared at half size; QF_UPDATE_REFERENCES=1 writes them anew, see the README).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reference_pictures.h"
#include "sample_fixture.h"
#include "src/Base/GameManager/GameManager.h"
#include "xml/XMLDocument.h"

using qfgame::GameFolder;

namespace {

using qfsample::kHere;
using qfsample::ScriptRows;

struct Shot {
    int frame;
    const char* name;
};

// The program with one of the recorded inputs; the pictures of the frames go into the
// game folder.
qfsupport::ProgramOutput Play(const GameFolder& game, const std::string& input, int frames,
                              const std::vector<Shot>& shots) {
    qfgame::RunOptions options;
    options.frames = frames;
    options.dt = "0.05";
    for (const Shot& s : shots)
        options.shots += (options.shots.empty() ? "" : ",") + std::to_string(s.frame) + ":" + (game / s.name);
    return qfsample::Play(game, options, input);
}

void ExpectNoErrorRow(const std::vector<qfsupport::LogRow>& rows) {
    for (const qfsupport::LogRow& row : rows) EXPECT_NE(row.level, "Error") << row;
}

// The players file and the player's state file as the game reads them back: well-formed,
// their checksums right, the player current and her scenes done.
void ExpectSaves(const GameFolder& game, const std::string& levelsDone) {
    Tessel::XMLDocument players("");
    ASSERT_TRUE(players.Load(game.SaveFolder() + "data/users.xml"));
    EXPECT_FALSE(CGameManager::IsFileCorrupt(players, "Profiles"));
    const std::string list = game.ReadSaved("data/users.xml");
    EXPECT_NE(list.find("<Profiles CurrentPlayer=\"Ann\">"), std::string::npos) << list;
    EXPECT_NE(list.find("<Player Name=\"Ann\"/>"), std::string::npos) << list;

    Tessel::XMLDocument state("");
    ASSERT_TRUE(state.Load(game.SaveFolder() + "data/Ann_state.xml"));
    EXPECT_FALSE(CGameManager::IsFileCorrupt(state, "Data"));
    const std::string text = game.ReadSaved("data/Ann_state.xml");
    EXPECT_NE(text.find(levelsDone), std::string::npos) << text;
    EXPECT_NE(text.find("<Preferences>"), std::string::npos) << text;
}

void ExpectPictures(const GameFolder& game, const std::vector<Shot>& shots) {
    for (const Shot& s : shots) EXPECT_TRUE(qfsupport::MatchesReference(game / s.name, kHere + "references/" + s.name));
}

}  // namespace

TEST(Playthrough, ANewPlayerFinishesTheStudyAndComesBackToHerProgress) {
    GameFolder game;
    game.CopySample();

    // The first run ends through the menu's Exit at frame 347; a picture asked for later
    // must not be there.
    // (None while the intro movie plays: the movie follows its sound, whose clock is the
    // sound device's, not the frames'.)
    const std::vector<Shot> first = {{18, "players.png"},    {100, "loading.png"},     {118, "hint.png"},
                                     {212, "close_up.png"},  {239, "key_in_hand.png"}, {320, "scene_done.png"},
                                     {340, "menu_after.png"}};
    std::vector<Shot> asked = first;
    asked.push_back({400, "too_late.png"});
    const qfsupport::ProgramOutput one = Play(game, "playthrough_first.txt", 420, asked);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_FALSE(std::filesystem::exists(game / "too_late.png")) << "the game did not end through the menu";

    std::vector<std::string> want = {
        "start", "players", "player added: Ann", "menu", "loading: Level1", "level loaded: Level1", "hint"};
    for (const char* name : {"coin1", "coin2", "coin3", "feather1", "feather2", "candle", "hourglass", "apple",
                             "bottle", "compass", "bell", "mask", "teacup", "map"})
        want.push_back(std::string("found: ") + name);
    for (const char* row :
         {"pause", "close-up opened", "tool found: key", "close-up closed", "tool in hand: key",
          "tool used: key on chest", "found: ring", "hint recharging", "level done: Level1", "menu", "exit"})
        want.push_back(row);
    std::vector<qfsupport::LogRow> rows = qfsample::LogRowsOf(game);
    EXPECT_EQ(ScriptRows(rows), want);
    ExpectNoErrorRow(rows);
    ExpectSaves(game, "<State Name=\"LevelDone\" Value=\"Level1\"/>");
    ExpectPictures(game, first);

    // The second run: the menu greets Ann with one scene done; Continue starts the second.
    const std::vector<Shot> second = {{18, "menu_again.png"}};
    asked = second;
    asked.push_back({180, "too_late_again.png"});
    const qfsupport::ProgramOutput two = Play(game, "playthrough_second.txt", 200, asked);
    ASSERT_EQ(two.exitCode, 0) << two.err;
    EXPECT_FALSE(std::filesystem::exists(game / "too_late_again.png")) << "the game did not end through the menu";
    rows = qfsample::LogRowsOf(game);
    const std::vector<std::string> all = ScriptRows(rows);
    ASSERT_GE(all.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(all.begin() + want.size(), all.end()),
              (std::vector<std::string>{"start", "menu", "loading: Level2", "level loaded: Level2", "in-game menu",
                                        "menu", "exit"}));
    ExpectNoErrorRow(rows);
    ExpectSaves(game, "<State Name=\"LevelDone\" Value=\"Level1\"/>");
    ExpectPictures(game, second);
}
