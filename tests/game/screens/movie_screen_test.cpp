// Movie screens run by the program: the end on a key, on the duration and after the
// fade-out at the end (also when the fade ends first, which leaves a hidden screen's
// timer stopped), the scripts' pop-up stack, and, inside the game application, the
// order of the finish reports, the focus and cursor settings and the one scheduled end;
// and the resource groups a movie screen loads and purges.
#include <gtest/gtest.h>

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "game_folder.h"
#include "log_rows.h"
#include "png_files.h"
#include "screens_fixture.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Screens/Movie/MovieScreen.h"

using qfgame::InGame;
using qfgame::RunGame;
using qfgame::RunOptions;
using screenstest::SaidWith;

namespace {

// "frame" is the frame being run while the entity pass calls into the scripts.
const char kFinishReport[] = R"(
frame = 1
function OnFrame(f)
    if Step then Step(f) end
    frame = f + 1
end
function OnMovieScreenFinish(name) Say("finish", name, "frame", frame) end
)";

const char kPopUpManager[] = R"(
PopUpScreensMgr = { stack = {} }
function PopUpScreensMgr:Push(screen)
    Say("push", screen:GetName())
    table.insert(self.stack, screen)
end
function PopUpScreensMgr:GetTop()
    Say("top")
    return self.stack[#self.stack]
end
function PopUpScreensMgr:Pop()
    Say("pop")
    table.remove(self.stack)
end
)";

std::vector<qfsupport::LogRow> ErrorRows(const screenstest::ScreensGame& game) {
    std::vector<qfsupport::LogRow> errors;
    for (const qfsupport::LogRow& row : qfsupport::ReadLogRows(game.SaveFolder() + "Log.html"))
        if (row.level == "Error") errors.push_back(row);
    return errors;
}

}  // namespace

// Five screens at once, updated from frame 2 on at 1/16 s a frame.
TEST(MovieScreen, EndsOnAKeyOnItsDurationAndAfterItsFade) {
    screenstest::ScreensGame game;
    game.SetGameInit(std::string(kFinishReport) + R"(
function Movie(name, seconds, fades, onKey)
    local screen = CreateMovieScreen(name, false)
    screen:SetDuration(seconds)
    screen:SetFadesOutOnEnd(fades)
    screen:SetTerminatesOnAnyKey(onKey)
    return screen
end
function StartApplication()
    Say("defaults", tostring(CreateMovieScreen("spare", false):TerminatesOnAnyKey()),
        tostring(CreateMovieScreen("spare2", false):FadesOutOnEnd()))
    -- A key ends it at once, without the fade it would have at its end.
    Movie("key", 100, true, true)
    Movie("no key", 1.5, false, false)
    Movie("time", 1.0, false, false)
    -- 0.75 s, then a fade-out that runs 0.45 s before the screen finishes.
    fade = Movie("fade", 0.75, true, false)
    -- Opaque and fading eight times as fast: the fade-out ends after 1/8 s.
    quick = Movie("quick fade", 0.75, true, false)
    quick:SetFadeSpeedMultiplier(8)
end
function Step(f)
    if f == 20 then Say("fading", fade:GetOpacity()) end
end
)");
    RunOptions options;
    options.frames = 30;
    options.dt = "0.0625";
    options.input = "5 down 32\n6 up 32\n";
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ErrorRows(game).empty());
    // "spare" and "spare2" terminate on the key.
    EXPECT_EQ(qfgame::Said(run), (std::vector<std::string>{
                                     "defaults true false",
                                     "finish spare frame 2",
                                     "finish spare2 frame 2",
                                     "finish key frame 5",
                                     "finish quick fade frame 15",
                                     "finish time frame 17",
                                     "fading 0.3125",
                                     "finish fade frame 22",
                                     "finish no key frame 25",
                                 }));
}

// A pop-up is pushed when it is made and popped when it goes while it is the top; a
// screen made as no pop-up leaves the stack alone.
TEST(MovieScreen, PopUpsGoOnTheScriptsStackAndComeOffTheTop) {
    screenstest::ScreensGame game;
    game.SetGameInit(std::string(kFinishReport) + kPopUpManager + R"(
function StartApplication()
    a = CreateMovieScreen("a")
    b = CreateMovieScreen("b", true)
    c = CreateMovieScreen("c", false)
    for _, screen in ipairs({a, b, c}) do screen:SetDuration(100) end
end
function Step(f)
    -- a goes while b is on top of it: nothing comes off.
    if f == 3 then a:Finish() end
    if f == 6 then b:Finish() end
    if f == 9 then c:Finish() end
    if f == 11 then Say("left", #PopUpScreensMgr.stack) end
end
)");
    RunOptions options;
    options.frames = 12;
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ErrorRows(game).empty());
    EXPECT_EQ(qfgame::Said(run), (std::vector<std::string>{
                                     "push a",
                                     "push b",
                                     "finish a frame 3",
                                     "top",
                                     "finish b frame 6",
                                     "top",
                                     "pop",
                                     "finish c frame 9",
                                     "left 1",
                                 }));
}

// Without the scripts' pop-up manager the calls fail: each is reported and the screen
// goes on to its end.
TEST(MovieScreen, AMissingPopUpManagerIsReportedAndTheScreenGoesOn) {
    screenstest::ScreensGame game;
    game.SetGameInit(std::string(kFinishReport) + R"(
function StartApplication()
    CreateMovieScreen("lonely"):SetDuration(0.5)
end
)");
    RunOptions options;
    options.frames = 6;
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfgame::Said(run), std::vector<std::string>{"finish lonely frame 3"});
    // The push when it is made, the look at the top when it goes.
    const std::vector<qfsupport::LogRow> errors = ErrorRows(game);
    ASSERT_EQ(errors.size(), 2u);
    for (const qfsupport::LogRow& row : errors) EXPECT_NE(row.text.find("Lua error:"), std::string::npos) << row;
}

