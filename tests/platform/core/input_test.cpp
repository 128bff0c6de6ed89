// Input as the game sees it, from the QF_INPUT replay and from real SDL events: edges per
// frame, the event queue, the Windows key, Alt+F4, characters and mouse coordinates.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace {

// Runs the platform's real main loop for a few frames and records what the input calls report in
// each of them. The platform calls plain functions, so the state they share with a test lives in
// globals that the fixture resets. A test sets its replay lines and its per-frame function, then
// runs the loop; the frame function counts, calls the test's function and decides when to stop.
// Input is inspected from inside a frame, because edges, characters and queued events last only
// for that frame. Later tests push SDL events instead of replay lines and expect the same rules.
HGE* g_hge = nullptr;
int g_frame = 0;
int g_lastFrame = 3;
// Usually holds a lambda that refers to local variables of the running test, so it must not
// outlive that test.
std::function<void(int)> g_onFrame;

// Frames count from 1, and returning true ends the loop. With the last frame set to 3, the test's
// function sees frames 1, 2 and 3.
bool Frame() {
    ++g_frame;
    if (g_onFrame) g_onFrame(g_frame);
    return g_frame >= g_lastFrame;
}

// Takes what is queued for the current frame, so it has to be called from the per-frame function.
std::vector<hgeInputEvent> DrainEvents() {
    std::vector<hgeInputEvent> out;
    hgeInputEvent e;
    while (g_hge->Input_GetEvent(&e)) out.push_back(e);
    return out;
}

int g_exitCalls = 0;
bool g_altHeldAtExit = false, g_f4HeldAtExit = false;
// Key states are copied during the call because they are what a game's exit function would see;
// after the loop they could have changed. Returning true allows the exit.
bool Exit() {
    ++g_exitCalls;
    g_altHeldAtExit = g_hge->Input_GetKeyState(HGEK_ALT);
    g_f4HeldAtExit = g_hge->Input_GetKeyState(HGEK_F4);
    return true;
}

class Input : public qftest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_hge = hge_;
        // Globals keep their values from one test to the next, so each one is set back before a
        // test can change it.
        g_frame = 0;
        g_lastFrame = 3;
        g_onFrame = nullptr;
        g_exitCalls = 0;
        g_altHeldAtExit = g_f4HeldAtExit = false;
        hge_->System_SetState(HGE_FRAMEFUNC, Frame);
    }
    void TearDown() override {
        // Dropped here because the lambda refers to locals of a test body that has already
        // finished.
        g_onFrame = nullptr;
        PlatformTest::TearDown();
    }
    // Starting the platform reads the replay file, so the replay lines and hooks must be in place
    // before this call. A failed assertion leaves only this function, not the calling test.
    void Run() {
        Start();
        ASSERT_TRUE(hge_->System_Start());
    }
};

// A replay line is a frame number, an action and its arguments. Both edges belong to frame 2, but
// the held state reflects the end of that frame's input, so it is already false.
TEST_F(Input, PressAndReleaseInOneFrameAreBothSeenAndOnlyThen) {
    Replay("2 down 65\n2 up 65\n");
    std::vector<std::string> seen;
    g_onFrame = [&](int f) {
        seen.push_back(std::to_string(f) + (g_hge->Input_KeyDown(HGEK_A) ? " down" : "") +
                       (g_hge->Input_KeyUp(HGEK_A) ? " up" : "") + (g_hge->Input_GetKeyState(HGEK_A) ? " held" : ""));
    };
    Run();
    std::vector<std::string> want = {"1", "2 down up", "3"};
    EXPECT_EQ(seen, want);
}

