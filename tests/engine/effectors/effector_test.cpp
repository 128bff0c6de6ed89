// Keyframe effectors: key sets, modes and fixed-dt update runs, with the values the
// target holds afterwards.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Core/Entity.h"
#include "engine/Effectors/AnimationEffector.h"

using QuorFramework::CAnimationEffector;
using QuorFramework::CEntity;

namespace {

enum { X = 1, Y = 2, ANGLE = 3, OPACITY = 4, SCALE = 5, SCALE_X = 6, SCALE_Y = 7 };

// SCALE stands for both axes at once. If they differ the result is NAN, which fails EXPECT_NEAR
// whatever value was expected.
float TrackValue(const CEntity& e, int track) {
    switch (track) {
        case X: return e.GetX();
        case Y: return e.GetY();
        case ANGLE: return e.GetAngle();
        case OPACITY: return e.GetOpacity();
        case SCALE: return e.GetScaleX() == e.GetScaleY() ? e.GetScaleX() : NAN;
        case SCALE_X: return e.GetScaleX();
        default: return e.GetScaleY();
    }
}

struct Key {
    int track;
    float time, value;
};

// One run: keys are set, Play is called, the updates in dts follow, and the expected fields
// describe the state after the last one.
struct Case {
    const char* name;
    std::vector<Key> keys;
    // In the table 1 plays backward, 2 forward, 5 and 6 loop, and 14 plays back and forth.
    int mode;
    std::vector<float> dts;                     // the updates after Play
    std::vector<std::pair<int, float>> expect;  // track, value
    bool paused;
    float time;
    // A ping-pong run rewrites its mode: 14 reads 9 after the turn at the end and 8 after the next
    // turn at 0.
    int modeAfter = -1;  // -1: unchanged
    bool destroyAtEnd = false;
    std::vector<int> stepTracks = {};
};

// Keys at -1 (value 0) and 1 (value 10) give 5 at time 0, and the trimmed track then runs from 5
// to 10, hence 7.5 at 0.5. Opacity on its way from 0 to 3 would be 1.5 halfway but reads 1. A loop
// drops the overshoot: 0.6 + 0.6 passes the end at 1 and the time becomes 0, not 0.2.
const Case kCases[] = {
    {"linear halfway", {{X, 0, 0}, {X, 1, 10}}, 2, {0.25f, 0.25f}, {{X, 5}}, false, 0.5f},
    {"keys out of order", {{X, 1, 10}, {X, 0, 0}}, 2, {0.5f}, {{X, 5}}, false, 0.5f},
    {"a key set twice keeps the later value", {{X, 0, 0}, {X, 1, 10}, {X, 1, 20}}, 2, {0.5f}, {{X, 10}}, false, 0.5f},
    {"step holds before the key",
     {{X, 0, 0}, {X, 1, 10}},
     2,
     {0.25f, 0.25f, 0.25f},
     {{X, 0}},
     false,
     0.75f,
     -1,
     false,
     {X}},
    {"step takes the key when reached",
     {{X, 0, 0}, {X, 1, 10}},
     2,
     {0.25f, 0.25f, 0.25f, 0.25f},
     {{X, 10}},
     false,
     1.0f,
     -1,
     false,
     {X}},
    {"negative key time trimmed to 0", {{X, -1, 0}, {X, 1, 10}}, 2, {}, {{X, 5}}, false, 0.0f},
    {"negative key time, then played", {{X, -1, 0}, {X, 1, 10}}, 2, {0.5f}, {{X, 7.5f}}, false, 0.5f},
    {"only negative keys stay", {{X, -2, 4}, {X, -1, 8}}, 2, {0.1f}, {{X, 8}}, true, 0.0f},
    // One key passed per update: 0.5 reaches key 1 only; the next update key 2.
    {"large dt passes one key", {{X, 0, 0}, {X, 0.1f, 1}, {X, 0.2f, 2}, {X, 1, 3}}, 2, {0.5f}, {{X, 1}}, false, 0.5f},
    {"large dt, next update",
     {{X, 0, 0}, {X, 0.1f, 1}, {X, 0.2f, 2}, {X, 1, 3}},
     2,
     {0.5f, 0.1f},
     {{X, 2}},
     false,
     0.6f},
    {"large dt to the end applies the last keys",
     {{X, 0, 0}, {X, 0.1f, 1}, {X, 0.2f, 2}, {X, 1, 3}},
     2,
     {5.0f},
     {{X, 3}},
     true,
     1.0f},
    {"once, destroyed at the end",
     {{X, 0, 0}, {X, 1, 10}, {OPACITY, 0, 1}, {OPACITY, 1, 0}},
     2,
     {0.6f, 0.6f},
     {{X, 10}, {OPACITY, 0}},
     true,
     1.0f,
     -1,
     true},
    {"every track",
     {{Y, 0, 0},
      {Y, 1, 4},
      {ANGLE, 0, 0},
      {ANGLE, 1, 2},
      {OPACITY, 0, 0},
      {OPACITY, 1, 3},
      {SCALE, 0, 1},
      {SCALE, 1, 3}},
     2,
     {0.5f},
     {{Y, 2}, {ANGLE, 1}, {OPACITY, 1}, {SCALE, 2}},
     false,
     0.5f},
    {"scale x and y",
     {{SCALE_X, 0, 1}, {SCALE_X, 1, 3}, {SCALE_Y, 0, 2}, {SCALE_Y, 1, 0}},
     2,
     {0.5f},
     {{SCALE_X, 2}, {SCALE_Y, 1}},
     false,
     0.5f},
    {"backward from the finish", {{X, 0, 0}, {X, 1, 10}}, 1, {0.25f}, {{X, 7.5f}}, false, 0.75f},
    {"backward to the start stops", {{X, 0, 0}, {X, 1, 10}}, 1, {0.25f, 1.0f}, {{X, 0}}, true, 0.0f},
    {"loop restarts (other bits play no part)", {{X, 0, 0}, {X, 1, 10}}, 6, {0.6f, 0.6f}, {{X, 0}}, false, 0.0f, 6},
    {"loop, then again", {{X, 0, 0}, {X, 1, 10}}, 6, {0.6f, 0.6f, 0.5f}, {{X, 5}}, false, 0.5f, 6},
    {"loop backward restarts at the finish", {{X, 0, 0}, {X, 1, 10}}, 5, {0.6f, 0.6f}, {{X, 10}}, false, 1.0f, 5},
    {"ping-pong turns at the end", {{X, 0, 0}, {X, 1, 10}}, 14, {0.6f, 0.6f}, {{X, 10}}, false, 1.0f, 9},
    {"ping-pong comes back", {{X, 0, 0}, {X, 1, 10}}, 14, {0.6f, 0.6f, 0.5f}, {{X, 5}}, false, 0.5f, 9},
    {"ping-pong turns again at 0", {{X, 0, 0}, {X, 1, 10}}, 14, {0.6f, 0.6f, 0.5f, 0.6f}, {{X, 0}}, false, 0.0f, 8},
    {"no keys: an empty time line", {}, 2, {0.5f, 0.6f}, {{X, 100}}, true, 1.0f},
};

// GoogleTest finds this by its name and argument type, and prints the case name rather than the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class EffectorTable : public ::testing::TestWithParam<Case> {};

TEST_P(EffectorTable, ValuesAfterTheUpdates) {
    const Case& c = GetParam();
    CEntity target;
    // A value that no key sets, so the case without keys can show that X was never written.
    target.SetX(100);
    CAnimationEffector* fx = new CAnimationEffector();
    fx->AttachTo(&target);
    // With no keys nothing gives the time line a length, so it is set by hand; 0.5 + 0.6 then
    // passes 1 and the run stops there.
    if (c.keys.empty()) fx->SetAnimationTime(1.0f);
    for (const Key& k : c.keys) fx->SetKey(k.track, k.time, k.value);
    for (int t : c.stepTracks) fx->SetSmoothMode(t, false);
    fx->SetMode(c.mode);
    fx->SetDestroysOnEnd(c.destroyAtEnd);
    // Play itself writes the starting values, which is why a case with no updates can expect X at
    // 5.
    fx->Play();
    EXPECT_FALSE(fx->IsPaused());
    for (float dt : c.dts) fx->Update(dt);
    for (const auto& [track, value] : c.expect)
        EXPECT_NEAR(TrackValue(target, track), value, 1e-5f) << "track " << track;
    EXPECT_EQ(fx->IsPaused(), c.paused);
    EXPECT_NEAR(fx->GetCurrentTime(), c.time, 1e-5f);
    EXPECT_EQ(fx->GetMode(), c.modeAfter < 0 ? c.mode : c.modeAfter);
    // Destruction needs both the flag and a finished run. It is only a mark: the object can still
    // be queried and the test deletes it.
    EXPECT_EQ(fx->IsDestroyed(), c.destroyAtEnd && c.paused);
    delete fx;
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectorTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so "linear halfway" becomes
    // linear_halfway. Two cases whose names differ only in punctuation would collide.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum((unsigned char)*p) ? *p : '_';
    return name;
});

