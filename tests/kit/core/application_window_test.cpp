// The application's window decisions on a real (headless) platform: the desktop size
// through QF_DESKTOP, Alt+Enter through QF_INPUT, and start-up and shut-down of the
// kit's process-wide pieces.
#include <dirent.h>

#include "Tessel/Core/Localization.h"
#include "Tessel/Core/RenderContext.h"
#include "Tessel/Core/ResourcePreloadManager.h"
#include "app_child.h"

using namespace qfapp;

namespace {

// Searched for in the child's error output, so it must match the text shown there byte for byte,
// line breaks included.
const std::string kForcing =
    "Warning!: Your screen resolution is not supported for windowed game mode.\nGame will be automatically "
    "switched to full screen.\n";
// Compared whole with an entry of app.messages, so the bar and the line break belong to the
// expected text.
const std::string kCannotSwitch =
    "Warning!|The game cannot be switched to windowed mode\nbecause your screen resolution is not supported.";

// Linux lists the threads of the calling process under /proc/self/task, so this must run in the
// process that owns the thread, here the child. A tid of 0 counts as no thread and is answered
// without a look at the file system.
bool ThreadExists(long tid) {
    return tid != 0 && ::access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0;
}

// A joined thread can still be listed for a moment while the kernel finishes it.
bool ThreadGone(long tid) {
    // At most 200 waits of 10 ms, about two seconds. The check after the loop decides, so a thread
    // that ends during the last wait still counts as gone; for tid 0 there is no wait at all.
    for (int i = 0; i < 200 && ThreadExists(tid); ++i) ::usleep(10000);
    return !ThreadExists(tid);
}

// GoogleTest makes a new fixture for each test, so changes to dir and env stay within one test.
// SetUp prepares the default folder; a test that needs other settings calls PrepareGameFolder
// again before it starts a child.
class AppWindow : public ::testing::Test {
protected:
    void SetUp() override { PrepareGameFolder(dir); }
    TempDir dir;
    Env env = HeadlessEnv();
};

// The desktop must exceed 1024x768 in both directions: 1280x768 fails on height, 1024x1024 on
// width, and 1025x769 just passes. Each row starts the application in its own child, so no state
// carries over from the row before.
TEST_F(AppWindow, WindowOnlyWhereTheGameIsSmallerThanTheDesktop) {
    struct Case {
        const char* desktop;
        bool windowed;
    } cases[] = {
        {"1024x768", false},  // equal sizes do not fit
        {"1280x768", false},  // the height alone is enough to refuse
        {"1024x1024", false}, {"1025x769", true}, {"1920x1080", true},
    };
    for (const Case& c : cases) {
        SetEnv(env, "QF_DESKTOP", c.desktop);
        ChildRun run = InChild(dir, env, [&](std::ostream& out) {
            TestApp app(dir / "save/");
            // A failed start returns 2, so the exit code check reports it together with the
            // child's error output before the result text is compared.
            if (!app.Init()) return 2;
            out << "windowed=" << app.m_pHGE->System_GetState(HGE_WINDOWED)
                << " impossible=" << app.IsWindowedImpossible() << " desktop=" << app.GetDesktopWidth() << "x"
                << app.GetDesktopHeight() << " fps=" << app.m_pHGE->System_GetState(HGE_FPS)
                << " messages=" << app.messages.size();
            return 0;
        });
        SCOPED_TRACE(c.desktop);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // For 1280x768 this expects "windowed=0 impossible=1 desktop=1280x768 fps=0 messages=0":
        // the two flags are always opposite here, because the default settings ask for a window.
        EXPECT_EQ(run.results, std::string("windowed=") + (c.windowed ? "1" : "0") + " impossible=" +
                                   (c.windowed ? "0" : "1") + " desktop=" + c.desktop + " fps=0 messages=0");
        // The forced switch is a real message box, never the game's own message.
        EXPECT_EQ(run.err.find(kForcing) != std::string::npos, !c.windowed) << run.err;
    }
}

// The desktop is as unfit for a window as in the first row above, but the settings already ask for
// full screen. Nothing has to be forced, so there is nothing to warn about, while
// IsWindowedImpossible still answers 1.
TEST_F(AppWindow, FullScreenStartOnSmallDesktopShowsNoMessage) {
    PrepareGameFolder(dir, "[SYSTEM]\nWindowed=0\n");
    SetEnv(env, "QF_DESKTOP", "1024x768");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        out << "windowed=" << app.m_pHGE->System_GetState(HGE_WINDOWED) << " impossible=" << app.IsWindowedImpossible();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "windowed=0 impossible=1");
    // Both warning texts begin with this word, so the search catches either of them.
    EXPECT_EQ(run.err.find("Warning!"), std::string::npos) << run.err;
}

