// The five cursor display modes: what the picture shows (read back from the renderer
// after the frame) and what the window's own pointer is, and the handling of a pointer
// that leaves the window and comes back.
#include "app_child.h"
#include "core/hge_impl.h"
#include "hgeanim.h"
#include "qf_os.h"

using namespace qfapp;

namespace {

const uint32_t kRed = 0xFFFF0000;
const uint32_t kBlack = 0xFF000000;

// What the window's pointer is: hidden over the window or not, and its shape.
std::string PointerState(Tessel::CApplication& app, HCURSOR custom) {
    HCURSOR c = static_cast<HGE_Impl*>(app.m_pHGE)->CurrentCursor();
    const char* shape = !c ? "none" : c == qf::GetSystemArrowCursor() ? "arrow" : c == custom ? "custom" : "other";
    return std::to_string(int(app.GetCursorMode())) +
           " hide=" + std::to_string(app.m_pHGE->System_GetState(HGE_HIDEMOUSE)) + " " + shape;
}

// A 16 x 16 red texture: the cursor's picture.
HTEXTURE RedTexture(HGE* hge) {
    HTEXTURE tex = hge->Texture_Create(16, 16);
    DWORD* px = hge->Texture_Lock(tex, false);
    for (int i = 0; i < 256; ++i) px[i] = kRed;
    hge->Texture_Unlock(tex);
    return tex;
}

TEST(AppCursor, CCursorAdvancesOnlyAPlayingAnimation) {
    hgeAnimation anim(0, 4, 10.0f, 0, 0, 8, 8);
    Tessel::CCursor cursor;
    EXPECT_TRUE(cursor.m_showBesideArrow);
    EXPECT_EQ(cursor.m_cursorHandle, qf::GetSystemArrowCursor());
    cursor.Update(1.0f);  // no animation: nothing to do
    cursor.m_animation = &anim;
    cursor.Update(0.25f);
    EXPECT_EQ(anim.GetFrame(), 0);  // not playing
    anim.Play();
    cursor.Update(0.25f);  // the first update after Play does not advance
    cursor.Update(0.25f);
    EXPECT_EQ(anim.GetFrame(), 2);
}

class AppCursorRun : public ::testing::Test {
protected:
    void SetUp() override { PrepareGameFolder(dir); }
    TempDir dir;
    Env env = HeadlessEnv();
};

TEST_F(AppCursorRun, EachModeDrawsAndShowsWhatItShould) {
    SetEnv(env, "QF_FRAMES", "11");
    WriteAll(dir / "input.txt", "1 move 100 100\n10 focus lost\n11 focus gained\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    std::string shots;
    for (int f = 2; f <= 11; ++f)
        shots += (f > 2 ? "," : "") + std::to_string(f) + ":" + (dir / ("f" + std::to_string(f) + ".png"));
    SetEnv(env, "QF_SHOTS", shots);
    ASSERT_TRUE(WritePng(dir / "pointer.png", 8, 8, 0xFF00FF00));

    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetDontSuspend(true);
        hgeAnimation anim(RedTexture(app.m_pHGE), 1, 0.0f, 0, 0, 16, 16);
        HCURSOR custom = qf::CreateCursorFromFile(dir / "pointer.png", 0, 0);
        auto withHandle = std::make_shared<Tessel::CCursor>();
        withHandle->m_animation = &anim;
        withHandle->m_cursorHandle = custom;
        auto withoutHandle = std::make_shared<Tessel::CCursor>();
        withoutHandle->m_animation = &anim;
        withoutHandle->m_cursorHandle = nullptr;
        app.SetCursor(withHandle);
        out << "initial " << PointerState(app, custom) << "\n";
        app.onFrame = [&](int frame) {
            switch (frame) {
                case 2: app.SetCursorMode(Tessel::CURSOR_DISPLAY_NONE); break;
                case 3: app.SetCursorMode(Tessel::CURSOR_DISPLAY_CUSTOM); break;
                case 4: app.SetCursorMode(Tessel::CURSOR_DISPLAY_SYSTEM); break;
                case 5: app.SetCursorMode(Tessel::CURSOR_DISPLAY_HANDLE); break;
                case 6: app.SetCursorMode(Tessel::CURSOR_DISPLAY_BESIDE_ARROW); break;
                case 7: withHandle->m_showBesideArrow = false; break;
                case 8:
                    app.SetCursor(withoutHandle);
                    app.SetCursorMode(Tessel::CURSOR_DISPLAY_HANDLE);  // no handle: the arrow
                    break;
                case 9: app.SetCursorMode(Tessel::CURSOR_DISPLAY_CUSTOM); break;
                default: break;
            }
            if (frame <= 9) out << frame << " " << PointerState(app, custom) << "\n";
        };
        app.Run();
        app.SetCursor(nullptr);
        qf::FreeCursor(custom);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              // The ini's "SysCursor" (absent: 0) hid the pointer at start-up.
              "initial 2 hide=1 arrow\n"
              "1 2 hide=1 arrow\n"
              "2 0 hide=1 none\n"
              "3 1 hide=1 none\n"
              "4 2 hide=0 arrow\n"
              "5 3 hide=0 custom\n"
              "6 4 hide=0 arrow\n"
              "7 4 hide=0 arrow\n"
              "8 3 hide=0 arrow\n"
              "9 1 hide=1 arrow\n");

    // Where the cursor's picture is in each frame's image.
    struct Shot {
        int frame;
        bool atMouse;  // over (100, 100) .. (116, 116)
        bool beside;   // over (120, 115) .. (131.2, 126.2), 0.7 of its size
    } shotsWanted[] = {
        {2, false, false}, {3, true, false},  {4, false, false}, {5, false, false},  {6, false, true},
        {7, false, false}, {8, false, false}, {9, true, false},  {10, false, false},  // no focus: nothing
        {11, true, false},
    };
    for (const Shot& s : shotsWanted) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        int w = 0, h = 0;
        std::vector<uint32_t> px = ReadPng(dir / ("f" + std::to_string(s.frame) + ".png"), w, h);
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        auto at = [&](int x, int y) { return px[size_t(y) * w + x]; };
        EXPECT_EQ(at(102, 102), s.atMouse ? kRed : kBlack);
        EXPECT_EQ(at(113, 113), s.atMouse ? kRed : kBlack);
        EXPECT_EQ(at(122, 117), s.beside ? kRed : kBlack);
        EXPECT_EQ(at(129, 124), s.beside ? kRed : kBlack);
        // Never anywhere around it.
        EXPECT_EQ(at(98, 98), kBlack);
        EXPECT_EQ(at(118, 108), kBlack);
        EXPECT_EQ(at(134, 129), kBlack);
    }
}

