// A script that waits in the console: the frozen scene and the console drawn while the
// main loop runs again with only the console updated, "y" and Enter ending the wait,
// and the window closed while it waits.
#include "console_fixture.h"
#include "engine/Core/EntityManager.h"
#include "picture.h"

using namespace consoletest;

namespace {

// Moves 20 pixels right on every update and draws a small white square at y 600. It
// also ends a run that no "y" can end, so a broken wait fails instead of hanging.
class Mover : public QuorFramework::CEntity {
public:
    explicit Mover(ConsoleTestApp& app) : m_app(app) {}
    void Update(float) override { SetX(GetX() + 20.0f); }
    void Render() override {
        if (++m_renders > 100 && !m_app.m_quit) {
            m_app.m_quit = true;
            valveOpened = true;
        }
        hgeQuad q;
        hgeQuadInit(q);
        const float xs[4] = {GetX(), GetX() + 10, GetX() + 10, GetX()};
        const float ys[4] = {600, 600, 610, 610};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = xs[i];
            q.v[i].y = ys[i];
            q.v[i].z = 0.5f;
            q.v[i].col = 0xFFFFFFFF;
        }
        q.blend = BLEND_DEFAULT;
        m_app.GetHGE()->Gfx_RenderQuad(&q);
    }
    bool valveOpened = false;

private:
    ConsoleTestApp& m_app;
    int m_renders = 0;
};

// The left edge of the white square in a picture, -1 when there is none.
int SquareX(const std::vector<uint32_t>& px) {
    for (int x = 0; x < 1024; ++x) {
        const uint32_t p = px[605 * 1024 + x];
        if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) return x;
    }
    return -1;
}

// Console-green pixels (the output lines' colour) in rows [y0, y1).
int GreenPixels(const std::vector<uint32_t>& px, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 1024; ++x) {
            const uint32_t p = px[y * 1024 + x];
            if (((p >> 8) & 0xFF) > 100 && ((p >> 16) & 0xFF) < 60) ++n;
        }
    return n;
}

std::string Shots(const TempDir& dir, std::initializer_list<int> frames) {
    std::string s;
    for (int f : frames)
        s += (s.empty() ? "" : ",") + std::to_string(f) + ":" + (dir / ("f" + std::to_string(f) + ".png"));
    return s;
}

std::string EndState(AppRun& r) {
    const bool restored = r.app.GetHGE()->System_GetState(HGE_FRAMEFUNC) == &QuorFramework::CEngine::FrameCallback;
    return "seen " + Seen() + "\nhistory " + Joined(r.console->GetHistory()) + "\nwaiting " +
           std::to_string(r.console->IsWaiting()) + " frame function restored " + std::to_string(restored) +
           "\noutput " + Joined(r.console->GetOutput()) + "\n";
}

TEST_F(ConsoleApp, ABlockedScriptWaitsForYWhileOnlyTheConsoleRuns) {
    Input in;
    in.Toggle(2)
        .Type(3, "block")  // the script blocks inside the command
        .Enter(3)
        .Type(5, "n")  // any other answer changes nothing
        .Enter(5)
        .Type(6, "quiet")
        .Enter(6)
        .Type(7, "y")
        .Enter(7);
    Mover* mover = nullptr;
    ChildRun run = RunApp(
        10, in,
        [&](AppRun& r) {
            mover = new Mover(r.app);
            r.app.GetEntityManager()->AddEntity(mover);
        },
        [](AppRun& r, int n) { r.out << "frame " << n << "\n"; },
        [&](AppRun& r) { r.out << EndState(r) << "valve " << mover->valveOpened << "\n"; }, Shots(dir, {4, 6, 9}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "frame 1\nframe 2\nframe 3\nframe 4\nframe 5\nframe 6\n"
              "seen block|after block\nhistory block\nwaiting 0 frame function restored 1\n"
              "output Script execution blocked at @console.lua line: " +
                  std::to_string(kBlockLine) + ". Continue?\nvalve 0\n");

    int w = 0, h = 0;
    std::vector<uint32_t> during = ReadPng(dir / "f4.png", w, h);
    ASSERT_EQ(during.size(), 1024u * 768u);
    std::vector<uint32_t> later = ReadPng(dir / "f6.png", w, h);
    ASSERT_EQ(later.size(), 1024u * 768u);
    std::vector<uint32_t> after = ReadPng(dir / "f9.png", w, h);
    ASSERT_EQ(after.size(), 1024u * 768u);
    // The scene is drawn but frozen while the script waits, and moves on afterwards:
    // frames 3 (the rest of the blocked frame), 8 and 9 update it.
    const int x = SquareX(during);
    ASSERT_GE(x, 0);
    EXPECT_EQ(SquareX(later), x);
    EXPECT_EQ(SquareX(after), x + 60);
    // The blocked line is the newest output line, just above the input line.
    EXPECT_GT(GreenPixels(during, 78, 100), 50);
    EXPECT_EQ(GreenPixels(during, 0, 77), 0);
}

TEST_F(ConsoleApp, ClosingTheWindowWhileAScriptWaitsEndsTheWaitAndTheGame) {
    for (bool refuse : {false, true}) {
        // refuse: the game's exit request keeps the window but ends the loop itself.
        SCOPED_TRACE(refuse ? "quit flag" : "close allowed");
        refuseCloseButQuit = refuse;
        Input in;
        in.Toggle(2).Type(3, "block").Enter(3).Line(6, "close");
        Mover* mover = nullptr;
        ChildRun run = RunApp(
            20, in,
            [&](AppRun& r) {
                mover = new Mover(r.app);
                r.app.GetEntityManager()->AddEntity(mover);
            },
            [](AppRun& r, int n) { r.out << "frame " << n << "\n"; },
            [&](AppRun& r) { r.out << EndState(r) << "valve " << mover->valveOpened << "\n"; });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results,
                  "frame 1\nframe 2\nframe 3\n"
                  "seen block|after block\nhistory block\nwaiting 0 frame function restored 1\n"
                  "output Script execution blocked at @console.lua line: " +
                      std::to_string(kBlockLine) + ". Continue?\nvalve 0\n");
    }
}

TEST_F(ConsoleApp, ABlockFromAChunkNamesItAndShowsTheHiddenConsole) {
    // Frame 1 blocks (the console hidden until then); frame 2 runs inside the wait.
    Input in;
    in.Type(2, "y").Enter(2);
    ChildRun run = RunApp(
        3, in, nullptr,
        [](AppRun& r, int n) {
            if (n != 1) return;
            r.out << "visible " << r.console->IsVisible() << "\n";
            CScriptManager::Instance().DoString("Console:Log('x')\nConsole:BlockExecution()\nafter = true");
            r.out << "visible " << r.console->IsVisible() << " paused " << r.console->IsPaused() << " after "
                  << LuaText("after") << "\n";
        },
        [](AppRun& r) { r.out << Joined(r.console->GetOutput(), "\n") << "\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "visible 0\nvisible 1 paused 0 after true\n"
              "Script execution blocked at Console:Log('x')\nConsole:BlockExecution()\nafter = true line: 2. "
              "Continue?\nx\n");
}

}  // namespace