// Alt held and Enter pressed: one switch per press, with the game told after it.
TEST_F(AppWindow, AltEnterTogglesOncePerPress) {
    // Twelve frames give twelve onFrame calls, and so twelve pairs in the result.
    SetEnv(env, "QF_FRAMES", "12");
    // Each line is a frame number, a direction and a key code: 13 is Enter, 18 is Alt. Alt goes
    // down a frame before Enter and stays down a frame after it, so Enter's press falls wholly
    // inside Alt's.
    WriteAll(dir / "input.txt",
             "2 down 13\n3 up 13\n"                          // Enter alone does nothing
             "4 down 18\n5 down 13\n6 up 13\n7 up 18\n"      // Alt+Enter: to full screen
             "8 down 18\n9 down 13\n10 up 13\n11 up 18\n");  // and back to the window
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        // Writes the windowed state and then the number of changes the game was told of. "10" is a
        // window with no change yet, "01" full screen after one, "12" a window again after two.
        app.onFrame = [&](int) { out << app.m_pHGE->System_GetState(HGE_WINDOWED) << app.fullScreenChanges << " "; };
        app.Run();
        out << "messages=" << app.messages.size();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The fifth and ninth pairs are the first to differ, matching the Enter presses scripted for 5
    // and 9. A switch repeated while Alt stayed down would raise the second digit further.
    EXPECT_EQ(run.results, "10 10 10 10 01 01 01 01 12 12 12 12 messages=0");
}

// Here the player asks for the window, so the refusal goes through the game's own messages, unlike
// the forced switch at start-up. A refused toggle is not counted as a change.
TEST_F(AppWindow, AltEnterToAWindowThatCannotFitIsRefusedWithTheMessage) {
    PrepareGameFolder(dir, "[SYSTEM]\nWindowed=0\n");
    SetEnv(env, "QF_DESKTOP", "1024x768");
    // The last scripted event is at 5, so six frames cover the whole key press.
    SetEnv(env, "QF_FRAMES", "6");
    WriteAll(dir / "input.txt", "2 down 18\n3 down 13\n4 up 13\n5 up 18\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.Run();
        out << "windowed=" << app.m_pHGE->System_GetState(HGE_WINDOWED) << " changes=" << app.fullScreenChanges << "\n";
        for (const std::string& m : app.messages) out << m << "\n";
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Exact equality also proves that the one press gave one message, since a second would add
    // more lines.
    EXPECT_EQ(run.results, "windowed=0 changes=0\n" + kCannotSwitch + "\n");
}

// A window is granted only if the desktop has room, and quiet silences the refusal: rows one and
// two differ only in that flag and give 0 and 1 messages. Asking for full screen is never refused,
// even when it is already on.
TEST_F(AppWindow, SetFullScreenGoesWhereItMayAndSaysSoUnlessQuiet) {
    struct Case {
        const char* desktop;
        const char* ini;
        bool fullScreen, quiet;
        const char* want;
    } cases[] = {
        {"1024x768", "Windowed=0", false, true, "windowed=0 changes=0 messages=0"},
        {"1024x768", "Windowed=0", false, false, "windowed=0 changes=0 messages=1"},
        {"1024x768", "Windowed=0", true, false, "windowed=0 changes=0 messages=0"},  // there already
        {"1920x1080", "Windowed=0", false, false, "windowed=1 changes=0 messages=0"},
        {"1920x1080", "Windowed=1", true, false, "windowed=0 changes=0 messages=0"},
    };
    for (const Case& c : cases) {
        PrepareGameFolder(dir, std::string("[SYSTEM]\n") + c.ini + "\n");
        SetEnv(env, "QF_DESKTOP", c.desktop);
        ChildRun run = InChild(dir, env, [&](std::ostream& out) {
            TestApp app(dir / "save/");
            if (!app.Init()) return 2;
            app.SetFullScreen(c.fullScreen, c.quiet);
            // Setting the state directly is no toggle: the game is not told.
            out << "windowed=" << app.m_pHGE->System_GetState(HGE_WINDOWED) << " changes=" << app.fullScreenChanges
                << " messages=" << app.messages.size();
            // The text is checked inside the child, where the messages live. A mismatch is
            // appended to the results, which then no longer equal the wanted string.
            if (!app.messages.empty() && app.messages[0] != kCannotSwitch) out << " wrong text";
            return 0;
        });
        SCOPED_TRACE(std::string(c.desktop) + " " + c.ini);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results, c.want);
    }
}