// Inside the game: the screen's own report comes before the controller's, the window
// focus setting follows the entity focus, showing stops the cursor sprite, and a fade
// at the end that never ends keeps one finish scheduled.
TEST(MovieScreen, ReportsFocusCursorAndOneScheduledEnd) {
    screenstest::ScreensGame game;
    game.SetGameInit(R"(
function OnMovieScreenFinish(name) Say("movie screen finish", name) end
function ScreenDidFinish(screen) Say("screen did finish", screen:GetName()) end
)");
    RunOptions options;
    options.frames = 6;
    options.dt = "0.0625";
    const qfgame::GameChild run = InGame(game, options, [](GameApp& app, std::ostream& out) {
        CGameManager& manager = Tessel::CSingleton<CGameManager>::Instance();
        CMovieScreen* movie = CreateMovieScreen("movie", false);
        movie->SetDuration(0.25f);
        Tessel::CScreenEx* other = Tessel::CreateScreen();
        manager.SetCurrentScreen(movie);
        out << "focused: dont suspend " << app.GetDontSuspend() << "\n";
        manager.SetCurrentScreen(other);
        out << "focus elsewhere: dont suspend " << app.GetDontSuspend() << "\n";
        manager.SetCurrentScreen(movie);

        app.m_drawCursorSprite = true;
        movie->Show();
        out << "shown: cursor sprite " << app.m_drawCursorSprite << "\n";

        CMovieScreen* endless = CreateMovieScreen("endless", false);
        endless->SetFadesOutOnEnd(true);
        endless->SetOpacity(1.0f);
        endless->SetFadeSpeedMultiplier(0.0f);
        app.Run();
        out << "endless: actions " << endless->GetTimer().GetActionCount() << " finished " << endless->IsFinished()
            << " fading " << endless->IsFadingOut() << "\n";
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "focused: dont suspend 0\n"
              "focus elsewhere: dont suspend 1\n"
              "shown: cursor sprite 0\n"
              "endless: actions 1 finished 0 fading 1\n");
    EXPECT_EQ(qfsupport::Lines(run.out),
              (std::vector<std::string>{"movie screen finish movie", "screen did finish movie"}));
}

// The screen's resource methods: a purge, of the group and of all groups, leaves what is
// still in use: the cursor's animation, a screen's copy of an animation and a sprite
// drawn on a texture of the group. A script's reference to a sprite of the group stays a
// sprite, which shows its picture again once it is loaded again.
TEST(MovieScreen, PurgeLeavesWhatTheCursorAndTheScreensStillUse) {
    screenstest::ScreensGame game;
    qfsupport::WriteSolidPng(game / "data/pointer.png", 8, 8, 0xFFFF0000u);
    qfsupport::WriteSolidPng(game / "data/green.png", 16, 16, 0xFF00FF00u);
    qfsupport::WriteSolidPng(game / "data/blue.png", 16, 16, 0xFF0000FFu);
    game.Write("data/Resource/main.res",
               "Texture pointer\n{\n filename=data/pointer.png\n resgroup=2\n}\n"
               "Animation CursorDefault\n{\n texture=pointer\n rect=0,0,8,8\n hotspot=0,0\n resgroup=2\n}\n"
               "Texture green\n{\n filename=data/green.png\n resgroup=2\n}\n"
               "Animation Glass\n{\n texture=green\n rect=0,0,16,16\n hotspot=8,8\n resgroup=2\n}\n"
               "Texture blue\n{\n filename=data/blue.png\n resgroup=2\n}\n"
               "Sprite Dot\n{\n texture=blue\n rect=0,0,16,16\n hotspot=8,8\n resgroup=2\n}\n"
               "Texture lost\n{\n filename=data/none.png\n resgroup=3\n}\n");
    game.SetGameInit(R"(
function StartApplication()
    movie = CreateMovieScreen("purging", false)
    movie:SetDuration(100)
    Say("precache", tostring(movie:Precache(2)), tostring(movie:Precache(3)))
    local screen = CreateScreen()
    screen:CreateAnimationByRef("Glass"):SetXY(100, 100)
    local sprite = CreateSpriteEntity()
    sprite:SetSprite("blue")
    sprite:SetXY(200, 100)
    screen:AttachElement(sprite)
    ref = GetSprite("Dot")
end
function OnFrame(f)
    if f == 3 then movie:Purge(2) end
    if f == 5 then
        movie:Purge(0)
        Say("reference", ref:GetWidth(), ref:GetHeight())
        GetSprite("Dot")
        CreateButton(ref, ref, ref, "late", nil):SetXY(300, 100)
    end
end
)");
    RunOptions options;
    options.frames = 6;
    options.input = "1 move 300 200\n";
    options.shots = screenstest::Shots(game, {2, 4, 6});
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfgame::Said(run), (std::vector<std::string>{"precache true false", "reference 16 16"}));
    for (int f : {2, 4, 6}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const screenstest::Picture shot = screenstest::Shot(game, f);
        EXPECT_EQ(shot.at(304, 204), 0xFFFF0000u);  // the pointer
        EXPECT_EQ(shot.at(100, 100), 0xFF00FF00u);
        EXPECT_EQ(shot.at(200, 100), 0xFF0000FFu);
    }
    EXPECT_EQ(screenstest::Shot(game, 6).at(300, 100), 0xFF0000FFu);  // the button
}
