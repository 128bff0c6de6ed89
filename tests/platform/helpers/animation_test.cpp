// Animations: the frame sequence of each mode over fixed-step updates, frame wrapping,
// the rate rules, and where the frames lie in the texture.
#include <cmath>

#include "helpers_fixture.h"
#include "hgeanim.h"

namespace restest {
namespace {

using Animation = ResTest;

// Frames seen after each of n updates of one frame time, after Play and its first update.
std::vector<int> Sequence(hgeAnimation& a, int n) {
    std::vector<int> frames;
    a.Play();
    a.Update(0.125f);  // starts the clock only
    for (int i = 0; i < n; ++i) {
        a.Update(0.125f);
        frames.push_back(a.GetFrame());
    }
    return frames;
}

TEST_F(Animation, EachModeGivesItsFrameSequence) {
    struct Row {
        const char* name;
        int mode;
        std::vector<int> frames;  // 4 frames, 10 steps
        bool playingAtEnd;
    } rows[] = {
        {"forward", HGEANIM_FWD | HGEANIM_NOLOOP, {1, 2, 3, 3, 3, 3, 3, 3, 3, 3}, false},
        {"forward loop", HGEANIM_FWD | HGEANIM_LOOP, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, true},
        {"reverse", HGEANIM_REV | HGEANIM_NOLOOP, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"reverse loop", HGEANIM_REV | HGEANIM_LOOP, {2, 1, 0, 3, 2, 1, 0, 3, 2, 1}, true},
        {"ping-pong", HGEANIM_FWD | HGEANIM_PINGPONG, {1, 2, 3, 2, 1, 0, 0, 0, 0, 0}, false},
        {"ping-pong loop", HGEANIM_FWD | HGEANIM_PINGPONG | HGEANIM_LOOP, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}, true},
        {"reverse ping-pong", HGEANIM_REV | HGEANIM_PINGPONG, {2, 1, 0, 1, 2, 3, 3, 3, 3, 3}, false},
        {"reverse ping-pong loop", HGEANIM_REV | HGEANIM_PINGPONG | HGEANIM_LOOP, {2, 1, 0, 1, 2, 3, 2, 1, 0, 1}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hgeAnimation a(0, 4, 8.0f, 0, 0, 16, 16);
        a.SetMode(row.mode);
        EXPECT_EQ(a.GetMode(), row.mode);
        EXPECT_EQ(Sequence(a, 10), row.frames);
        EXPECT_EQ(a.IsPlaying(), row.playingAtEnd);
    }
}

TEST_F(Animation, LongUpdatesStepSeveralFramesAndCarryTheRest) {
    hgeAnimation a(0, 5, 8.0f, 0, 0, 8, 8);
    a.Play();
    a.Update(1.0f);  // the first update after Play does not advance, however long
    EXPECT_EQ(a.GetFrame(), 0);
    a.Update(0.3125f);  // 2.5 frames
    EXPECT_EQ(a.GetFrame(), 2);
    a.Update(0.0625f);  // the carried half frame completes the third
    EXPECT_EQ(a.GetFrame(), 3);
    a.Update(0.875f);  // seven frames further round the loop of five
    EXPECT_EQ(a.GetFrame(), 0);
}

TEST_F(Animation, AHugeStepOnAFastAnimationEndsAtOnce) {
    hgeAnimation a(0, 4, 1000000.0f, 0, 0, 8, 8);
    a.Play();
    a.Update(0.0f);
    a.Update(1.0e6f);  // about 10^12 frames: whole cycles are dropped, not stepped
    EXPECT_GE(a.GetFrame(), 0);
    EXPECT_LT(a.GetFrame(), 4);
    EXPECT_TRUE(a.IsPlaying());

    hgeAnimation once(0, 4, 1000000.0f, 0, 0, 8, 8);
    once.SetMode(HGEANIM_FWD | HGEANIM_NOLOOP);
    once.Play();
    once.Update(0.0f);
    once.Update(1.0e6f);
    EXPECT_EQ(once.GetFrame(), 3);
    EXPECT_FALSE(once.IsPlaying());
}

TEST_F(Animation, NoRateNeverAdvances) {
    for (float fps : {0.0f, -5.0f, std::nanf("")}) {
        SCOPED_TRACE(fps);
        hgeAnimation a(0, 4, fps, 0, 0, 8, 8);
        a.Play();
        for (int i = 0; i < 100; ++i) a.Update(1.0f);
        EXPECT_EQ(a.GetFrame(), 0);
        EXPECT_TRUE(a.IsPlaying());
    }
    hgeAnimation a(0, 4, 8.0f, 0, 0, 8, 8);
    a.Play();
    a.Update(0.125f);
    a.SetSpeed(0.0f);
    EXPECT_EQ(a.GetSpeed(), 0.0f);
    a.Update(10.0f);
    EXPECT_EQ(a.GetFrame(), 0);
}

TEST_F(Animation, SetFrameWrapsIntoRange) {
    hgeAnimation a(0, 4, 8.0f, 0, 0, 8, 8);
    const int cases[][2] = {{0, 0}, {3, 3}, {4, 0}, {5, 1}, {-1, 3}, {-4, 0}, {-5, 3}, {401, 1}};
    for (const auto& c : cases) {
        a.SetFrame(c[0]);
        EXPECT_EQ(a.GetFrame(), c[1]) << c[0];
    }
}

TEST_F(Animation, FrameCountBelowOneCountsAsOne) {
    for (int frames : {0, -3}) {
        hgeAnimation a(0, frames, 8.0f, 0, 0, 8, 8);
        EXPECT_EQ(a.GetFrames(), 1);
        a.SetFrame(7);
        EXPECT_EQ(a.GetFrame(), 0);
        a.SetMode(HGEANIM_FWD | HGEANIM_PINGPONG | HGEANIM_LOOP);
        a.Play();
        for (int i = 0; i < 10; ++i) a.Update(0.125f);
        EXPECT_EQ(a.GetFrame(), 0);
        a.SetFrames(0);
        EXPECT_EQ(a.GetFrames(), 1);
    }
}

TEST_F(Animation, PlayStartsAtTheFirstFrameOfItsDirection) {
    hgeAnimation a(0, 6, 8.0f, 0, 0, 8, 8);
    a.SetFrame(2);
    a.Play();
    EXPECT_EQ(a.GetFrame(), 0);
    a.SetMode(HGEANIM_REV | HGEANIM_LOOP);
    EXPECT_EQ(a.GetFrame(), 5);
    a.SetFrame(2);
    a.Play();
    EXPECT_EQ(a.GetFrame(), 5);
    a.Update(0.125f);
    a.Stop();
    a.Update(1.0f);
    EXPECT_EQ(a.GetFrame(), 5);
    EXPECT_FALSE(a.IsPlaying());
    a.Resume();
    a.Update(0.125f);
    EXPECT_EQ(a.GetFrame(), 4);
}

TEST_F(Animation, FramesWrapToTheNextRowAtTheTexturesEdge) {
    Start();
    HTEXTURE tex = Solid(0xFFFFFFFF, 64, 48);
    ASSERT_NE(tex, 0u);
    // 16 x 16 cells from (32, 8): two fit on the first row, the rest start again at x 0.
    hgeAnimation a(tex, 7, 8.0f, 32, 8, 16, 16);
    const float expected[][2] = {{32, 8}, {48, 8}, {0, 24}, {16, 24}, {32, 24}, {48, 24}, {0, 40}};
    for (int n = 0; n < 7; ++n) {
        a.SetFrame(n);
        const hgeQuad& q = a.GetQuad();
        EXPECT_FLOAT_EQ(q.v[0].tx * 64.0f, expected[n][0]) << "frame " << n;
        EXPECT_FLOAT_EQ(q.v[0].ty * 48.0f, expected[n][1]) << "frame " << n;
        EXPECT_FLOAT_EQ(q.v[2].tx * 64.0f, expected[n][0] + 16) << "frame " << n;
        EXPECT_FLOAT_EQ(q.v[2].ty * 48.0f, expected[n][1] + 16) << "frame " << n;
    }
    // The sprite's rectangle stays the first frame's.
    float x, y, w, h;
    a.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 32.0f);
    EXPECT_EQ(y, 8.0f);
    EXPECT_EQ(w, 16.0f);