// A window that regains focus checks again against the desktop as it is then. (The
// platform calls these two on focus changes; here they are called directly, because
// the desktop can only be changed outside the main loop.)
TEST_F(AppWindow, FocusGainChecksTheWindowAgain) {
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        // Losing focus leaves the window as it is; only the return of focus leads to the new
        // check.
        app.FocusLost();
        out << "lost focus=" << app.HasFocus() << " windowed=" << app.m_pHGE->System_GetState(HGE_WINDOWED) << "\n";
        ::setenv("QF_DESKTOP", "1024x768", 1);  // the desktop shrank meanwhile
        // Must stand between setenv and FocusGain, so that the check below works with the new
        // desktop size.
        qf::ReloadHooks();
        app.FocusGain();
        out << "gained focus=" << app.HasFocus() << " windowed=" << app.m_pHGE->System_GetState(HGE_WINDOWED)
            << " desktop=" << app.GetDesktopWidth() << "x" << app.GetDesktopHeight() << "\n";
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "lost focus=0 windowed=1\ngained focus=1 windowed=0 desktop=1024x768\n");
    EXPECT_NE(run.err.find(kForcing), std::string::npos) << run.err;
}

TEST_F(AppWindow, RenderContextCountsFramesAndGoesWithTheApplication) {
    SetEnv(env, "QF_FRAMES", "5");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        {
            TestApp app(dir / "save/");
            out << "before=" << (Tessel::GetRenderContext() != nullptr);
            if (!app.Init()) return 2;
            // Borrowed from the application: valid until app is destroyed at the end of the block,
            // so it is not used after that.
            Tessel::CRenderContext* context = Tessel::GetRenderContext();
            out << " init=" << (context != nullptr) << " counter=" << context->GetFrameCounter();
            app.Run();
            out << " after=" << context->GetFrameCounter();
        }
        // Reads the other way round from its label: 0 means the context is gone, 1 that it
        // outlived the application.
        out << " destroyed=" << (Tessel::GetRenderContext() != nullptr);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "before=0 init=1 counter=0 after=5 destroyed=0");
}

// A failed start-up makes neither the render context nor the preload manager, and the
// destructor does not make the manager just to stop it.
TEST_F(AppWindow, FailedInitMakesNoPreloadManager) {
    // SDL cannot start video with a driver name it does not know, which makes Init fail.
    SetEnv(env, "SDL_VIDEODRIVER", "no-such-video");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        {
            TestApp app(dir / "save/");
            out << "init=" << app.Init() << " context=" << (Tessel::GetRenderContext() != nullptr);
        }
        // Asked after the block so that the destructor has run too. HasInstance is used because
        // Instance could itself create the manager and spoil the answer.
        out << " manager=" << Tessel::CResourcePreloadManager::HasInstance();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "init=0 context=0 manager=0");
}

TEST_F(AppWindow, ShutDownStopsAndJoinsThePreloadWorker) {
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        long tid = 0;
        {
            TestApp app(dir / "save/");
            if (!app.Init()) return 2;
            Tessel::CResourcePreloadManager& preload = Tessel::CResourcePreloadManager::Instance();
            // A worker is expected only with more than one processor. Comparing against this flag
            // keeps the result text the same on every machine: with one processor, no worker and
            // no live thread also print 1.
            const bool worker = Tessel::CResourcePreloadManager::ProcessorCount() > 1;
            out << "worker=" << (preload.HasWorker() == worker);
            // Kept outside the block, because the thread is looked up again after the application
            // has gone.
            tid = preload.WorkerThreadId();
            out << " alive=" << (ThreadExists(tid) == worker);
            app.Run();
        }
        // The destructor has run by now. The manager itself can still be asked, and must report
        // that it has no worker.
        out << " joined=" << ThreadGone(tid)
            << " hasWorker=" << Tessel::CResourcePreloadManager::Instance().HasWorker();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "worker=1 alive=1 joined=1 hasWorker=0");
}

}  // namespace
