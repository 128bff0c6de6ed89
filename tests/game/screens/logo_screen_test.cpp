// Logo screens run by the program: the picture's opacity over the duration (keys at 0,
// half and the whole duration), read back from the picture and by the scripts, the end
// when the duration has run out, and the end after a fade-out that ends before the
// finish it schedules would come.
#include <gtest/gtest.h>

#include <cmath>

#include "game_folder.h"
#include "picture.h"
#include "png_files.h"
#include "screens_fixture.h"

using qfgame::RunGame;
using qfgame::RunOptions;

namespace {

const char kLogoGame[] = R"(
frame = 1
function OnFrame(f)
    if logo and f <= 10 then Say("opacity", f, logo:GetOpacity()) end
    frame = f + 1
end
function OnMovieScreenFinish(name)
    Say("finish", name, "frame", frame)
    logo = nil
end
function StartApplication()
    logo = CreateLogoScreen("logo")
    logo:SetLogo("data/logo.png")
    logo:SetDuration(2)
    logo:SetFadesOutOnEnd(FADES)
    logo:Show()
end
)";

std::string Game(bool fades) {
    std::string text = kLogoGame;
    text.replace(text.find("FADES"), 5, fades ? "true" : "false");
    return text;
}

}  // namespace

// Shown with a duration of 2 s at 1/4 s a frame: up to full at 1 s, down to nothing at
// 2 s, when it finishes; the picture follows.
TEST(LogoScreen, OpacityRisesAndFallsOverItsDuration) {
    screenstest::ScreensGame game;
    qfsupport::WriteSolidPng(game / "data/logo.png", 64, 64, 0xFFFFFFFFu);
    game.SetGameInit(Game(false));
    RunOptions options;
    options.frames = 10;
    options.shots = screenstest::Shots(game, {2, 3, 4, 5, 6, 7, 8, 9});
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfgame::Said(run), (std::vector<std::string>{
                                     "opacity 1 0",
                                     "opacity 2 0.25",
                                     "opacity 3 0.5",
                                     "opacity 4 0.75",
                                     "opacity 5 1",
                                     "opacity 6 0.75",
                                     "opacity 7 0.5",
                                     "opacity 8 0.25",
                                     "finish logo frame 9",
                                 }));
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (int f = 2; f <= 9; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const screenstest::Picture shot = screenstest::Shot(game, f);
        const DWORD grey = DWORD(std::lround(expected[f - 2] * 255.0f));
        const DWORD want = 0xFF000000u | grey << 16 | grey << 8 | grey;
        EXPECT_TRUE(qfsupport::Near(shot.at(512, 384), want, 2));
        // The 64 x 64 picture in the middle, nothing around it.
        EXPECT_TRUE(qfsupport::Near(shot.at(512 - 31, 384 + 31), want, 2));
        EXPECT_EQ(shot.at(512 - 34, 384), 0xFF000000u);
        EXPECT_EQ(shot.at(512, 384 + 34), 0xFF000000u);
    }
}

// With the fade-out at the end: the fade stops the opacity keys at 0.25, and fades that
// out in the next update, long before the 0.45 s of the scheduled finish. The screen,
// hidden and paused now (its timer too), finishes there; it is not left hidden for good.
TEST(LogoScreen, AFadeOutAtTheEndFinishesWhenTheFadeEnds) {
    screenstest::ScreensGame game;
    qfsupport::WriteSolidPng(game / "data/logo.png", 64, 64, 0xFFFFFFFFu);
    game.SetGameInit(Game(true));
    RunOptions options;
    options.frames = 16;
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> finished = screenstest::SaidWith(run, "finish");
    EXPECT_EQ(finished, std::vector<std::string>{"finish logo frame 10"});
    EXPECT_EQ(screenstest::SaidWith(run, "opacity 9"), std::vector<std::string>{"opacity 9 0.25"});
}
