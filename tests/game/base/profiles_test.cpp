// Player profiles through the real program: the players file and the state files as
// written, read back at the next start, damaged files set aside, the name rules, and the
// window-mode preference.
#include <gtest/gtest.h>

#include "game_folder.h"

using qfgame::GameFolder;
using qfgame::RunGame;
using qfgame::RunOptions;
using qfgame::Said;
using qfgame::WithoutChecksums;

namespace {

// Ann and Bob, Bob current with a level reached and his own volumes, saved.
const char* const kSaveAnnAndBob = R"(
function StartApplication()
    GM:AddPlayer("Ann")
    GM:AddPlayer("Bob")
    GM:SetCurrPlayer("Bob", true)
    GM:SetMusicVolume(0.25)
    GM:GetPlayer("Bob").gameState:SetState("Level", "2")
    GM:SavePlayers()
end
)";

// What the next start finds.
const char* const kReport = R"(
function StartApplication()
    local current = GM:GetCurrPlayer()
    Say("result [" .. GM.last_players_load_result_ .. "]", GM:GetProfilesCount(),
        current and current.name or "none", GM:GetMusicVolume(), APP:IsFullScreen())
    for i, name in ipairs({"Ann", "Bob"}) do
        local p = GM:GetPlayer(name)
        if p then Say(name, p.gameState:GetState("Level"):Get(0)) end
    end
end
)";

// Every file the damage tests alter comes from this real run, so its checksums are the program's
// own and a test's edit is the only thing wrong with it.
void SaveAnnAndBob(const GameFolder& game) {
    game.SetGameInit(kSaveAnnAndBob);
    // gtest's ASSERT macros return from the function without a value, so this helper has to be
    // void.
    ASSERT_EQ(RunGame(game).exitCode, 0);
    // The saving script must not run again, or the next start would add players and not just
    // report what it loaded.
    game.SetGameInit(kReport);
}

// Changes only the first match and returns the text as it was when there is none, so a damage case
// works only while its search text matches what the game writes.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(Profiles, FilesHoldThePlayersAndTheirStates) {
    GameFolder game;
    SaveAnnAndBob(game);
    // The whole file is compared, so order, indentation and attribute spelling are all fixed here.
    // WithoutChecksums puts "#" in place of each checksum's value.
    EXPECT_EQ(WithoutChecksums(game.ReadSaved("data/users.xml")),
              "<Players>\n"
              "    <Profiles CurrentPlayer=\"Bob\">\n"
              "        <Player Name=\"Ann\"/>\n"
              "        <Player Name=\"Bob\"/>\n"
              "    </Profiles>\n"
              "    <Checksum Value=\"#\"/>\n"
              "</Players>");
    // The music volume was set while Bob was current, so 0.25 lands in his file; the preferences
    // the script never set are written out with their defaults.
    EXPECT_EQ(WithoutChecksums(game.ReadSaved("data/Bob_state.xml")),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"Level\" Value=\"2\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "        <Preferences>\n"
              "            <MusicVolume>0.25</MusicVolume>\n"
              "            <SoundVolume>0.5</SoundVolume>\n"
              "            <Fullscreen>1</Fullscreen>\n"
              "            <CustomCursor>1</CustomCursor>\n"
              "        </Preferences>\n"
              "    </Data>\n"
              "    <Checksum Value=\"#\"/>\n"
              "</GameState>");
    // Ann shows that preferences belong to a player: Bob's 0.25 does not reach her file. With no
    // state set, her Tags element is empty.
    EXPECT_EQ(WithoutChecksums(game.ReadSaved("data/Ann_state.xml")),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags/>\n"
              "        <Preferences>\n"
              "            <MusicVolume>0.5</MusicVolume>\n"
              "            <SoundVolume>0.5</SoundVolume>\n"
              "            <Fullscreen>1</Fullscreen>\n"
              "            <CustomCursor>1</CustomCursor>\n"
              "        </Preferences>\n"
              "    </Data>\n"
              "    <Checksum Value=\"#\"/>\n"
              "</GameState>");

    // A second process has only the files to go by, so this checks the reading side. Nothing stays
    // in memory from the run that saved.
    const qfsupport::ProgramOutput run = RunGame(game);
    // Say joins its arguments with a blank, so "Ann " with nothing after it means her Level state
    // is empty.
    EXPECT_EQ(Said(run), (std::vector<std::string>{"result [] 2 Bob 0.25 true", "Ann ", "Bob 2"}));
}

