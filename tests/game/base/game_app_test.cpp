// The game application seen from inside (a forked child) and through the real program:
// its cursors and their cache, the fonts' settings, the console key, the script objects
// updated every frame, the pointer drawn in the custom mode, and a shut-down that calls
// no script.
#include <gtest/gtest.h>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/Console.h"
#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "engine/Font/hgefont.h"
#include "game_folder.h"
#include "hgeanim.h"
#include "log_rows.h"
#include "png_files.h"
#include "qf_os.h"
#include "src/Base/CursorImages.h"
#include "src/Base/GameManager/GameManager.h"

using qfgame::GameFolder;
using qfgame::InGame;
using qfgame::RunGame;
using qfgame::RunOptions;
using qfgame::Said;

namespace {

// Which kind of system cursor a cursor shows.
std::string Kind(HCURSOR handle) {
    // A missing handle is sorted out first; "picture" is what remains after the two system
    // cursors, so it means a cursor made by the game.
    if (!handle) return "none";
    if (handle == qf::GetSystemArrowCursor()) return "arrow";
    if (handle == qf::GetSystemHandCursor()) return "hand";
    return "picture";
}

}  // namespace

// The child writes plain text rows to its stream and the parent compares them all at the end. The
// order of the steps matters, since each row depends on the cursor and the cache the steps before
// it left behind.
TEST(GameAppCursors, TableCacheAndDelay) {
    GameFolder game;
    // 32 by 8 pixels hold the four 8 by 8 frames of the animation defined below. The animation has
    // the cursor's own name, which is how CursorGlass comes to have one while the other names in
    // the loop report 0.
    qfsupport::WriteSolidPng(game / "data/glass.png", 32, 8, 0xFFFF0000u);
    game.Write("data/Resource/main.res",
               "Animation CursorGlass\n{\n texture=data/glass.png\n rect=0,0,8,8\n frames=4\n fps=4\n}\n");
    const qfgame::GameChild run = InGame(game, RunOptions(), [](GameApp& app, std::ostream& out) {
        Tessel::CCursor* start = app.GetCursor();
        out << "start " << start->m_name << " " << Kind(start->m_cursorHandle) << " beside " << start->m_showBesideArrow
            << " mode " << app.GetCursorMode() << "\n";

        // Handles are kept by name so that they can be counted as a set afterwards. Of the eleven
        // names, CursorActive shows the hand and CursorOther, a name without a picture, falls back
        // to the arrow. The other nine must each have a handle of their own: two directions
        // sharing one picture would bring the count below 9.
        std::map<std::string, HCURSOR> handles;
        for (const char* name : {"CursorActive", "CursorGlass", "CursorLeft", "CursorRight", "CursorUp", "CursorDown",
                                 "CursorRightUp", "CursorRightDown", "CursorLeftUp", "CursorLeftDown", "CursorOther"}) {
            app.SetCustomCursor(name);
            Tessel::CCursor* c = app.GetCursor();
            handles[name] = c->m_cursorHandle;
            out << name << " " << Kind(c->m_cursorHandle) << " beside " << c->m_showBesideArrow << " animation "
                << (c->m_animation != nullptr) << "\n";
        }
        std::set<HCURSOR> pictures;
        for (const auto& h : handles)
            if (Kind(h.second) == "picture") pictures.insert(h.second);
        out << "distinct pictures " << pictures.size() << "\n";

        // The same name again: nothing, not even a restart of its animation.
        app.SetCustomCursor("CursorGlass");
        Tessel::CCursor* glass = app.GetCursor();
        // Frame 2 serves as a mark: if the second request for the same name restarted the
        // animation, the row would no longer read "again frame 2".
        glass->m_animation->SetFrame(2);
        app.SetCustomCursor("CursorGlass");
        out << "again frame " << glass->m_animation->GetFrame() << " same " << (app.GetCursor() == glass) << "\n";
        app.SetCustomCursor("CursorDefault");
        app.SetCustomCursor("CursorGlass");
        // Going to another cursor and back must give the same object, not a new one. The cache
        // then holds 12: the eleven names of the loop and CursorDefault. The repeated requests for
        // CursorGlass add nothing.
        out << "from the cache " << (app.GetCursor() == glass) << " made " << app.GetCursorCacheSize() << "\n";

        // Delayed: applied by the frame update, the later request replacing the earlier.
        app.SetCustomCursorDelayed("CursorLeft", 0.0f);
        // Even a delay of 0 waits for the next Update, so CursorGlass is still the current cursor
        // here.
        out << "delay 0 at once " << app.GetCursor()->m_name << "\n";
        app.Update(0.01f);
        out << "delay 0 after an update " << app.GetCursor()->m_name << "\n";
        app.SetCustomCursorDelayed("CursorUp", 1.0f);
        app.Update(0.25f);
        // Replaces CursorUp, which had 0.75 s left, and starts a countdown of its own. After one
        // more quarter second 0.25 s remain and CursorLeft is still shown; after the next the
        // countdown reaches 0 and CursorDown is applied. The quarters are exact in binary, so no
        // rounding can shift the change to another update.
        app.SetCustomCursorDelayed("CursorDown", 0.5f);
        app.Update(0.25f);
        out << "after 0.25 " << app.GetCursor()->m_name << "\n";
        app.Update(0.25f);
        out << "after 0.5 " << app.GetCursor()->m_name << " pending [" << app.GetPendingCursorName() << "]\n";
    });
    // Stops here if the child failed, because its rows would then be incomplete and the comparison
    // would only hide the real cause.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.results), (std::vector<std::string>{
                                                 "start CursorDefault arrow beside 0 mode 1",
                                                 "CursorActive hand beside 1 animation 0",
                                                 "CursorGlass picture beside 1 animation 1",
                                                 "CursorLeft picture beside 1 animation 0",
                                                 "CursorRight picture beside 1 animation 0",
                                                 "CursorUp picture beside 1 animation 0",
                                                 "CursorDown picture beside 1 animation 0",
                                                 "CursorRightUp picture beside 1 animation 0",
                                                 "CursorRightDown picture beside 1 animation 0",
                                                 "CursorLeftUp picture beside 1 animation 0",
                                                 "CursorLeftDown picture beside 1 animation 0",
                                                 "CursorOther arrow beside 1 animation 0",
                                                 "distinct pictures 9",
                                                 "again frame 2 same 1",
                                                 "from the cache 1 made 12",
                                                 "delay 0 at once CursorGlass",
                                                 "delay 0 after an update CursorLeft",
                                                 "after 0.25 CursorLeft",
                                                 "after 0.5 CursorDown pending []",
                                             }));
}