TEST(Effector, IsAnInvisibleChildThatRunsOnlyWhenPlayed) {
    CAnimationEffector fx;
    EXPECT_FALSE(fx.IsVisible());
    EXPECT_TRUE(fx.IsPaused());
    EXPECT_EQ(fx.GetMode(), 2);
    EXPECT_TRUE(fx.IsSmoothMode(1));
    EXPECT_FALSE(fx.IsSmoothMode(8));
    fx.SetKey(1, 0, 5);
    fx.SetKey(1, 1, 10);
    fx.Play();
    EXPECT_TRUE(fx.IsPaused()) << "without a target Play does nothing";
    fx.Go();
    fx.Update(0.5f);
    EXPECT_EQ(fx.GetCurrentTime(), 0.0f) << "without a target Update does nothing";
    fx.Resume();
    // Track numbers outside 1 to 7 and a NaN time are ignored: the length stays 1 and track 2
    // stays empty.
    fx.SetKey(0, 1, 1);
    fx.SetKey(8, 1, 1);
    fx.SetKey(2, NAN, 1);
    EXPECT_EQ(fx.GetAnimationTime(), 1.0f);
    EXPECT_TRUE(fx.GetKeys(2)->empty());

    CEntity target;
    fx.AttachTo(&target);
    target.DestroyEffectors();
    EXPECT_TRUE(fx.IsDestroyed()) << "the entity tree knows it as an effector";
}

