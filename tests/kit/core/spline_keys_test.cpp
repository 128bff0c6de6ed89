// Position keys along a cubic Bezier curve, read back from the effector's tracks.
#include <gtest/gtest.h>

#include "Tessel/Core/SplineKeys.h"
#include "engine/Effectors/AnimationEffector.h"

using QuorFramework::CAnimationEffector;

namespace {

TEST(SplineKeys, FourSegmentsGiveFiveKeysOnEachTrack) {
    CAnimationEffector effector;
    const hgeVector start(0, 0), control1(0, 100), end(200, 100), control2(200, 0);
    MakePositionKeysBySpline(&effector, start, control1, end, control2, 4, 2.0f, 1.0f);
    const auto* xs = effector.GetKeys(CAnimationEffector::TRACK_X);
    const auto* ys = effector.GetKeys(CAnimationEffector::TRACK_Y);
    ASSERT_NE(xs, nullptr);
    ASSERT_EQ(xs->size(), 5u);
    ASSERT_EQ(ys->size(), 5u);
    const float times[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR((*xs)[i].time, times[i], 1e-5f) << i;
        EXPECT_NEAR((*ys)[i].time, times[i], 1e-5f) << i;
    }
    // The ends are the start and the end point; the middle is (p0 + 3 c1 + 3 c2 + p2) / 8.
    EXPECT_FLOAT_EQ((*xs)[0].value, 0.0f);
    EXPECT_FLOAT_EQ((*ys)[0].value, 0.0f);
    EXPECT_NEAR((*xs)[4].value, 200.0f, 1e-3f);
    EXPECT_NEAR((*ys)[4].value, 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ((*xs)[2].value, (0 + 3 * 0 + 3 * 200 + 200) / 8.0f);
    EXPECT_FLOAT_EQ((*ys)[2].value, (0 + 3 * 100 + 3 * 0 + 100) / 8.0f);
    // At a quarter: weights 27/64, 27/64, 9/64, 1/64 for p0, c1, c2, p2.
    EXPECT_NEAR((*xs)[1].value, (9 * 200 + 1 * 200) / 64.0f, 1e-4f);
    EXPECT_NEAR((*ys)[1].value, (27 * 100 + 1 * 100) / 64.0f, 1e-4f);
}

TEST(SplineKeys, NoSegmentsGiveOneKeyAtTheStart) {
    CAnimationEffector effector;
    MakePositionKeysBySpline(&effector, hgeVector(7, 8), hgeVector(1, 1), hgeVector(50, 60), hgeVector(2, 2), 0, 3.0f,
                             0.5f);
    const auto* xs = effector.GetKeys(CAnimationEffector::TRACK_X);
    const auto* ys = effector.GetKeys(CAnimationEffector::TRACK_Y);
    ASSERT_EQ(xs->size(), 1u);
    ASSERT_EQ(ys->size(), 1u);
    EXPECT_EQ((*xs)[0].time, 0.5f);
    EXPECT_EQ((*xs)[0].value, 7.0f);
    EXPECT_EQ((*ys)[0].value, 8.0f);
    // Other tracks untouched; a null effector is no error.
    EXPECT_TRUE(effector.GetKeys(CAnimationEffector::TRACK_ANGLE)->empty());
    MakePositionKeysBySpline(nullptr, hgeVector(), hgeVector(), hgeVector(), hgeVector(), 3, 1.0f, 0.0f);
}

TEST(SplineKeys, StraightLineKeysLieOnTheLine) {
    CAnimationEffector effector;
    // Control points on the line: every key stays on it.
    MakePositionKeysBySpline(&effector, hgeVector(0, 0), hgeVector(10, 10), hgeVector(30, 30), hgeVector(20, 20), 10,
                             1.0f, 0.0f);
    const auto* xs = effector.GetKeys(CAnimationEffector::TRACK_X);
    const auto* ys = effector.GetKeys(CAnimationEffector::TRACK_Y);
    ASSERT_EQ(xs->size(), 11u);
    for (size_t i = 0; i < xs->size(); ++i) {
        EXPECT_NEAR((*xs)[i].value, (*ys)[i].value, 1e-4f);
        if (i) {
            EXPECT_GT((*xs)[i].value, (*xs)[i - 1].value);
        }
    }
}

}  // namespace