TEST(GameAppCursors, PicturesPointWhereTheirHotSpotIs) {
    // Each arrow's mirror image is the opposite arrow, hot spot included; the hot spot
    // is on the picture.
    struct Pair {
        // Image b must equal image a mirrored along the axes that are flagged. With both flags set
        // the picture is turned by half a circle, which suits the diagonal arrows.
        int a, b;
        bool flipX, flipY;
    } pairs[] = {{104, 108, true, false}, {111, 102, false, true}, {106, 109, true, true}, {110, 105, true, true}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.a);
        const SCursorImage a = DrawGameCursor(p.a), b = DrawGameCursor(p.b);
        // The loops below index the pixels with a row length of 32, so another width has to stop
        // the test before they run.
        ASSERT_EQ(a.width, 32);
        ASSERT_EQ(b.width, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Mirroring maps column x to 31 - x and row y to 31 - y: column 5 of one picture
                // must match column 26 of the other. The hot spots below follow the same rule.
                const int mx = p.flipX ? 31 - x : x, my = p.flipY ? 31 - y : y;
                ASSERT_EQ(a.argb[y * 32 + x], b.argb[my * 32 + mx]) << x << "," << y;
            }
        EXPECT_EQ(p.flipX ? 31 - a.hotX : a.hotX, b.hotX);
        EXPECT_EQ(p.flipY ? 31 - a.hotY : a.hotY, b.hotY);
        // The top byte is the alpha, so the hot spot of a must lie on a fully opaque pixel. For b
        // this follows from the mirrored pixels and hot spot already checked. The glass below only
        // has to be not fully transparent there.
        EXPECT_EQ(a.argb[a.hotY * 32 + a.hotX] >> 24, 0xFFu);
    }
    const SCursorImage glass = DrawGameCursor(107);
    EXPECT_NE(glass.argb[glass.hotY * 32 + glass.hotX] >> 24, 0u);
    // A number without a picture gives an image with no pixels, which a caller can recognise by
    // the empty array.
    EXPECT_TRUE(DrawGameCursor(103).argb.empty());
}