    // Moving the first frame lays the current one out again from there.
    a.SetFrame(1);
    a.SetTextureRect(0, 0, 16, 16);
    EXPECT_FLOAT_EQ(a.GetQuad().v[0].tx * 64.0f, 16.0f);
    EXPECT_FLOAT_EQ(a.GetQuad().v[0].ty * 48.0f, 0.0f);
    hge_->Texture_Free(tex);
}

TEST_F(Animation, FlipsSurviveFrameChanges) {
    Start();
    HTEXTURE tex = Solid(0xFFFFFFFF, 64, 16);
    hgeAnimation a(tex, 4, 8.0f, 0, 0, 16, 16);
    a.SetHotSpot(4, 0);
    a.SetFlip(true, false, true);
    float hx, hy;
    a.GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 12.0f);
    a.SetFrame(2);
    // Mirrored: the left edge samples the frame's right side.
    EXPECT_FLOAT_EQ(a.GetQuad().v[0].tx * 64.0f, 48.0f);
    EXPECT_FLOAT_EQ(a.GetQuad().v[1].tx * 64.0f, 32.0f);
    a.GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 12.0f);
    hge_->Texture_Free(tex);
}

TEST_F(Animation, ACopyKeepsItsStateAndRunsOnItsOwn) {
    hgeAnimation a(0, 5, 8.0f, 0, 0, 8, 8);
    a.SetMode(HGEANIM_FWD | HGEANIM_PINGPONG | HGEANIM_LOOP);
    a.Play();
    a.Update(0.0f);
    a.Update(0.25f);
    ASSERT_EQ(a.GetFrame(), 2);
    hgeAnimation b(a);
    EXPECT_EQ(b.GetFrame(), 2);
    EXPECT_EQ(b.GetMode(), a.GetMode());
    EXPECT_TRUE(b.IsPlaying());
    b.Update(0.25f);  // 3, 4
    EXPECT_EQ(b.GetFrame(), 4);
    EXPECT_EQ(a.GetFrame(), 2);
}

}  // namespace
}  // namespace restest
