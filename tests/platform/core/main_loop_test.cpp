// The main loop on the real SDL backend (headless): callback order, how loops end,
// nesting, closing, focus and the frame counter.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace {

// Runs the platform's main loop with small callbacks and checks what they recorded. The frame,
// render, exit and focus callbacks add a word to g_calls as they run, so a test can compare the
// exact order of events with a list. The callbacks take no arguments, so tests steer them through
// these globals, which MainLoop::SetUp resets. The stop and nest numbers must be set before
// System_Start(), which blocks until the loop ends.
HGE* g_hge = nullptr;
std::vector<std::string> g_calls;
int g_frames = 0;
// Zero means Frame never ends the loop itself, so a close or the QF_FRAMES hook has to.
int g_stopAt = 0;
// Zero turns nesting off, because Frame raises g_frames to at least 1 before it compares.
int g_nestAt = 0;
int g_innerFrames = 0;
int g_innerStopAt = 0;
bool g_activeAfterNested = false;
int g_exitCalls = 0;
bool g_exitAnswer = true;

void Note(const std::string& s) { g_calls.push_back(s); }

bool InnerFrame();

// With g_nestAt at 2, the second call blocks in an inner System_Start until that loop ends and
// only then gives its own answer. The render of outer frame 2 therefore comes after the whole
// inner loop.
bool Frame() {
    ++g_frames;
    Note("frame" + std::to_string(g_frames));
    if (g_frames == g_nestAt) {
        // A blocking run inside a frame, as the console does it.
        g_hge->System_SetState(HGE_FRAMEFUNC, InnerFrame);
        g_hge->System_Start();
        // There is one frame function for both loops, so without this the outer loop would go on
        // with InnerFrame.
        g_hge->System_SetState(HGE_FRAMEFUNC, Frame);
        // Sampled here because the flag is false again once the outer loop has ended.
        g_activeAfterNested = g_hge->System_IsActive();
        Note("nested returned");
    }
    return g_stopAt > 0 && g_frames >= g_stopAt;
}

bool InnerFrame() {
    ++g_innerFrames;
    Note("inner" + std::to_string(g_innerFrames));
    return g_innerStopAt > 0 && g_innerFrames >= g_innerStopAt;
}

bool Render() {
    Note("render");
    return false;
}

bool Exit() {
    ++g_exitCalls;
    Note("exit");
    return g_exitAnswer;
}

class MainLoop : public qftest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_hge = hge_;
        g_calls.clear();
        g_frames = g_stopAt = g_nestAt = g_innerFrames = g_innerStopAt = g_exitCalls = 0;
        g_activeAfterNested = false;
        g_exitAnswer = true;
        hge_->System_SetState(HGE_FRAMEFUNC, Frame);
        hge_->System_SetState(HGE_RENDERFUNC, Render);
        hge_->System_SetState(HGE_EXITFUNC, Exit);
    }
};

// The third call returns true and the loop leaves at once, giving three frames but two renders.
// The undrawn frame still counts in FrameNumber.
TEST_F(MainLoop, FrameThenRenderAndTrueEndsBeforeThatFramesRender) {
    g_stopAt = 3;
    Start();
    EXPECT_TRUE(hge_->System_Start());
    std::vector<std::string> want = {"frame1", "render", "frame2", "render", "frame3"};
    EXPECT_EQ(g_calls, want);
    EXPECT_FALSE(hge_->System_IsActive());
    EXPECT_EQ(Impl()->FrameNumber(), 3);
}

// The second inner frame returns true, so it has no render, and it ends the inner loop alone. The
// render after "nested returned" belongs to frame 2, and the outer loop runs on to frame 4.
TEST_F(MainLoop, NestedStartRunsAndReturnsLeavingTheWindowActive) {
    g_stopAt = 4;
    g_nestAt = 2;
    g_innerStopAt = 2;
    Start();
    EXPECT_TRUE(hge_->System_Start());
    std::vector<std::string> want = {"frame1",          "render", "frame2", "inner1", "render", "inner2",
                                     "nested returned", "render", "frame3", "render", "frame4"};
    EXPECT_EQ(g_calls, want);
    EXPECT_TRUE(g_activeAfterNested);
    EXPECT_FALSE(hge_->System_IsActive());
    // Frames of both loops count, in the order they ran.
    EXPECT_EQ(Impl()->FrameNumber(), 6);
}

// A replay line starts with the number of the frame its event comes before, so this close falls
// between the first render and frame 2. After the refusal Exit is not asked again, and Frame ends
// the loop at 5.
TEST_F(MainLoop, RefusedCloseKeepsTheLoopRunning) {
    g_stopAt = 5;
    g_exitAnswer = false;
    Replay("2 close\n");
    Start();
    EXPECT_TRUE(hge_->System_Start());
    EXPECT_EQ(g_exitCalls, 1);
    EXPECT_EQ(g_frames, 5);
    // The exit callback is asked before the frame the close arrived in.
    EXPECT_EQ(g_calls[2], "exit");
    EXPECT_EQ(g_calls[3], "frame2");
}