TEST(GameAppCursors, CustomModeDrawsTheCursorsAnimationAtThePointer) {
    GameFolder game;
    qfsupport::WriteSolidPng(game / "data/pointer.png", 8, 8, 0xFFFF0000u);
    game.Write("data/Resource/main.res",
               "Animation CursorDefault\n{\n texture=data/pointer.png\n rect=0,0,8,8\n hotspot=0,0\n}\n");
    game.SetGameInit("function OnFrame(frame) if frame == 3 then APP:SetCustomCursor('CursorLeft') end end\n");
    RunOptions options;
    // With the hot spot at 0,0 the 8 by 8 picture covers x 300 to 307 and y 200 to 207. The pixel
    // at 304,204 is therefore inside it and must be red, while 298,198 lies two pixels outside the
    // corner and must stay black.
    options.input = "1 move 300 200\n";
    // Each entry is a frame number and the file for its picture. The script changes the cursor
    // during frame 3, and the picture of that same frame must already show the change.
    options.shots = "2:" + (game / "two.png") + ",3:" + (game / "three.png");
    ASSERT_EQ(RunGame(game, options).exitCode, 0);
    int w = 0, h = 0;
    const std::vector<uint32_t> two = qfsupport::ReadPng(game / "two.png", w, h);
    // The pixel index is y * 1024 + x, so the width has to be right before a pixel is read.
    ASSERT_EQ(w, 1024);
    EXPECT_EQ(two[204 * 1024 + 304], 0xFFFF0000u);
    EXPECT_EQ(two[198 * 1024 + 298], 0xFF000000u);
    // "CursorLeft" has no animation: nothing is drawn in this mode.
    const std::vector<uint32_t> three = qfsupport::ReadPng(game / "three.png", w, h);
    EXPECT_EQ(three[204 * 1024 + 304], 0xFF000000u);
}

