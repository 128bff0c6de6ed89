// Start-up of the real program: what the scripts see at each stage, the edition's save
// folder and title, the version line, and the refusals before any game is made.
#include <gtest/gtest.h>

#include <regex>

#include "game_folder.h"
#include "src/Base/GameApp.h"

using qfgame::GameFolder;
using qfgame::RunGame;
using qfgame::RunOptions;
using qfgame::Said;

namespace {

// Two players, Bob current, saved by an earlier run.
void SavePlayersAnnAndBob(const GameFolder& game) {
    game.SetGameInit(R"(
function StartApplication()
    GM:AddPlayer("Ann")
    GM:AddPlayer("Bob")
    GM:SetCurrPlayer("Bob", true)
    GM:SavePlayers()
end
)");
    // The players are on disk only after this run ends. The caller then sets its own GameInit.lua,
    // or the next start would add both again.
    ASSERT_EQ(RunGame(game).exitCode, 0);
}

}  // namespace

TEST(StartUp, ScriptsSeeEachStageInOrder) {
    GameFolder game;
    SavePlayersAnnAndBob(game);
    // Written after the saving run, so only the start under test uses this version. It calls
    // print, which separates its values with tabs, unlike Say.
    game.Write("data/Scripts/Constants.lua", R"(
print("Constants", tostring(SCR_W), tostring(GM), tostring(APP))
IS_COLLECTORS_EDITION = false
)");
    game.SetGameInit(R"(
Say("GameInit", type(GM), tostring(APP), SCR_W, SCR_H, GM:GetProfilesCount(), tostring(GM:GetCurrPlayer()))
function PreloadSounds()
    Say("PreloadSounds", APP ~= nil)
end
function StartApplication()
    Say("StartApplication", APP == GetGameApp(), MouseHolder ~= nil, Console ~= nil, GM:GetProfilesCount(),
        GM:GetCurrPlayer().name, GM.last_players_load_result_ == "")
end
)");
    const qfsupport::ProgramOutput run = RunGame(game);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each stage has more to work with. Constants.lua sees no screen size, manager or application.
    // GameInit.lua has the manager and the size, but counts 0 players although two are saved.
    // PreloadSounds already has the application, and StartApplication finds both players loaded
    // with Bob current.
    const std::vector<std::string> want = {
        "Constants\tnil\tnil\tnil",
        "GameInit userdata nil 1024 768 0 nil",
        "PreloadSounds true",
        "StartApplication true true true 2 Bob true",
    };
    EXPECT_EQ(Said(run), want);
}

TEST(StartUp, EditionPicksTheSaveFolderAndTitle) {
    struct Case {
        // Pasted into Constants.lua as Lua source, so "nil" and "1" are values there and not
        // strings.
        const char* flag;
        bool collectors;
        const char* title;
    } cases[] = {
        {"false", false, "Velmora - Duskfen"},
        {"nil", false, "Velmora - Duskfen"},
        {"true", true, "Velmora - Duskfen Collector's Edition"},
        {"1", true, "Velmora - Duskfen Collector's Edition"},
    };
    // The flag is judged as Lua judges a condition: only false and nil mean the standard edition,
    // so the number 1 selects the collector's one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        GameFolder game;
        game.Write("data/Scripts/Constants.lua", std::string("IS_COLLECTORS_EDITION = ") + c.flag + "\n");
        ASSERT_EQ(RunGame(game).exitCode, 0);
        const std::string log = game.ReadSaved("app.log", c.collectors);
        // The standard title is also the beginning of the collector's title, so the " ( version: "
        // right after it is what tells the two apart.
        EXPECT_NE(log.find(std::string("Production name: ") + c.title + " ( version: "), std::string::npos) << log;
        // The other edition's folder must not even be created, so a run leaves no trace in the
        // wrong place.
        EXPECT_FALSE(std::filesystem::exists(game.SaveFolder(!c.collectors)));
        EXPECT_NE(game.ReadSaved("Log.html", c.collectors).find(std::string("Production name: ") + c.title),
                  std::string::npos);
    }
}

