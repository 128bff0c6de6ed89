// The main loop on the real SDL backend (headless): callback order, how loops end,
// nesting, closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hge_impl.h"
#include "hge.h"

namespace {

// Runs the engine's main loop with two callbacks that append their names to a shared list, then
// compares that list with the expected order. The callbacks are plain functions, so they share
// their state through these globals. The fixture creates the engine and empties the list before a
// test, and shuts the engine down and releases it afterwards.
HGE* g_hge = nullptr;
std::vector<std::string> g_calls;
int g_frames = 0;
// SetUp doesn't reset this, so a test sets it before System_Start.
int g_stopAt = 0;

bool Frame() {
    ++g_frames;
    g_calls.push_back("frame" + std::to_string(g_frames));
    // True ends the loop: with g_stopAt at 3, the third call returns true and no render3 follows.
    return g_frames >= g_stopAt;
}
bool Render() {
    g_calls.push_back("render" + std::to_string(g_frames));
    return false;
}

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_frames = 0;
        g_hge = hgeCreate(HGE_VERSION);
        ASSERT_NE(g_hge, nullptr);
        g_hge->System_SetState(HGE_WINDOWED, true);
        g_hge->System_SetState(HGE_SCREENWIDTH, 1024);
        g_hge->System_SetState(HGE_SCREENHEIGHT, 768);
    }
    void TearDown() override {
        g_hge->System_Shutdown();
        g_hge->Release();
    }
};

TEST_F(MainLoop, FrameAndRenderAlternateAndTrueEndsBeforeRender) {
    g_stopAt = 3;
    g_hge->System_SetState(HGE_FRAMEFUNC, Frame);
    g_hge->System_SetState(HGE_RENDERFUNC, Render);
    ASSERT_TRUE(g_hge->System_Initiate()) << g_hge->System_GetErrorMessage();
    EXPECT_TRUE(g_hge->System_Start());
    std::vector<std::string> want = {"frame1", "render1", "frame2", "render2", "frame3"};
    EXPECT_EQ(g_calls, want);
    EXPECT_FALSE(g_hge->System_IsActive());
}

}  // namespace