// Until the first replayed move the pointer is not over the window; the move brings it
// back. Outside, the arrow shows; back inside, the mode from before is applied again.
TEST_F(AppCursorRun, LeavingTheWindowShowsTheArrowAndComingBackRestoresTheMode) {
    SetEnv(env, "QF_FRAMES", "4");
    WriteAll(dir / "input.txt", "3 move 200 200\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    const int modes[] = {0, 1, 2, 3, 4};
    const char* wanted[] = {
        // mode 0: back inside, no pointer at all again
        "0 hide=0 arrow|0 hide=0 arrow|0 hide=1 none|0 hide=1 none|",
        // mode 1: the pointer hidden again (its shape stays the arrow, unseen)
        "0 hide=0 arrow|0 hide=0 arrow|1 hide=1 arrow|1 hide=1 arrow|",
        // mode 2 outside: stored as 0, but the arrow is the system's own look anyway
        "0 hide=0 arrow|0 hide=0 arrow|2 hide=0 arrow|2 hide=0 arrow|",
        "0 hide=0 arrow|0 hide=0 arrow|3 hide=0 custom|3 hide=0 custom|",
        "0 hide=0 arrow|0 hide=0 arrow|4 hide=0 arrow|4 hide=0 arrow|",
    };
    ASSERT_TRUE(WritePng(dir / "pointer.png", 8, 8, 0xFF00FF00));
    for (int i = 0; i < 5; ++i) {
        ChildRun run = InChild(dir, env, [&](std::ostream& out) {
            TestApp app(dir / "save/");
            if (!app.Init()) return 2;
            HCURSOR custom = qf::CreateCursorFromFile(dir / "pointer.png", 0, 0);
            auto cursor = std::make_shared<Tessel::CCursor>();
            cursor->m_cursorHandle = custom;
            app.SetCursor(cursor);
            app.SetCursorMode(Tessel::ECursorDisplayMode(modes[i]));
            app.onFrame = [&](int) { out << PointerState(app, custom) << "|"; };
            app.Run();
            app.SetCursor(nullptr);
            qf::FreeCursor(custom);
            return 0;
        });
        SCOPED_TRACE("mode " + std::to_string(modes[i]));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results, wanted[i]);
    }
}