// Frame would stop only at 100, so the close is what ends this loop. It is due at frame 3, which
// never runs.
TEST_F(MainLoop, AllowedCloseEndsTheLoopBeforeTheNextFrame) {
    g_stopAt = 100;
    Replay("3 close\n");
    Start();
    EXPECT_TRUE(hge_->System_Start());
    EXPECT_EQ(g_exitCalls, 1);
    EXPECT_EQ(g_frames, 2);
}

// Frame numbers run on across both loops: outer 1, outer 2, inner 3. The close due at frame 4 thus
// arrives in the inner loop, and the quit must outlast that loop's return to stop the outer one as
// well. Exit is still asked once, not once per level.
TEST_F(MainLoop, AllowedCloseInsideANestedLoopEndsEveryLevel) {
    g_stopAt = 100;
    g_nestAt = 2;
    g_innerStopAt = 100;
    Hook("QF_FRAMES", "200");  // a safety net: without the sticky quit the outer loop runs on
    Replay("4 close\n");
    Start();
    EXPECT_TRUE(hge_->System_Start());
    EXPECT_EQ(g_exitCalls, 1);
    // Frame 3 was the first inner frame; the close came before frame 4.
    EXPECT_EQ(g_innerFrames, 1);
    EXPECT_EQ(g_frames, 2);
    EXPECT_EQ(g_calls.back(), "render") << "the outer frame that held the nested loop finishes";
    EXPECT_EQ(Impl()->FrameNumber(), 3);
    EXPECT_FALSE(hge_->System_IsActive());
}

// g_stopAt stays 0, so the hook alone ends the loop. Unlike a frame function returning true, it
// lets the last frame be drawn.
TEST_F(MainLoop, FramesHookEndsTheOutermostLoopAfterThatManyFrames) {
    Hook("QF_FRAMES", "4");
    Start();
    EXPECT_TRUE(hge_->System_Start());
    EXPECT_EQ(g_frames, 4);
    EXPECT_EQ(g_calls.back(), "render") << "the last frame is drawn";
}

// The first start fails because Start() has not run yet, the second because the frame function was
// taken away.
TEST_F(MainLoop, StartWithoutInitiateOrFrameFunctionFailsWithTheKitsMessages) {
    std::string log = Path("app.log");
    // The fixture clears the log name, so a test that reads the log must name a file.
    hge_->System_SetState(HGE_LOGFILE, log.c_str());
    EXPECT_FALSE(hge_->System_Start());
    EXPECT_STREQ(hge_->System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");
    Start();
    hge_->System_SetState(HGE_FRAMEFUNC, (hgeCallback) nullptr);
    EXPECT_FALSE(hge_->System_Start());
    EXPECT_STREQ(hge_->System_GetErrorMessage(), "System_Start: No frame function defined");
    std::string text = qftest::ReadAll(log);
    EXPECT_NE(text.find("System_Start: System_Initiate wasn't called\n"), std::string::npos) << text;
    EXPECT_NE(text.find("System_Start: No frame function defined\n"), std::string::npos) << text;
}

TEST_F(MainLoop, StartupFailureIsReportedAndLeavesNoWindow) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(hge_->System_Initiate());
    if (saved.empty()) ::unsetenv("SDL_VIDEODRIVER");
    else ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    // With position 0, rfind can match only at the very start, so this checks the prefix alone.
    EXPECT_EQ(std::string(hge_->System_GetErrorMessage()).rfind("Can't create window: ", 0), 0u)
        << hge_->System_GetErrorMessage();
    EXPECT_EQ(Impl()->Window(), nullptr);
    EXPECT_FALSE(hge_->System_Start());
    // A later start-up on a working driver succeeds.
    Start();
    g_stopAt = 1;
    EXPECT_TRUE(hge_->System_Start());
}

// Focus changes: callbacks, the active flag, and no frames while suspended.
int g_lost = 0, g_gained = 0;
std::vector<bool> g_activeInFrame;
bool FocusLost() {
    ++g_lost;
    Note("lost");
    return false;
}
bool FocusGain() {
    ++g_gained;
    Note("gained");
    return false;
}
// Samples the flag before Frame counts, so entry 0 belongs to frame 1.
bool FrameRecordingActive() {
    g_activeInFrame.push_back(g_hge->System_IsActive());
    return Frame();
}

// Plays the same events with and without suspending. Both focus callbacks run once either way; the
// difference is whether frame 2 runs while inactive or waits for the focus.
TEST_F(MainLoop, FocusLossSuspendsFramesUnlessDontSuspend) {
    for (bool dontSuspend : {false, true}) {
        SCOPED_TRACE(dontSuspend ? "dont suspend" : "suspend");
        g_calls.clear();
        g_frames = g_lost = g_gained = 0;
        g_activeInFrame.clear();
        g_stopAt = 4;
        hge_->System_SetState(HGE_FRAMEFUNC, FrameRecordingActive);
        hge_->System_SetState(HGE_FOCUSLOSTFUNC, FocusLost);
        hge_->System_SetState(HGE_FOCUSGAINFUNC, FocusGain);
        hge_->System_SetState(HGE_DONTSUSPEND, dontSuspend);
        Replay("2 focus lost\n3 focus gained\n");
        Start();
        EXPECT_TRUE(hge_->System_Start());
        EXPECT_EQ(g_lost, 1);
        EXPECT_EQ(g_gained, 1);
        if (dontSuspend) {
            // The focus goes before frame 2 and is back before frame 3, so one entry is false.
            std::vector<bool> want = {true, false, true, true};
            EXPECT_EQ(g_activeInFrame, want);
        } else {
            // Suspended at frame 2: the replay moves on and the focus returns first.
            std::vector<bool> want = {true, true, true, true};
            EXPECT_EQ(g_activeInFrame, want);
            std::vector<std::string> head(g_calls.begin(), g_calls.begin() + 4);
            std::vector<std::string> wantHead = {"frame1", "render", "lost", "gained"};
            EXPECT_EQ(head, wantHead);
        }
        hge_->System_Shutdown();
    }
}

