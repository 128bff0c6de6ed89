// Frame timing as the engine reads it, and the random numbers.
#include <SDL.h>

#include <climits>
#include <set>
#include <vector>

#include "core/frame_time_smoother.h"
#include "platform_fixture.h"

namespace {

// Checks the frame times the engine reports, its random numbers, and the smoother that works out
// an extra wait. For the timing tests, Frame stores the delta and the running time of each frame,
// and the test examines them after System_Start() returns. The random tests need no loop or
// Start(), and the smoother is used on its own.
HGE* g_hge = nullptr;
int g_frame = 0, g_last = 0, g_slowFrame = 0;
std::vector<float> g_deltas, g_times;

// The delay comes after the readings, so a slow frame 2 shows up in the delta of frame 3, at index
// 2.
bool Frame() {
    ++g_frame;
    g_deltas.push_back(g_hge->Timer_GetDelta());
    g_times.push_back(g_hge->Timer_GetTime());
    if (g_frame == g_slowFrame) SDL_Delay(250);
    return g_frame >= g_last;
}

class Timer : public qftest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_hge = hge_;
        g_frame = g_slowFrame = 0;
        g_last = 4;
        g_deltas.clear();
        g_times.clear();
        hge_->System_SetState(HGE_FRAMEFUNC, Frame);
    }
};

// The time already includes the current frame's delta: 0.025 at the first frame and 0.1 at the
// fourth.
TEST_F(Timer, FixedDtHookGivesExactDeltasAndTheirSum) {
    Hook("QF_FIXED_DT", "0.025");
    g_slowFrame = 2;  // even a slow frame reports the hook's delta
    Start();
    ASSERT_TRUE(hge_->System_Start());
    std::vector<float> want(4, 0.025f);
    EXPECT_EQ(g_deltas, want);
    float sum = 0;
    for (int i = 0; i < 4; ++i) {
        sum += 0.025f;
        EXPECT_FLOAT_EQ(g_times[i], sum);
    }
}

// The 250 ms gap is not reported as it is; the fixed interval takes its place. That is 20 ms at 50
// fps, 33 whole milliseconds at 30, and 10 ms when no rate is set.
TEST_F(Timer, SlowFrameCountsAsTheFixedInterval) {
    struct Case {
        int fps;
        float expected;
    } cases[] = {{0, 0.01f}, {50, 0.02f}, {30, 0.033f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        g_frame = 0;
        g_deltas.clear();
        g_times.clear();
        g_slowFrame = 2;
        g_last = 3;
        hge_->System_SetState(HGE_FPS, c.fps);
        Start();
        ASSERT_TRUE(hge_->System_Start());
        ASSERT_EQ(g_deltas.size(), 3u);
        EXPECT_FLOAT_EQ(g_deltas[2], c.expected) << "the frame after the 250 ms one";
        EXPECT_FLOAT_EQ(g_times[2], g_times[1] + c.expected);
        hge_->System_Shutdown();
    }
}

TEST_F(Timer, FixedRateSpacesFrames) {
    hge_->System_SetState(HGE_FPS, 100);
    EXPECT_EQ(hge_->System_GetState(HGE_FPS), 100);
    g_last = 5;
    Start();
    ASSERT_TRUE(hge_->System_Start());
    // Starts at 1 because the first frame has no earlier one to be spaced from. The small margin
    // allows for float rounding.
    for (size_t i = 1; i < g_deltas.size(); ++i) EXPECT_GE(g_deltas[i], 0.01f - 1e-6f);
}

TEST_F(Timer, UnlimitedFramesAreAtLeastOneMillisecondApart) {
    g_last = 20;
    Start();
    ASSERT_TRUE(hge_->System_Start());
    for (size_t i = 1; i < g_deltas.size(); ++i) EXPECT_GE(g_deltas[i], 0.001f - 1e-6f);
}

class Random : public qftest::PlatformTest {};

// The hook overrides the seed passed in and is read at each Random_Seed call, so changing it takes
// effect without a restart.
TEST_F(Random, SeedHookMakesRunsRepeatable) {
    Hook("QF_SEED", "1234");
    auto draw = [&] {
        hge_->Random_Seed(0);  // the engine seeds "from the time"
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(hge_->Random_Int(0, 1000000));
        return v;
    };
    std::vector<int> a = draw(), b = draw();
    EXPECT_EQ(a, b);
    Hook("QF_SEED", "1235");
    EXPECT_NE(draw(), a);
}

TEST_F(Random, RangesAreInclusiveAndDegenerateOnesSafe) {
    hge_->Random_Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = hge_->Random_Int(5, 25);
        ASSERT_GE(v, 5);
        ASSERT_LE(v, 25);
        seen.insert(v);
        float f = hge_->Random_Float(-256.0f, 256.0f);
        ASSERT_GE(f, -256.0f);
        ASSERT_LE(f, 256.0f);
    }
    // 5 to 25 with both ends included is 21 values, and 2000 draws are ample to meet them all.
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(hge_->Random_Int(3, 3), 3);
    // A reversed range gives back its first bound.
    EXPECT_EQ(hge_->Random_Int(0, -1), 0);
    // The widest range neither overflows nor collapses: both halves come up.
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // This range holds 2^32 values, so its size does not fit in a 32-bit int.
        const int v = hge_->Random_Int(INT_MIN, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

}  // namespace

namespace {

// Each block takes a new smoother, because the average carries over between updates. In the last
// one the 200 ms interval exceeds the 166 ms wait, and the result is 0 rather than negative.
TEST(FrameTimeSmoother, ExtraWaitFromTheRunningAverage) {
    {
        qf::FrameTimeSmoother s;
        EXPECT_EQ(s.Update(30, 0), 1);  // a = 1.5
    }
    {
        qf::FrameTimeSmoother s;
        // a = 150, g = trunc(150 / (1 - 100 / 1000)) = 166
        EXPECT_EQ(s.Update(3000, 0), 166);
    }
    {
        qf::FrameTimeSmoother s;
        EXPECT_EQ(s.Update(3000, 200), 0) << "the fixed interval already covers it";
    }
}

TEST(FrameTimeSmoother, AveragesPastOneSecondDoNotDivideByZero) {
    qf::FrameTimeSmoother s;
    // Guards against a test that passes without the average ever getting past 1000; repeated 3000
    // ms frames pull it up there.
    bool pastOneSecond = false;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const int extra = s.Update(3000, 0);
        EXPECT_GT(extra, 0);
        if (s.Average() > 1000.0f) {
            // A frame longer than a second leaves nothing to even out: the wait is the average.
            pastOneSecond = true;
            EXPECT_EQ(extra, (int)s.Average());
        }
    }
    EXPECT_TRUE(pastOneSecond);
}

}  // namespace