// A script that changes the mode while the pointer is outside gets that mode on return
// (outside, the stored mode stays 0).
TEST_F(AppCursorRun, ModeSetWhileOutsideIsTheOneBroughtBack) {
    SetEnv(env, "QF_FRAMES", "4");
    WriteAll(dir / "input.txt", "3 move 200 200\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetCursorMode(Tessel::CURSOR_DISPLAY_CUSTOM);
        app.onFrame = [&](int frame) {
            if (frame == 2) app.SetCursorMode(Tessel::CURSOR_DISPLAY_BESIDE_ARROW);
            out << int(app.GetCursorMode()) << " ";
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "0 0 4 4 ");
}

TEST_F(AppCursorRun, NoTrackingLeavesTheModeAlone) {
    SetEnv(env, "QF_FRAMES", "2");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetTrackMouseNotOverWindow(false);
        app.SetCursorMode(Tessel::CURSOR_DISPLAY_CUSTOM);
        app.onFrame = [&](int) {
            out << int(app.GetCursorMode()) << app.m_pHGE->System_GetState(HGE_HIDEMOUSE) << " ";
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "11 11 ");
}

// Outside, the custom cursor stays off (nothing drawn, the system arrow shows); the
// mode set meanwhile is the one the pointer finds when it comes back.
TEST_F(AppCursorRun, ModeSetOutsideWaitsForThePointersReturn) {
    // Until the first replayed move the pointer is not over the window.
    SetEnv(env, "QF_FRAMES", "4");
    WriteAll(dir / "input.txt", "3 move 200 200\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    SetEnv(env, "QF_SHOTS", "1:" + (dir / "f1.png") + ",2:" + (dir / "f2.png") + ",3:" + (dir / "f3.png"));
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetDontSuspend(true);
        hgeAnimation anim(RedTexture(app.m_pHGE), 1, 0.0f, 0, 0, 16, 16);
        auto cursor = std::make_shared<Tessel::CCursor>();
        cursor->m_animation = &anim;
        app.SetCursor(cursor);
        app.onFrame = [&](int frame) {
            if (frame == 1) app.SetCursorMode(Tessel::CURSOR_DISPLAY_CUSTOM);
            HCURSOR c = static_cast<HGE_Impl*>(app.m_pHGE)->CurrentCursor();
            out << frame << ":" << int(app.GetCursorMode()) << " hide=" << app.m_pHGE->System_GetState(HGE_HIDEMOUSE)
                << (c == qf::GetSystemArrowCursor() ? " arrow" : " other") << "|";
        };
        app.Run();
        app.SetCursor(nullptr);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Outside: stored mode 0, the arrow shown; back inside: mode 1, the pointer hidden.
    EXPECT_EQ(run.results, "1:0 hide=0 arrow|2:0 hide=0 arrow|3:1 hide=1 arrow|4:1 hide=1 arrow|");
    struct Shot {
        int frame;
        int x, y;  // where the cursor's picture is, when drawn
        bool drawn;
    } shots[] = {{1, 0, 0, false}, {2, 0, 0, false}, {3, 200, 200, true}};
    for (const Shot& s : shots) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        int w = 0, h = 0;
        std::vector<uint32_t> px = ReadPng(dir / ("f" + std::to_string(s.frame) + ".png"), w, h);
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        EXPECT_EQ(px[size_t(s.y + 8) * w + s.x + 8], s.drawn ? kRed : kBlack);
    }
}

}  // namespace
