// Leaving the real program: a script's APP:Exit(), the window's close with the scripts
// asked through "IsSampleEdition", Alt+F4, and what an exit writes.
#include <gtest/gtest.h>

#include "game_folder.h"

using qfgame::GameFolder;
using qfgame::RunGame;
using qfgame::RunOptions;
using qfgame::Said;

namespace {

// Goes ahead of each case's own script, which picks its exit by setting ExitAt or PerformExitAt; a
// global left unset is nil and its branch is skipped. Lua evaluates the arguments before it calls
// Say, so whatever a script function says while APP:Exit() runs lands ahead of the "Exit" row:
// first "IsSampleEdition", then "Exit true".
const char* const kCountFrames = R"(
function OnFrame(frame)
    Say("frame", frame)
    if ExitAt and frame == ExitAt then Say("Exit", APP:Exit()) end
    if PerformExitAt and frame == PerformExitAt then APP:PerformExit() end
end
)";

}  // namespace

TEST(Exit, RequestsTable) {
    struct Case {
        const char* name;
        const char* script;
        const char* input;
        std::vector<std::string> said;
    } cases[] = {
        {"APP:Exit() without IsSampleEdition exits after the frame",
         "ExitAt = 2",
         "",
         {"frame 1", "frame 2", "Exit true"}},
        {"APP:Exit() with IsSampleEdition false",
         "ExitAt = 2 function IsSampleEdition() Say('IsSampleEdition') return false end",
         "",
         {"frame 1", "frame 2", "IsSampleEdition", "Exit true"}},
        {"APP:Exit() refused: the scripts decide and end it with PerformExit",
         "ExitAt = 1 PerformExitAt = 3 function IsSampleEdition() return true end "
         "function AppExitRequest() Say('AppExitRequest') end",
         "",
         {"frame 1", "AppExitRequest", "Exit false", "frame 2", "frame 3"}},
        {"closing the window asks IsSampleEdition, true keeps it open",
         "PerformExitAt = 4 function IsSampleEdition() Say('IsSampleEdition') return true end "
         "function AppExitRequest() Say('AppExitRequest') end",
         "2 close\n",
         {"frame 1", "IsSampleEdition", "AppExitRequest", "frame 2", "frame 3", "frame 4"}},
        {"closing the window with IsSampleEdition failing exits",
         "function IsSampleEdition() error('broken') end function AppExitRequest() Say('AppExitRequest') end",
         "3 close\n",
         {"frame 1", "frame 2"}},
        {"Alt+F4 exits without asking",
         "function IsSampleEdition() Say('IsSampleEdition') return true end "
         "function AppExitRequest() Say('AppExitRequest') end",
         "3 down 18\n3 down 115\n",
         {"frame 1", "frame 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.SetGameInit(std::string(kCountFrames) + c.script + "\n");
        RunOptions options;
        // Higher than 4, the last frame a case expects, so an exit that fails to happen shows up
        // as further "frame" rows. An input line takes effect before the OnFrame of its frame: "3
        // close" leaves "frame 2" as the last row.
        options.frames = 8;
        options.input = c.input;
        const qfsupport::ProgramOutput run = RunGame(game, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The whole list is compared, so silence counts too: the Alt+F4 case would gain an
        // "IsSampleEdition" row if the scripts were asked.
        EXPECT_EQ(Said(run), c.said);
    }
}

TEST(Exit, ExitWritesTheWindowModeAndThePlayers) {
    GameFolder game;
    game.SetGameInit(std::string(kCountFrames) + "ExitAt = 1\n");
    const qfsupport::ProgramOutput run = RunGame(game);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The game folder's ini asks for a window; the first start (no player) goes to full
    // screen, and the exit writes the mode the game is in.
    EXPECT_NE(game.ReadSaved("app.ini").find("Windowed=0"), std::string::npos) << game.ReadSaved("app.ini");
    // The checksum: 5381 and the bytes of "<Profiles/>" (1005).
    EXPECT_EQ(game.ReadSaved("data/users.xml"),
              "<Players>\n    <Profiles/>\n    <Checksum Value=\"6386\"/>\n</Players>");
}

// Running out of frames also ends with exit code 0, so the code alone can't tell it from an exit.
// The absent players file does, and it shows that the file in the test above came from the exit
// and not from the start or from ordinary frames.
TEST(Exit, TheEndOfTheFramesIsNoExit) {
    GameFolder game;
    const qfsupport::ProgramOutput run = RunGame(game);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only an exit saves the players.
    EXPECT_FALSE(game.SavedExists("data/users.xml"));
}