// The key goes down in frame 2 and up in frame 4. Frame 3 therefore shows it held with no edge,
// and frame 4 shows the release with the held state already gone.
TEST_F(Input, KeyHeldAcrossFramesHasOneEdgeEachWay) {
    g_lastFrame = 5;
    Replay("2 down 192\n4 up 192\n");
    std::vector<std::string> seen;
    g_onFrame = [&](int f) {
        seen.push_back(std::string(g_hge->Input_KeyDown(192) ? "D" : "-") + (g_hge->Input_KeyUp(192) ? "U" : "-") +
                       (g_hge->Input_GetKeyState(192) ? "H" : "-"));
    };
    Run();
    std::vector<std::string> want = {"---", "D-H", "--H", "-U-", "---"};
    EXPECT_EQ(seen, want);
}

// Frame 3 brings only the release, and a release is not reported as a key.
TEST_F(Input, GetKeyReportsAKeyInExactlyOneFrame) {
    g_lastFrame = 4;
    Replay("2 down 66\n3 up 66\n");
    std::vector<int> keys;
    g_onFrame = [&](int) { keys.push_back(g_hge->Input_GetKey()); };
    Run();
    std::vector<int> want = {0, 66, 0, 0};
    EXPECT_EQ(keys, want);
}

// Codes 91 and 92 are the left and right Windows keys. The A key is pressed and released in the
// same frames, so the two events it leaves prove that the queue was working.
TEST_F(Input, WindowsKeyNeverAppears) {
    Replay("1 down 91\n1 down 92\n1 down 65\n2 up 91\n2 up 92\n2 up 65\n");
    std::vector<int> keys;
    g_onFrame = [&](int) {
        EXPECT_FALSE(g_hge->Input_KeyDown(HGEK_LWIN));
        EXPECT_FALSE(g_hge->Input_KeyUp(HGEK_LWIN));
        EXPECT_FALSE(g_hge->Input_GetKeyState(HGEK_LWIN));
        EXPECT_FALSE(g_hge->Input_GetKeyState(HGEK_RWIN));
        for (const hgeInputEvent& e : DrainEvents()) keys.push_back(e.key);
    };
    Run();
    std::vector<int> want = {HGEK_A, HGEK_A};
    EXPECT_EQ(keys, want);
}

// Code 18 is Alt and 115 is F4. The last frame is set to 10, well past the point of exit, so a
// loop that ends after two frames can only have been ended by the exit callback.
TEST_F(Input, AltF4AsksTheExitCallbackWithBothKeysHeld) {
    g_lastFrame = 10;
    hge_->System_SetState(HGE_EXITFUNC, Exit);
    Replay("2 down 18\n3 down 115\n");
    std::vector<int> keys;
    g_onFrame = [&](int) {
        for (const hgeInputEvent& e : DrainEvents()) keys.push_back(e.key);
    };
    Run();
    EXPECT_EQ(g_exitCalls, 1);
    EXPECT_TRUE(g_altHeldAtExit);
    EXPECT_TRUE(g_f4HeldAtExit);
    EXPECT_EQ(g_frame, 2) << "allowed, so the loop ends before frame 3";
    std::vector<int> want = {HGEK_ALT};  // F4 makes no key event
    EXPECT_EQ(keys, want);
}

// The Enter event carries its character and the Alt flag, so the game can act on the combination
// itself. The platform stays in windowed mode.
TEST_F(Input, AltEnterArrivesAsEnterWithAltAndDoesNotToggle) {
    Replay("2 down 18\n2 down 13\n");
    std::vector<hgeInputEvent> events;
    g_onFrame = [&](int f) {
        if (f == 2) events = DrainEvents();
    };
    Run();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, INPUT_KEYDOWN);
    EXPECT_EQ(events[1].key, HGEK_ENTER);
    EXPECT_EQ(events[1].chr, 13);
    EXPECT_TRUE(events[1].flags & HGEINP_ALT);
    EXPECT_TRUE(hge_->System_GetState(HGE_WINDOWED));
}