TEST(GameApp, FontsCarryTheirSettings) {
    GameFolder game;
    game.CopySampleFonts();
    // Takes one font away before the start, to show that a missing file costs only that font: the
    // others still get their settings and the game still starts.
    std::filesystem::remove(game / "data/FontUnicode/comics.fnt");
    const qfgame::GameChild run = InGame(game, RunOptions(), [](GameApp&, std::ostream& out) {
        for (const char* name :
             {"default", "options", "items", "items_active", "comics", "player_name", "main", "comics_big"}) {
            const std::string file = std::string("data/FontUnicode/") + name + ".fnt";
            Tessel::CResourceManager& cache = Tessel::CResourceManager::GetInstance();
            out << name << " ";
            // Asked before GetFont, so that a font the start did not load is reported as such and
            // its settings are not read.
            if (!cache.IsFontCached(file)) {
                out << "not loaded\n";
                continue;
            }
            hgeFont* font = cache.GetFont(file).Get();
            char line[128];
            // The values are printed with fixed digits so that floats such as 0.85 compare as
            // text. A row that differs from the sample's own values shows a setting applied by the
            // game: comics_big gets scale 0.90, tracking 4 and spacing 1.15, while main stays as
            // it was drawn.
            std::snprintf(line, sizeof line, "%08X %.2f %.1f %.2f\n", unsigned(font->GetColor()), font->GetScale(),
                          font->GetTracking(), font->GetSpacing());
            out << line;
        }
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The sample's fonts are drawn in white at scale 1, tracking 0 and spacing 1.
    EXPECT_EQ(qfsupport::Lines(run.results), (std::vector<std::string>{
                                                 "default FFFFFFFF 1.00 2.0 1.00",
                                                 "options FFFFFFFF 1.00 0.0 1.00",
                                                 "items FFFFFFFF 0.85 0.0 1.00",
                                                 "items_active FFFFFFFF 0.85 0.0 1.00",
                                                 "comics not loaded",
                                                 "player_name FFFFFFFF 0.90 3.0 1.00",
                                                 "main FFFFFFFF 1.00 0.0 1.00",
                                                 "comics_big FFFFFFFF 0.90 4.0 1.15",
                                             }));
    EXPECT_NE(qfsupport::ReadAll(game.SaveFolder() + "Log.html")
                  .find("Font data/FontUnicode/comics.fnt cannot be loaded; its settings are not used."),
              std::string::npos);
}

TEST(GameApp, ConsoleKeyTogglesTheConsole) {
    // One press shows the console and a second, after a release, hides it again. Visible and
    // paused must stay opposite: "1 0" while it is shown, "0 1" while it is hidden.
    struct Case {
        const char* input;
        bool visible;
    } cases[] = {{"", false}, {"2 down 192\n", true}, {"2 down 192\n3 up 192\n4 down 192\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        GameFolder game;
        RunOptions options;
        options.frames = 5;
        options.input = c.input;
        const qfgame::GameChild run = InGame(game, options, [](GameApp& app, std::ostream& out) {
            // InGame hands over a started game without running its frames, so the test runs them
            // itself and reads the console once the loop has returned.
            app.Run();
            Tessel::CConsole* console = Tessel::CConsole::Instance();
            out << console->IsVisible() << " " << console->IsPaused() << "\n";
        });
        EXPECT_EQ(run.results, c.visible ? "1 0\n" : "0 1\n");
    }
}

TEST(GameApp, TheConsoleStartsHiddenEvenAfterAnEarlyScriptError) {
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {
        {"GameInit.lua fails", "local broken = nil + 1\n"},
        {"RegisterConsoleCommands fails", "function RegisterConsoleCommands() error('no commands') end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        // Lua runs the text from top to bottom, so both functions are already defined when the
        // broken line of the first case stops the script. Placed after that line they would not
        // exist, and nothing would be said.
        game.SetGameInit(std::string(R"(
function StartApplication() Say("start", Console:IsVisible()) end
function OnFrame(frame) if frame == 3 then Say("key", Console:IsVisible()) end end
)") + c.script);
        RunOptions options;
        // The key toggles, which is what makes the second row meaningful: had the start left the
        // console visible, this press would hide it and frame 3 would say "key false".
        options.input = "2 down 192\n";
        const qfsupport::ProgramOutput run = RunGame(game, options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The error showed the console; the start hides it, and the key still shows it.
        EXPECT_EQ(Said(run), (std::vector<std::string>{"start false", "key true"}));
        // Makes sure that the early error really happened; without it the rows above would prove
        // nothing.
        EXPECT_FALSE(qfsupport::RowTexts(qfsupport::ReadLogRows(game.SaveFolder() + "Log.html"), "Error").empty());
    }
}

TEST(GameApp, ScriptObjectsAndFunctionsOfEveryFrame) {
    GameFolder game;
    // Frames 1 to 3 each update subtitles_timer, frame 3 before OnFrame removes it. Frame 4 has no
    // such object at its start, and the one OnFrame then creates fails in frame 5. The flag set in
    // frame 2 is cleared in frame 3, so InputPlayerNameChanged is called once, with the frame
    // counter still at 2.
    game.SetGameInit(R"(
subtitles_timer = {}
function subtitles_timer:Update(dt) Say("subtitles", dt) end
function OnFrame(frame)
    if frame == 2 then inputPlayerNameScreen = true end
    if frame == 3 then inputPlayerNameScreen = false; subtitles_timer = nil end
    if frame == 4 then subtitles_timer = { Update = function(self) error("broken timer") end } end
end
function InputPlayerNameChanged() Say("InputPlayerNameChanged", inGameMenuTimer.frame) end
)");
    RunOptions options;
    options.frames = 5;
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0);
    // subtitles_timer is updated before inGameMenuTimer within a frame.
    EXPECT_EQ(Said(run), (std::vector<std::string>{"subtitles 0.25", "subtitles 0.25", "InputPlayerNameChanged 2",
                                                   "subtitles 0.25"}));
    // A failing object is reported and the frames go on.
    EXPECT_NE(qfsupport::ReadAll(game.SaveFolder() + "Log.html").find("broken timer"), std::string::npos);
}

TEST(GameApp, AltEnterTellsTheScriptsAndThePlayerButNotTheIni) {
    GameFolder game;
    // Starts in full screen, so that the switch goes to the window and a saved switch would show
    // as a changed Windowed line.
    game.Write("app.ini", "[SYSTEM]\nWindowed=0\n");
    game.SetGameInit(R"(
function FullScreenChange() Say("FullScreenChange", APP:IsFullScreen(), GM:GetFullScreen()) end
function StartApplication()
    GM:AddPlayer("Ann")
    GM:SetCurrPlayer("Ann", true)
    Say("start", APP:IsFullScreen(), GM:GetFullScreen())
end
function OnFrame(frame) if frame == 5 then Say("after", APP:IsFullScreen(), GM:GetFullScreen()) end end
)");
    RunOptions options;
    options.frames = 6;
    options.input = "2 down 18\n3 down 13\n4 up 13\n4 up 18\n";
    const qfsupport::ProgramOutput run = RunGame(game, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The script hears of the switch before the player's preference follows it.
    EXPECT_EQ(Said(run),
              (std::vector<std::string>{"start true true", "FullScreenChange false true", "after false false"}));
    EXPECT_NE(game.ReadSaved("app.ini").find("Windowed=0"), std::string::npos) << game.ReadSaved("app.ini");
}

TEST(GameApp, MessagesGoToTheScriptWithTheirNumber) {
    GameFolder game;
    // DisplayMessage receives only the text, so the number has to be found through it. The entry
    // here has exactly the text of the first message, which gives 57; a text that matches no entry
    // gives -1.
    game.Write("data/text/EnglishUnicode.txt", "[HGESTRINGTABLE]\nCANNOT_SWITCH_WINDOWED=\"No window here\"\n");
    game.SetGameInit("function DisplayMessage(caption, text, number) Say(caption, text, number) end\n");
    const qfgame::GameChild run = InGame(game, RunOptions(), [](GameApp& app, std::ostream&) {
        app.DisplayMessage("Warning", "No window here");
        app.DisplayMessage("Note", "Something else");
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out),
              (std::vector<std::string>{"Warning No window here 57", "Note Something else -1"}));
    EXPECT_EQ(run.err, "") << "no message box";
}

TEST(GameApp, ShutDownCallsNoScript) {
    GameFolder game;
    game.SetGameInit(R"(
function ScreenDidFinish(screen) Say("ScreenDidFinish") end
function AppFocusLost() Say("AppFocusLost") end
function FullScreenChange() Say("FullScreenChange") end
function DisplayMessage() Say("DisplayMessage") end
first = CreateScreen()
second = CreateScreen()
)");
    RunOptions options;
    options.frames = 2;
    const qfgame::GameChild run = InGame(game, options, [](GameApp& app, std::ostream& out) {
        lua_State* L = Tessel::CScriptManager::GetLuaState();
        CGameManager& manager = Tessel::CSingleton<CGameManager>::Instance();
        // Makes both screens current in turn, so that two are open at the shut-down and
        // ScreenDidFinish would have something to report.
        for (const char* name : {"first", "second"})
            manager.SetCurrentScreen(luabind::object_cast<Tessel::CScreenEx*>(luabind::globals(L)[name]));
        // Still waiting when the game ends: never run.
        manager.DelayGlobalScriptDoString("Say('late')", 100.0f);
        app.Run();
        // Written after the loop but before the shut-down, which shows that the screens were still
        // there to be torn down.
        out << "screens " << manager.GetScreens().size() << "\n";
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "screens 2\n");
    // The scripts' Say goes to the program's output and not to the results, so an empty output
    // means that none of the functions above was called. The log check below also covers a call
    // that was tried and failed.
    EXPECT_EQ(run.out, "");
    for (const qfsupport::LogRow& row : qfsupport::ReadLogRows(game.SaveFolder() + "Log.html"))
        EXPECT_NE(row.level, "Error") << row;
}

TEST(GameApp, ScriptClass) {
    GameFolder game;
    game.SetGameInit(R"(
function OnFrame(frame)
    -- No pointer is over a headless window: without this the mode would be 0 outside it.
    if frame == 1 then APP:SetTrackMouseNotOverWindow(false) end
    if frame ~= 3 then return end
    Say("time", APP:GetCurrentTime(), "mode", APP:GetCursorMode(), "full screen", APP:IsFullScreen())
    APP:SetCursorMode(4)
    Say("mode", APP:GetCursorMode(), "same", GetGameApp() == APP)
    APP:SetCustomCursor("CursorUp", 0.5)
    APP:SetCustomCursor("CursorDown")
end
)");
    // Frame 3 of 0.25 s each gives the time 0.75. The two SetCustomCursor calls add no row; they
    // check that a script can call it with and without a delay, as a failed call would be an
    // error.
    const qfsupport::ProgramOutput run = RunGame(game);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Said(run), (std::vector<std::string>{"time 0.75 mode 1 full screen true", "mode 4 same true"}));
    EXPECT_EQ(run.err, "");
}

TEST(GameApp, OpenUrlFromFileOpensOnlyWebAndMailAddresses) {
    struct Case {
        const char* file;
        const char* opened;  // what the opener got, "" for nothing
    } cases[] = {
        {"https://example.com/page more words\n", "https://example.com/page\n"},
        {"mailto:someone@example.com", "mailto:someone@example.com\n"},
        {"file:///etc/passwd", ""},
        {"-x https://example.com", ""},
        {"javascript:alert(1)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameFolder game;
        // A stand-in for the desktop's opener that writes down its arguments.
        game.Write("bin/xdg-open",
                   "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + (game / "opened.txt") + "\"; done\n");
        // Without the right to execute, the search through PATH would pass this script over.
        std::filesystem::permissions(game / "bin/xdg-open", std::filesystem::perms::owner_all);
        game.Write("url.txt", c.file);
        game.SetGameInit("function StartApplication() APP:OpenUrlFromFile('url.txt') end\n");
        qfsupport::Env env = qfgame::GameEnv(game, RunOptions());
        // The test's folder comes first, so its opener is found before an installed one; the
        // system folders remain for the shell. The changed PATH is why the program is started
        // directly here and not through RunGame.
        env.push_back({"PATH", (game / "bin") + ":/usr/bin:/bin"});
        const qfsupport::ProgramOutput run = qfsupport::RunProgram(QF_QUOR, game.path(), env);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The opener runs detached: give it a moment.
        for (int i = 0; i < 200 && *c.opened && !std::filesystem::exists(game / "opened.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // For a refused address the file is never created, and reading it must give the empty
        // text.
        EXPECT_EQ(qfsupport::ReadAll(game / "opened.txt"), c.opened);
        const bool warned =
            qfsupport::ReadAll(game.SaveFolder() + "Log.html").find("OpenUrlFromFile: ") != std::string::npos;
        // A warning must appear exactly when nothing is opened, so a refusal is never silent and
        // an accepted address is not complained about.
        EXPECT_EQ(warned, !*c.opened);
    }
}
