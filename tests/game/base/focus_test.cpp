// Focus changes through the real program: the scripts hear of them, frames keep running
// for one second of frame time after a loss, and a quick return cancels that second.
#include <gtest/gtest.h>

#include "game_folder.h"

using qfgame::GameFolder;
using qfgame::RunGame;
using qfgame::RunOptions;
using qfgame::Said;

TEST(Focus, LossSuspendsAfterOneSecondUnlessTheFocusCameBack) {
    struct Case {
        const char* name;
        const char* input;
        std::vector<std::string> said;
        const char* script = "";
    } cases[] = {
        // Frames of 0.25 s: after a loss before frame 5, frames 5 to 8 still run; the
        // platform then waits, and the replay's next line (the return) arrives at once.
        {"one loss", "5 focus lost\n30 focus gained\n", {"lost 4", "gain 8"}},
        // The countdown of the first loss ends with the return; the second loss gets a
        // second of its own.
        {"a quick return, then a loss",
         "5 focus lost\n6 focus gained\n8 focus lost\n30 focus gained\n",
         {"lost 4", "gain 5", "lost 7", "gain 11"}},
        // The scripts' global timer has no say in it.
        {"the global timer paused",
         "5 focus lost\n30 focus gained\n",
         {"lost 4", "gain 8"},
         "function StartApplication() GTimerPause() end"},
        {"the global timer cleared after the loss",
         "5 focus lost\n30 focus gained\n",
         {"lost 4", "gain 8"},
         "function OnFrame(frame) if frame == 5 then GTimerClear() end end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.SetGameInit(R"(
function AppFocusLost() Say("lost", inGameMenuTimer.frame) end
function AppFocusGain() Say("gain", inGameMenuTimer.frame) end
)" + std::string(c.script) +
                         "\n");
        RunOptions options;
        options.frames = 14;
        options.input = c.input;
        const qfsupport::ProgramOutput run = RunGame(game, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Said(run), c.said);
    }
}