TEST_F(Input, EventQueueCarriesTheFrameAndDropsLeftovers) {
    g_lastFrame = 4;
    Replay(
        "2 move 100 200.5\n"
        "2 down 1\n"
        "2 down 16\n"
        "2 down 65\n"
        "2 char 65\n"
        "2 wheel -2\n"
        "2 up 1\n"
        "3 char 233\n");
    std::vector<hgeInputEvent> frame2, frame3, frame4;
    int wheel2 = 0, char2 = 0, char3 = 0;
    float mx = 0, my = 0;
    g_onFrame = [&](int f) {
        if (f == 2) {
            hgeInputEvent first;
            // The move is first in the queue. The wheel, character and button calls below still
            // answer for the whole frame although their events have not been taken out.
            ASSERT_TRUE(g_hge->Input_GetEvent(&first));  // consume one; the rest are left
            frame2.push_back(first);
            wheel2 = g_hge->Input_GetMouseWheel();
            char2 = g_hge->Input_GetChar();
            g_hge->Input_GetMousePos(&mx, &my);
            EXPECT_TRUE(g_hge->Input_KeyDown(HGEK_LBUTTON));
            EXPECT_TRUE(g_hge->Input_KeyUp(HGEK_LBUTTON));
            EXPECT_TRUE(g_hge->Input_IsMouseOver());
        } else if (f == 3) {
            frame3 = DrainEvents();
            char3 = g_hge->Input_GetChar();
            EXPECT_EQ(g_hge->Input_GetMouseWheel(), 0);
        } else if (f == 4) {
            frame4 = DrainEvents();
        }
    };
    Run();
    ASSERT_EQ(frame2.size(), 1u);
    EXPECT_EQ(frame2[0].type, INPUT_MOUSEMOVE);
    EXPECT_FLOAT_EQ(frame2[0].x, 100.0f);
    EXPECT_FLOAT_EQ(frame2[0].y, 200.5f);
    EXPECT_FLOAT_EQ(mx, 100.0f);
    EXPECT_FLOAT_EQ(my, 200.5f);
    EXPECT_EQ(wheel2, -2);
    EXPECT_EQ(char2, 65);
    // Frame 2's unread events are gone; frame 3 holds only its own character.
    ASSERT_EQ(frame3.size(), 1u);
    EXPECT_EQ(frame3[0].type, INPUT_KEYDOWN);
    // A character without a key press in its frame arrives as a key-down event with key 0, which
    // is how text input can be told from a real key.
    EXPECT_EQ(frame3[0].key, 0);
    EXPECT_EQ(frame3[0].chr, 233);
    EXPECT_EQ(frame3[0].flags & HGEINP_SHIFT, HGEINP_SHIFT) << "Shift is still held";
    EXPECT_EQ(char3, 233);
    EXPECT_TRUE(frame4.empty());
}

// Seven replay lines make six events, because the character 97 is merged into the press of A. The
// button event carries the position set by the move before it.
TEST_F(Input, EventFieldsInOrder) {
    Replay("1 move 10 20\n1 down 2\n1 down 65\n1 char 97\n1 up 65\n1 up 2\n1 wheel 3\n");
    std::vector<hgeInputEvent> ev;
    g_onFrame = [&](int f) {
        if (f == 1) ev = DrainEvents();
    };
    Run();
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].type, INPUT_MOUSEMOVE);
    EXPECT_EQ(ev[1].type, INPUT_MBUTTONDOWN);
    EXPECT_EQ(ev[1].key, HGEK_RBUTTON);
    EXPECT_FLOAT_EQ(ev[1].x, 10.0f);
    EXPECT_FLOAT_EQ(ev[1].y, 20.0f);
    EXPECT_EQ(ev[2].type, INPUT_KEYDOWN);
    EXPECT_EQ(ev[2].key, HGEK_A);
    EXPECT_EQ(ev[2].chr, 'a') << "the character joins its key press";
    EXPECT_EQ(ev[3].type, INPUT_KEYUP);
    EXPECT_EQ(ev[4].type, INPUT_MBUTTONUP);
    EXPECT_EQ(ev[5].type, INPUT_MOUSEWHEEL);
    EXPECT_EQ(ev[5].wheel, 3);
}

