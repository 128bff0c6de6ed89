// The keyframe effector's screen-coordinate mode: the x and y tracks place the target on
// the screen instead of inside its parent, and the other tracks stay local.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/Entity.h"
#include "engine/Effectors/AnimationEffector.h"

using QuorFramework::CAnimationEffector;
using QuorFramework::CEntity;

namespace {

enum { X = 1, Y = 2, ANGLE = 3 };

// Counts the position notices the effector's writes give.
class Target : public CEntity {
public:
    void OnPositionChanged() override {
        ++moves;
        CEntity::OnPositionChanged();
    }
    int moves = 0;
};

// Under a scaled parent that sits in a moved grandparent, so screen and local positions
// differ: the parent is at screen (120, 60) with scale 2.
struct Tree {
    CEntity grandparent, parent;
    Target target;
    CEntity child;  // rides on the target
    Tree() {
        grandparent.SetXY(100, 50);
        parent.AttachTo(&grandparent);
        parent.SetXY(20, 10);
        parent.SetScale(2.0f);
        target.AttachTo(&parent);
        target.SetXY(1, 1);
        child.AttachTo(&target);
        child.SetXY(5, 0);
    }
};

// x 0 -> 200, y 0 -> 80 and the angle 0 -> 1 over one second, half of it played.
CAnimationEffector* PlayHalfway(CEntity& target, bool screen) {
    CAnimationEffector* fx = new CAnimationEffector();
    fx->AttachTo(&target);
    fx->SetScreenCoordinates(screen);
    fx->SetKey(X, 0, 0);
    fx->SetKey(X, 1, 200);
    fx->SetKey(Y, 0, 0);
    fx->SetKey(Y, 1, 80);
    fx->SetKey(ANGLE, 0, 0);
    fx->SetKey(ANGLE, 1, 1);
    fx->Play();
    fx->Update(0.5f);
    return fx;
}

TEST(EffectorScreenCoordinates, OffByDefaultTheTracksWriteTheLocalPosition) {
    EXPECT_FALSE(CAnimationEffector().IsScreenCoordinates());
    Tree t;
    CAnimationEffector* fx = PlayHalfway(t.target, false);
    EXPECT_FLOAT_EQ(t.target.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(t.target.GetY(), 40.0f);
    EXPECT_FLOAT_EQ(t.target.GetScrX(), 120.0f + 2 * 100.0f);
    EXPECT_FLOAT_EQ(t.target.GetAngle(), 0.5f);
    delete fx;
}

TEST(EffectorScreenCoordinates, OnTheTracksPlaceTheTargetOnTheScreen) {
    Tree t;
    CAnimationEffector* fx = PlayHalfway(t.target, true);
    EXPECT_TRUE(fx->IsScreenCoordinates());
    // Where a script reads it: at the keys' values on the screen.
    EXPECT_FLOAT_EQ(t.target.GetScrX(), 100.0f);
    EXPECT_FLOAT_EQ(t.target.GetScrY(), 40.0f);
    // Inside the parent that is (value - parent's screen position) / parent's scale.
    EXPECT_FLOAT_EQ(t.target.GetX(), (100.0f - 120.0f) / 2);
    EXPECT_FLOAT_EQ(t.target.GetY(), (40.0f - 60.0f) / 2);
    // The angle track has no screen form: it stays the target's own.
    EXPECT_FLOAT_EQ(t.target.GetAngle(), 0.5f);
    // The child follows the target to its screen place.
    EXPECT_NEAR(t.child.GetScrX(), 100.0f + 2 * 5 * std::cos(0.5f), 1e-4f);
    EXPECT_NEAR(t.child.GetScrY(), 40.0f + 2 * 5 * std::sin(0.5f), 1e-4f);
    delete fx;
}

TEST(EffectorScreenCoordinates, BothModesNotifyEveryPositionWrite) {
    for (bool screen : {false, true}) {
        SCOPED_TRACE(screen ? "screen" : "local");
        Tree t;
        t.target.moves = 0;
        CAnimationEffector* fx = PlayHalfway(t.target, screen);
        // Play puts both tracks at their first keys, the update moves both on.
        EXPECT_EQ(t.target.moves, 4);
        delete fx;
    }
}

TEST(EffectorScreenCoordinates, ARootTargetTakesTheValuesAsTheyAre) {
    Target root;
    root.SetXY(7, 9);
    CAnimationEffector* fx = PlayHalfway(root, true);
    EXPECT_FLOAT_EQ(root.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(root.GetY(), 40.0f);
    delete fx;
}

// Turned on while running, the mode holds from the next write on.
TEST(EffectorScreenCoordinates, SwitchedOnWhilePlaying) {
    Tree t;
    CAnimationEffector* fx = PlayHalfway(t.target, false);
    fx->SetScreenCoordinates(true);
    fx->Update(0.25f);
    EXPECT_FLOAT_EQ(t.target.GetScrX(), 150.0f);
    EXPECT_FLOAT_EQ(t.target.GetScrY(), 60.0f);
    delete fx;
}

}  // namespace