TEST(Profiles, FirstStartHasNoPlayersAndTheDefaults) {
    GameFolder game;
    game.SetGameInit(kReport);
    const qfsupport::ProgramOutput run = RunGame(game);
    // No players file is no damage: the load result stays empty, and without a current player the
    // volume is the default 0.5.
    EXPECT_EQ(Said(run), (std::vector<std::string>{"result [] 0 none 0.5 true"}));
}

TEST(Profiles, DamagedPlayersFileIsSetAsideWithTheStateFiles) {
    struct Case {
        const char* name;
        // Takes the file's text as the game wrote it and returns the text to put in its place.
        std::function<std::string(const std::string&)> damage;
    } cases[] = {
        {"checksum edited", [](const std::string& t) { return Replace(t, "Checksum Value=\"", "Checksum Value=\"1"); }},
        {"player list edited", [](const std::string& t) { return Replace(t, "Name=\"Ann\"", "Name=\"Eve\""); }},
        {"current player edited", [](const std::string& t) { return Replace(t, "\"Bob\">", "\"Ann\">"); }},
        {"checksum no number",
         [](const std::string& t) { return std::regex_replace(t, std::regex("Value=\"[-0-9]+\""), "Value=\"x\""); }},
        {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder, because the first run renames files and leftovers would
        // change the numbering of the next ones set aside.
        GameFolder game;
        SaveAnnAndBob(game);
        const std::string players = c.damage(game.ReadSaved("data/users.xml"));
        // Bob's file is undamaged here. Its text is kept to show that setting it aside renames it
        // without changing the content.
        const std::string bob = game.ReadSaved("data/Bob_state.xml");
        game.WriteSaved("data/users.xml", players);
        // These two must survive: one lies beside the state files without the _state.xml ending,
        // the other has the ending but lies in a subfolder.
        game.WriteSaved("data/notes.txt", "not the game's");
        game.WriteSaved("data/Extra/keep_state.xml", "in a folder");

        const qfsupport::ProgramOutput run = RunGame(game);
        // One bad players file costs the whole list, so even the volume falls back from Bob's 0.25
        // to the default 0.5.
        EXPECT_EQ(Said(run), (std::vector<std::string>{"result [profiles list corrupted] 0 none 0.5 true"}));
        EXPECT_FALSE(game.SavedExists("data/users.xml"));
        // The damaged text is kept byte for byte under the new name, so it can still be looked at
        // or restored by hand.
        EXPECT_EQ(game.ReadSaved("data/users.xml.corrupt"), players);
        EXPECT_EQ(game.ReadSaved("data/Bob_state.xml.corrupt"), bob);
        EXPECT_TRUE(game.SavedExists("data/Ann_state.xml.corrupt"));
        EXPECT_FALSE(game.SavedExists("data/Ann_state.xml"));
        EXPECT_EQ(game.ReadSaved("data/notes.txt"), "not the game's");
        EXPECT_EQ(game.ReadSaved("data/Extra/keep_state.xml"), "in a folder");

        // A second damaged file does not replace the first one set aside.
        game.WriteSaved("data/users.xml", "<Players><Profiles/><Checksum Value=\"1\"/></Players>");
        // kReport is still the script. Only the files this start leaves behind matter, so its
        // output is not read.
        RunGame(game);
        EXPECT_EQ(game.ReadSaved("data/users.xml.corrupt"), players);
        // The first free name is taken: with users.xml.corrupt in use, the next file gets
        // ".corrupt2".
        EXPECT_TRUE(game.SavedExists("data/users.xml.corrupt2"));
    }
}

TEST(Profiles, PlayersFileWithoutProfilesTouchesNothing) {
    GameFolder game;
    game.SetGameInit(kReport);
    game.WriteSaved("data/users.xml", "<Players/>");
    game.WriteSaved("data/Ann_state.xml", "<GameState/>");
    const qfsupport::ProgramOutput run = RunGame(game);
    // The report is the same as for a bad checksum, but here, with no Profiles element in the
    // file, nothing is renamed: both files keep their names and contents.
    EXPECT_EQ(Said(run), (std::vector<std::string>{"result [profiles list corrupted] 0 none 0.5 true"}));
    EXPECT_EQ(game.ReadSaved("data/users.xml"), "<Players/>");
    EXPECT_EQ(game.ReadSaved("data/Ann_state.xml"), "<GameState/>");
}

TEST(Profiles, DamagedStateFileLeavesThatPlayerOut) {
    struct Case {
        const char* name;
        const char* file;
        std::function<std::string(const std::string&)> damage;  // null: the file is removed
        // The lines kReport prints; a player who was left out has no line of his own.
        std::vector<std::string> said;
        // False only where the file was removed, since there is nothing left to rename.
        bool setAside;
    } cases[] = {
        {"a state edited",
         "Bob",
         [](const std::string& t) { return Replace(t, "Value=\"2\"", "Value=\"9\""); },
         {"result [profile corrupted:Bob] 1 none 0.5 true", "Ann "},
         true},
        {"preferences edited",
         "Bob",
         [](const std::string& t) { return Replace(t, "<MusicVolume>0.25", "<MusicVolume>1"); },
         {"result [profile corrupted:Bob] 1 none 0.5 true", "Ann "},
         true},
        {"state file missing", "Bob", nullptr, {"result [profile corrupted:Bob] 1 none 0.5 true", "Ann "}, false},
        {"another player's file",
         "Ann",
         [](const std::string& t) { return Replace(t, "<Tags/>", "<Tags><Tag Name=\"Cheat\"/></Tags>"); },
         {"result [profile corrupted:Ann] 1 Bob 0.25 true", "Bob 2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        SaveAnnAndBob(game);
        const std::string file = std::string("data/") + c.file + "_state.xml";
        // Read before the file is damaged or removed, because the expected copy is worked out from
        // this text again at the end.
        const std::string before = game.ReadSaved(file);
        // An empty std::function tests as false, which is how the "missing" case asks for removal.
        if (c.damage) game.WriteSaved(file, c.damage(before));
        else std::filesystem::remove(game.SaveFolder() + file);

        const qfsupport::ProgramOutput run = RunGame(game);
        // Losing Bob, the current player, leaves "none" current and the volume at 0.5. Losing Ann
        // leaves Bob current with his 0.25. In both the other player still loads, so the count is
        // 1.
        EXPECT_EQ(Said(run), c.said);
        // True for both kinds of case: a damaged file was renamed, and a missing one is not
        // written anew by this start.
        EXPECT_FALSE(game.SavedExists(file));
        EXPECT_EQ(game.SavedExists(file + ".corrupt"), c.setAside);
        // Calling an empty std::function throws, so the comparison must stay inside this
        // condition.
        if (c.setAside) {
            EXPECT_EQ(game.ReadSaved(file + ".corrupt"), c.damage(before));
        }
    }
}

TEST(Profiles, TheLastDamagedStateFileNamesTheResult) {
    GameFolder game;
    SaveAnnAndBob(game);
    game.WriteSaved("data/Ann_state.xml", "<GameState><Data/><Checksum Value=\"1\"/></GameState>");
    game.WriteSaved("data/Bob_state.xml", "<GameState><Data/><Checksum Value=\"1\"/></GameState>");
    // Both files fail, but the result field holds a single message. Ann is read before Bob, so his
    // message is the one that remains.
    EXPECT_EQ(Said(RunGame(game)), (std::vector<std::string>{"result [profile corrupted:Bob] 0 none 0.5 true"}));
}

TEST(Profiles, NameRules) {
    GameFolder game;
    // Each name, then whether AddPlayer took it; then the accepted ones come back at the
    // next start.
    game.SetGameInit(R"(
local names = { "Ann", "", "   ", "a\tb", "a\nb", "a/b", "a\\b", "a:b", "a*b", "a?b", 'a"b', "a<b", "a>b",
                "a|b", ".", "..", string.rep("x", 234), "ANN", "ann",
                " Bo b ", "Zoë", "A&B", ".hidden", "a.b", string.rep("y", 233) }
function StartApplication()
    local out = {}
    for i, n in ipairs(names) do out[#out + 1] = tostring(GM:AddPlayer(n)) end
    Say(table.concat(out, " "))
    Say("DeletePlayer ann", GM:DeletePlayer("ann"), "GetPlayer ANN", GM:GetPlayer("ANN").name)
    GM:SavePlayers()
end
)");
    // The script is a raw string, so C++ leaves its escapes alone and Lua turns "a\tb" into a name
    // with a real tab.
    const qfsupport::ProgramOutput first = RunGame(game);
    // Two Say calls ran, one for the whole list and one for the lookups. The size is asserted
    // because both entries are indexed below.
    ASSERT_EQ(Said(first).size(), 2u) << first.out << first.err;
    // The answers follow the list's order: "Ann" is taken, the next 18 are refused, the last six
    // are taken. "ANN" and "ann" fail because Ann exists and case does not count. The two
    // repeated-letter names mark the length limit: 233 characters pass, 234 do not.
    EXPECT_EQ(Said(first)[0],
              "true false false false false false false false false false false false false "
              "false false false false false false true true true true true true");
    // Looking up a player ignores case, so "ANN" finds Ann. Deleting by "ann" is refused, and she
    // is still among the seven at the next start.
    EXPECT_EQ(Said(first)[1], "DeletePlayer ann false GetPlayer ANN Ann");

    game.SetGameInit(R"(
function StartApplication()
    Say("[" .. GM.last_players_load_result_ .. "]", GM:GetProfilesCount())
    for i, n in ipairs({ "Ann", " Bo b ", "Zoë", "A&B", ".hidden", "a.b", string.rep("y", 233) }) do
        Say(n == (GM:GetPlayer(n) and GM:GetPlayer(n).name))
    end
end
)");
    const qfsupport::ProgramOutput second = RunGame(game);
    // Seven is Ann plus the six names taken at the end. Since GetPlayer ignores case, the script
    // compares the returned name itself, which also shows that the outer blanks of " Bo b "
    // survive the file.
    EXPECT_EQ(Said(second), (std::vector<std::string>{"[] 7", "true", "true", "true", "true", "true", "true", "true"}));
    // The player's name goes into the file name unchanged: the non-ASCII letter stays, and "&" is
    // not escaped as it has to be inside XML.
    EXPECT_TRUE(game.SavedExists("data/Zoë_state.xml"));
    EXPECT_TRUE(game.SavedExists("data/A&B_state.xml"));
}

TEST(Profiles, SetFullScreenWritesTheModeThatHolds) {
    struct Case {
        const char* desktop;
        // The mode the program is in and the preference the manager returns; they must agree even
        // when the request was refused.
        const char* said;
        const char* ini;
    } cases[] = {
        // A window does not fit a desktop of the game's size: the switch is refused.
        {"1024x768", "full screen true preference true", "Windowed=0"},
        {"1920x1080", "full screen false preference false", "Windowed=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        GameFolder game;
        game.SetGameInit(R"(
function DisplayMessage(caption, text, number) Say("DisplayMessage", number) end
function StartApplication()
    GM:AddPlayer("Ann")
    GM:SetCurrPlayer("Ann", true)
    GM:SetFullScreen(false)
    Say("full screen", APP:IsFullScreen(), "preference", GM:GetFullScreen())
end
)");
        RunOptions options;
        options.desktop = c.desktop;
        // Each case asks for windowed mode, so only the desktop size decides the outcome.
        const qfsupport::ProgramOutput run = RunGame(game, options);
        std::vector<std::string> said = {c.said};
        // The refusal is reported from inside SetFullScreen, so its line comes before the script's
        // own Say. The std::string is needed because == on two char pointers would compare
        // addresses.
        if (std::string(c.desktop) == "1024x768") said.insert(said.begin(), "DisplayMessage 57");
        EXPECT_EQ(Said(run), said);
        // Windowed is the opposite of full screen, so the refused switch leaves 0 although the
        // script asked for a window.
        EXPECT_NE(game.ReadSaved("app.ini").find(c.ini), std::string::npos) << game.ReadSaved("app.ini");
    }
}

TEST(Profiles, MessagesBeforeThePlayersAreLoadedUseTheMessageBox) {
    GameFolder game;
    game.SetGameInit(R"(
function DisplayMessage(caption, text, number) Say("DisplayMessage", number) end
GM:SetFullScreen(false)
)");
    RunOptions options;
    // A desktop of the game's own size makes the switch fail, which is what produces a message at
    // all.
    options.desktop = "1024x768";
    const qfsupport::ProgramOutput run = RunGame(game, options);
    // The script's DisplayMessage is already defined when the call is made, yet it must not be
    // used this early. An empty output shows that it was not.
    EXPECT_EQ(run.out, "");
    // In this run the message box's caption and text end up on the error stream, joined by a
    // colon.
    EXPECT_NE(run.err.find("Warning!: The game cannot be switched to windowed mode"), std::string::npos) << run.err;
}
