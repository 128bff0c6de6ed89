// A cursor mode set while the pointer is outside the window: outside, the custom cursor
// stays off (nothing drawn, the system arrow shows); the new mode is the one the pointer
// finds when it comes back.
#include "app_child.h"
#include "core/hge_impl.h"
#include "hgeanim.h"
#include "qf_os.h"

using namespace qfapp;

namespace {

const uint32_t kRed = 0xFFFF0000;
const uint32_t kBlack = 0xFF000000;

TEST(CursorOutside, ModeSetOutsideWaitsForThePointersReturn) {
    TempDir dir;
    PrepareGameFolder(dir);
    Env env = HeadlessEnv();
    // Until the first replayed move the pointer is not over the window.
    SetEnv(env, "QF_FRAMES", "4");
    WriteAll(dir / "input.txt", "3 move 200 200\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    SetEnv(env, "QF_SHOTS", "1:" + (dir / "f1.png") + ",2:" + (dir / "f2.png") + ",3:" + (dir / "f3.png"));
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetDontSuspend(true);
        HTEXTURE tex = app.m_pHGE->Texture_Create(16, 16);
        DWORD* px = app.m_pHGE->Texture_Lock(tex, false);
        for (int i = 0; i < 256; ++i) px[i] = kRed;
        app.m_pHGE->Texture_Unlock(tex);
        hgeAnimation anim(tex, 1, 0.0f, 0, 0, 16, 16);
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