// The bad lines have, in order, a frame that is not a number, an unknown action, a key code out of
// range, a missing coordinate, an unknown focus word, frame 0 and an extra word. Comments and
// blank lines are skipped without a report but still count in the line numbers.
TEST_F(Input, MalformedReplayLinesAreReportedWithTheirNumberAndSkipped) {
    Replay(
        "# comment\n"
        "2 down 65\n"
        "x down 66\n"
        "2 jump 3\n"
        "2 down 300\n"
        "2 move 5\n"
        "\n"
        "2 focus sideways\n"
        "0 down 67\n"
        "2 up 65 extra\n"
        "2 char 98\n");
    std::vector<int> keys;
    int chr = 0;
    g_onFrame = [&](int f) {
        if (f != 2) return;
        for (const hgeInputEvent& e : DrainEvents()) keys.push_back(e.key);
        chr = g_hge->Input_GetChar();
    };
    ::testing::internal::CaptureStderr();
    // The replay is parsed while the platform starts, so the capture covers just this call.
    Start();
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(hge_->System_Start());
    for (int line : {3, 4, 5, 6, 8, 9, 10}) {
        std::string tag = ":" + std::to_string(line) + ":";
        EXPECT_NE(err.find(tag), std::string::npos) << "line " << line << " in:\n" << err;
    }
    for (int line : {1, 2, 7, 11}) {
        std::string tag = ":" + std::to_string(line) + ":";
        EXPECT_EQ(err.find(tag), std::string::npos) << "line " << line << " in:\n" << err;
    }
    std::vector<int> want = {HGEK_A};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(chr, 'b');
}

// A replay file that cannot be opened is reported by name, and the three frames run without input.
TEST_F(Input, MissingReplayFileIsReportedAndTheLoopRuns) {
    Hook("QF_INPUT", Path("nowhere.txt"));
    ::testing::internal::CaptureStderr();
    Start();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nowhere.txt"), std::string::npos) << err;
    ASSERT_TRUE(hge_->System_Start());
    EXPECT_EQ(g_frame, 3);
}

// Real SDL events, pushed into SDL's queue, go through the same rules.
void PushKey(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    // The event is addressed to the platform's own window. The cast is needed because the window
    // is reached through the implementation class.
    e.key.windowID = SDL_GetWindowID(static_cast<HGE_Impl*>(g_hge)->Window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(static_cast<HGE_Impl*>(g_hge)->Window());
    // The text field of an SDL event is a small fixed array, so the copy is bounded and always
    // terminated.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// Events pushed during frame 1 are picked up for frame 2, which is why they are read there.
TEST_F(Input, SdlKeysBecomeVirtualKeysAndTextBecomesWindows1252) {
    g_lastFrame = 3;
    std::vector<hgeInputEvent> ev;
    std::vector<int> chars;
    g_onFrame = [&](int f) {
        if (f == 1) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LGUI, SDLK_LGUI);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, 1);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e);
            PushText("\xC3\xA9");      // é
            PushText("\xE2\x82\xAC");  // € is 0x80 in Windows-1252
            PushText("\xE4\xB8\xAD");  // no Windows-1252 code: dropped
        } else if (f == 2) {
            ev = DrainEvents();
            EXPECT_TRUE(g_hge->Input_KeyDown(192));
            EXPECT_TRUE(g_hge->Input_KeyDown(HGEK_F1));
            EXPECT_FALSE(g_hge->Input_GetKeyState(HGEK_LWIN));
        }
    };
    Run();
    // Eight pushes leave five events. The Windows key and the character without a code are
    // dropped, é joins the press of E, and € finds no press left to join and stands alone with key
    // 0.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].key, 192);
    EXPECT_EQ(ev[1].key, HGEK_F1);
    EXPECT_EQ(ev[1].flags & HGEINP_REPEAT, 0);
    EXPECT_EQ(ev[2].key, HGEK_F1);
    EXPECT_EQ(ev[2].flags & HGEINP_REPEAT, HGEINP_REPEAT);
    EXPECT_EQ(ev[3].key, HGEK_E);
    EXPECT_EQ(ev[3].chr, 0xE9);
    EXPECT_EQ(ev[4].key, 0);
    EXPECT_EQ(ev[4].chr, 0x80);
}