TEST(StartUp, VersionIsTheBuildDate) {
    GameFolder game;
    ASSERT_EQ(RunGame(game).exitCode, 0);
    // The date comes from the GameApp linked into this test and is looked for in the logs of the
    // program, so both must carry the same build date.
    const std::string date = GameApp::BuildDate();
    // regex_match covers the whole string, so the day needs two digits: "07Mar2024" fits,
    // "7Mar2024" does not.
    EXPECT_TRUE(
        std::regex_match(date, std::regex("[0-3][0-9](Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)20[0-9]{2}")))
        << date;
    const std::string line = "Production name: Velmora - Duskfen ( version: build " + date + " )";
    // The newline in the search text makes sure that nothing follows the closing bracket in
    // app.log.
    EXPECT_NE(game.ReadSaved("app.log").find(line + "\n"), std::string::npos) << game.ReadSaved("app.log");
    EXPECT_NE(game.ReadSaved("Log.html").find(line), std::string::npos);
}

TEST(StartUp, AFailedStartRunsNoGameAndIsNoSuccess) {
    GameFolder game;
    game.SetGameInit("Say('GameInit ran') function StartApplication() Say('StartApplication') end\n");
    qfsupport::Env env = qfgame::GameEnv(game, RunOptions());
    // The platform cannot make its window: its start-up fails.
    env.push_back({"SDL_VIDEO_EGL_DRIVER", game / "no-such-egl.so"});
    // The program is started directly, because the environment has one entry more than the
    // RunOptions describe.
    const qfsupport::ProgramOutput run = qfsupport::RunProgram(QF_QUOR, game.path(), env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "") << "neither the game manager nor the scripts' start ran";
    // The text has to match the log letter for letter, so a change to the program's message must
    // be made here too.
    EXPECT_NE(game.ReadSaved("app.log").find("ERORR: Error HGE creating.\n"), std::string::npos)
        << game.ReadSaved("app.log");
    // The failed start must not write a players file on its way out either.
    EXPECT_FALSE(game.SavedExists("data/users.xml"));
}

TEST(StartUp, RefusesWithoutAFittingDisplay) {
    struct Case {
        const char* name;
        // Settings that replace or extend the usual ones for this case.
        qfsupport::Env env;
        const char* message;
    } cases[] = {
        // SDL would fall back to a driver whose window nobody sees.
        {"no display",
         {{"QF_HEADLESS", ""}, {"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         "quor: no display is reachable"},
        {"no X display",
         {{"QF_HEADLESS", ""}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         "quor: no display is reachable"},
        // A session's runtime folder, as a login has one (without it the Wayland
        // library adds a line of its own).
        {"a display that does not answer",
         {{"QF_HEADLESS", ""},
          {"SDL_VIDEODRIVER", ""},
          {"DISPLAY", ":9973"},
          {"WAYLAND_DISPLAY", ""},
          {"XDG_RUNTIME_DIR", "/tmp"}},
         "quor: no display is reachable"},
        {"portrait", {{"QF_DESKTOP", "768x1024"}}, "Portrait Mode: The game cannot be run in Portrait mode.\n"},
        {"too small",
         {{"QF_DESKTOP", "800x600"}},
         "Initialization fail.: The application requires screen resolution 1024 x 768.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.SetGameInit("Say('GameInit ran')\n");
        qfsupport::Env env = qfgame::GameEnv(game, RunOptions());
        // The case's settings go in after the usual ones, so they come last where both name the
        // same variable.
        env.insert(env.end(), c.env.begin(), c.env.end());
        const qfsupport::ProgramOutput run = qfsupport::RunProgram(QF_QUOR, game.path(), env);
        EXPECT_EQ(run.exitCode, 1);
        // Position 0 means that the message opens the error output. Messages listed without a
        // newline may go on with more detail.
        EXPECT_EQ(run.err.find(c.message), 0u) << run.err;
        // A single newline means a single line: neither a second message nor a library's own
        // complaint may follow.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
        // The refusal comes before the save folder is made, so a machine that cannot run the game
        // is left without files.
        EXPECT_FALSE(std::filesystem::exists(game.Xdg())) << "no game was made";
    }
}

TEST(StartUp, GameInitAskingForTheManagerGetsTheOneBeingMade) {
    GameFolder game;
    game.SetGameInit(R"(
GetGameManager().last_players_load_result_ = "marked"
Say("GameInit", GM.last_players_load_result_, GetGameManager() == GM)
function StartApplication() Say("StartApplication", GetGameManager() == GM, GM:GetProfilesCount()) end
)");
    const qfsupport::ProgramOutput run = RunGame(game);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // GameInit.lua writes the mark through GetGameManager() and reads it back through GM, so both
    // are one object while it is still being made. A second manager would have lost the mark.
    // StartApplication compares them once more; the count is 0 because nothing was saved in this
    // folder.
    EXPECT_EQ(Said(run), (std::vector<std::string>{"GameInit marked true", "StartApplication true 0"}));
}