TEST(Effector, AOneKeyTrackIsAppliedOnlyAtTheEnds) {
    CEntity target;
    CAnimationEffector* fx = new CAnimationEffector();
    fx->AttachTo(&target);
    // A single key gives nothing to interpolate. Play writes 3; the updates to 0.25 and 0.75 pass
    // the key's time without touching the 7 set by hand; the last one reaches the end at 1 and
    // writes 3 again.
    fx->SetKey(ANGLE, 0.5f, 3.0f);
    fx->SetKey(X, 0.0f, 0.0f);
    fx->SetKey(X, 1.0f, 1.0f);
    fx->Play();
    EXPECT_EQ(target.GetAngle(), 3.0f);
    target.SetAngle(7.0f);
    fx->Update(0.25f);
    fx->Update(0.5f);
    EXPECT_EQ(target.GetAngle(), 7.0f);
    fx->Update(0.5f);
    EXPECT_EQ(target.GetAngle(), 3.0f);
    delete fx;
}

// X from 0 up to 10 and back to 0 over two seconds: keys that do not lie on one line,
// so a segment taken from the wrong key shows.
CAnimationEffector* UpAndDownOnX(CEntity& target) {
    CAnimationEffector* fx = new CAnimationEffector();
    fx->AttachTo(&target);
    fx->SetKey(X, 0, 0);
    fx->SetKey(X, 1, 10);
    fx->SetKey(X, 2, 0);
    return fx;
}