TEST_F(Input, LogicalMouseCoordinatesThroughTheLetterbox) {
    Start();
    SDL_Window* w = Impl()->Window();
    // A wide window: the 1024x768 picture is scaled to 1440x1080 with bars of 240 at the sides.
    SDL_SetWindowSize(w, 1920, 1080);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww != 1920 || wh != 1080) GTEST_SKIP() << "the video driver keeps the window at " << ww << "x" << wh;
    std::vector<std::pair<float, float>> seen;
    g_lastFrame = 3;
    g_onFrame = [&](int f) {
        // The positions are pushed in frame 1 and read back as logical coordinates in frame 2, in
        // the same order.
        if (f == 1) {
            for (auto p : {std::make_pair(960, 540), std::make_pair(240, 0), std::make_pair(100, 50),
                           std::make_pair(1900, 1079)}) {
                SDL_Event e{};
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = SDL_GetWindowID(w);
                e.motion.x = p.first;
                e.motion.y = p.second;
                SDL_PushEvent(&e);
            }
        } else if (f == 2) {
            for (const hgeInputEvent& e : DrainEvents())
                if (e.type == INPUT_MOUSEMOVE) seen.emplace_back(e.x, e.y);
        }
    };
    ASSERT_TRUE(hge_->System_Start());
    ASSERT_EQ(seen.size(), 4u);
    // The scale is 1080 / 768 = 1.40625, so the window's centre maps to (960 - 240) / 1.40625 =
    // 512 across and 540 / 1.40625 = 384 down.
    EXPECT_FLOAT_EQ(seen[0].first, 512.0f);
    EXPECT_FLOAT_EQ(seen[0].second, 384.0f);
    EXPECT_FLOAT_EQ(seen[1].first, 0.0f);
    EXPECT_FLOAT_EQ(seen[1].second, 0.0f);
    // Points in the bars stay on the picture's edge.
    EXPECT_FLOAT_EQ(seen[2].first, 0.0f);
    // The picture ends at 240 + 1440 = 1680, so 1900 lies in the right bar. It is held just below
    // 1024, which keeps the coordinate inside the logical width.
    EXPECT_LT(seen[3].first, 1024.0f);
    EXPECT_GT(seen[3].first, 1023.0f);
}

// The smaller of the two ratios becomes the scale, and the space left over is split evenly. A
// 1024x1024 window keeps scale 1 and gets (1024 - 768) / 2 = 128 above and below, while 800x600
// gives 800 / 1024 = 0.78125 with no bars. An empty window yields an empty picture but scale 1, so
// dividing by the scale stays possible.
TEST(Viewport, FitsTheLogicalPictureWithBars) {
    struct Case {
        int dw, dh, lw, lh;
        int x, y, w, h;
        float scale;
    } cases[] = {
        {1024, 768, 1024, 768, 0, 0, 1024, 768, 1.0f},    {1920, 1080, 1024, 768, 240, 0, 1440, 1080, 1.40625f},
        {1024, 1024, 1024, 768, 0, 128, 1024, 768, 1.0f}, {800, 600, 1024, 768, 0, 0, 800, 600, 0.78125f},
        {2048, 1536, 1024, 768, 0, 0, 2048, 1536, 2.0f},  {0, 0, 1024, 768, 0, 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
        QfViewport vp = QfComputeViewport(c.dw, c.dh, c.lw, c.lh);
        EXPECT_EQ(vp.x, c.x);
        EXPECT_EQ(vp.y, c.y);
        EXPECT_EQ(vp.w, c.w);
        EXPECT_EQ(vp.h, c.h);
        EXPECT_FLOAT_EQ(vp.scale, c.scale);
    }
}

}  // namespace