// Toggling the window mode.
int g_canToggleCalls = 0, g_changeCalls = 0, g_restoreCalls = 0;
bool g_canToggle = true;
bool CanToggle() {
    ++g_canToggleCalls;
    return g_canToggle;
}
bool FullscreenChanged() {
    ++g_changeCalls;
    return false;
}
bool GfxRestore() {
    ++g_restoreCalls;
    return false;
}

// A refusal from CanToggle makes the toggle return false and leaves the mode alone. The change and
// restore callbacks run only for a toggle that went through.
TEST_F(MainLoop, ToggleAsksFirstAndReportsAfter) {
    hge_->System_SetState(HGE_CANTOGGLEFUNC, CanToggle);
    hge_->System_SetState(HGE_FULLSCREENCHANGEFUNC, FullscreenChanged);
    hge_->System_SetState(HGE_GFXRESTOREFUNC, GfxRestore);
    Start();
    g_canToggle = false;
    EXPECT_FALSE(hge_->System_ToggleWindowed());
    EXPECT_TRUE(hge_->System_GetState(HGE_WINDOWED));
    EXPECT_EQ(g_changeCalls, 0);

    g_canToggle = true;
    EXPECT_TRUE(hge_->System_ToggleWindowed());
    EXPECT_FALSE(hge_->System_GetState(HGE_WINDOWED));
    EXPECT_EQ(g_changeCalls, 1);
    EXPECT_EQ(g_restoreCalls, 1);
    EXPECT_TRUE(hge_->System_ToggleWindowed());
    EXPECT_TRUE(hge_->System_GetState(HGE_WINDOWED));
    int w = 0, h = 0;
    SDL_GetWindowSize(Impl()->Window(), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);

    // Setting the state directly switches without the toggle callbacks.
    hge_->System_SetState(HGE_WINDOWED, false);
    // Three toggles asked, and the two allowed ones reported a change; the direct switch above
    // adds to neither count.
    EXPECT_EQ(g_canToggleCalls, 3);
    EXPECT_EQ(g_changeCalls, 2);
    // The added function states cannot be read back.
    EXPECT_EQ(hge_->System_GetState(HGE_CANTOGGLEFUNC), nullptr);
    EXPECT_EQ(hge_->System_GetState(HGE_FULLSCREENCHANGEFUNC), nullptr);
}

TEST_F(MainLoop, AddedBoolStates) {
    EXPECT_FALSE(hge_->System_GetState(HGE_TEXTURECLAMP));
    hge_->System_SetState(HGE_TEXTURECLAMP, true);
    EXPECT_TRUE(hge_->System_GetState(HGE_TEXTURECLAMP));
    hge_->System_SetState(HGE_ADAPTIVEWAIT, true);
    EXPECT_FALSE(hge_->System_GetState(HGE_ADAPTIVEWAIT)) << "write-only";
}

TEST_F(MainLoop, AdaptiveWaitStillRunsFrames) {
    g_stopAt = 5;
    hge_->System_SetState(HGE_ADAPTIVEWAIT, true);
    Start();
    EXPECT_TRUE(hge_->System_Start());
    EXPECT_EQ(g_frames, 5);
}

// hgeCreate hands out the existing object and adds a reference, so the extra Release here leaves
// the fixture's own reference intact.
TEST_F(MainLoop, ReferenceCountedSingleton) {
    HGE* second = hgeCreate(HGE_VERSION);
    EXPECT_EQ(second, hge_);
    second->Release();
    EXPECT_EQ(hgeCurrent(), hge_) << "one reference is still held";
    EXPECT_EQ(hgeCreate(HGE_VERSION + 1), nullptr);
}

// Uses no fixture, so no object may exist at the start. hgeCurrent adds no reference, which is why
// one Release is enough to destroy the object after two such calls.
TEST(PlatformObject, CurrentBorrowsTheLiveObjectOnly) {
    ASSERT_EQ(hgeCurrent(), nullptr) << "a platform object outlived its test";
    HGE* hge = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge, nullptr);
    EXPECT_EQ(hgeCurrent(), hge);
    EXPECT_EQ(hgeCurrent(), hge);
    hge->Release();  // the only counted reference: asking for the current one took none
    EXPECT_EQ(hgeCurrent(), nullptr);
}

}  // namespace