TEST(Effector, MovingTheTimeBackInterpolatesInsideTheRightSegment) {
    for (int how = 0; how < 2; ++how) {
        CEntity target;
        CAnimationEffector* fx = UpAndDownOnX(target);
        fx->Play();
        fx->Update(1.5f);
        // Short of the end, an update passes one key, so the first gets only as far as the key at
        // 1 and this one enters the last segment.
        fx->Update(0.1f);
        EXPECT_NEAR(target.GetX(), 4.0f, 1e-5f);  // 10 down to 0 between 1 and 2
        if (how == 0) {
            fx->SetCurrentTime(0.5f);
        } else {
            fx->Stop();
            fx->SetCurrentTime(0.5f);
            fx->Resume();
        }
        // At 0.6 the first segment gives 6; carrying on with the segment from 1 to 2 would give
        // 14.
        fx->Update(0.1f);
        EXPECT_NEAR(target.GetX(), 6.0f, 1e-5f) << (how ? "Resume" : "SetCurrentTime");  // 0 up to 10 at 0.6
        // Time 1.2 lies past the key at 1, but the update that passes a key writes that key's
        // value: 10, not the 8 of the next segment.
        fx->Update(0.6f);
        EXPECT_NEAR(target.GetX(), 10.0f, 1e-5f);
        delete fx;
    }
}

TEST(Effector, MovingTheTimeWhilePlayingBackward) {
    CEntity target;
    CAnimationEffector* fx = UpAndDownOnX(target);
    // Backward play begins at 2, so 0.5 leads to 1.5 and X is 5. From 0.9 another 0.1 leads down
    // to 0.8, where the first segment gives 8.
    fx->SetMode(1);
    fx->Play();
    fx->Update(0.5f);
    EXPECT_NEAR(target.GetX(), 5.0f, 1e-5f);
    fx->SetCurrentTime(0.9f);
    fx->Update(0.1f);
    EXPECT_NEAR(target.GetX(), 8.0f, 1e-5f);
    delete fx;
}

TEST(Effector, EraseAllKeysKeepsTheDuration) {
    CEntity target;
    CAnimationEffector fx;
    fx.AttachTo(&target);
    fx.SetKey(X, 0, 0);
    fx.SetKey(X, 2, 10);
    fx.EraseAllKeys();
    EXPECT_TRUE(fx.GetKeys(X)->empty());
    EXPECT_EQ(fx.GetAnimationTime(), 2.0f);
    fx.Play();
    fx.Update(1.0f);
    EXPECT_FALSE(fx.IsPaused());
    // The length of 2 outlived its keys: time 1 was inside it, 2.5 is past the end.
    fx.Update(1.5f);
    EXPECT_TRUE(fx.IsPaused());
    fx.Detach();
}

TEST(Effector, SortKeysInterpolatesAKeyAtZero) {
    CAnimationEffector fx;
    fx.SetKey(X, 1, 10);
    fx.SetKey(X, -1, 0);
    // The key nearest below 0 counts: from -1 (value 0) to 1 (value 10) the value at 0 is 5, and
    // this key at -3 plays no part. Negative keys are dropped, leaving two.
    fx.SetKey(X, -3, 100);
    fx.SetKey(Y, -1, 3);
    fx.SetKey(Y, 0, 4);
    fx.SetKey(Y, 2, 5);
    fx.SortKeys();
    const auto& x = *fx.GetKeys(X);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].time, 0.0f);
    EXPECT_EQ(x[0].value, 5.0f);
    EXPECT_EQ(x[1].time, 1.0f);
    const auto& y = *fx.GetKeys(Y);
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(y[0].time, 0.0f);
    EXPECT_EQ(y[0].value, 4.0f) << "a key at 0 is kept as it is";
}

}  // namespace
