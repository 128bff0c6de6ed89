#include <gtest/gtest.h>

#include <cmath>

#include "Tessel/Core/Affine2D.h"

TEST(SAffine2D, HotSpotLandsOnThePosition) {
    const float hx = 16.0f, hy = 8.0f;
    SAffine2D m;
    m.Translate(-hx, -hy);
    m.Scale(2.0f, 2.0f);
    m.Rotate(float(M_PI / 2));
    m.Translate(100.0f, 50.0f);

    float x = hx, y = hy;
    m.TransformPoint(x, y);
    EXPECT_NEAR(x, 100.0f, 1e-4f);
    EXPECT_NEAR(y, 50.0f, 1e-4f);

    // A quad of 32 x 16 with its hot spot in the middle, clockwise from the top left:
    // scaled twice and turned a quarter clockwise (y grows downwards) about the hot spot.
    hgeQuad q;
    hgeQuadInit(q);
    const float corners[4][2] = {{0, 0}, {32, 0}, {32, 16}, {0, 16}};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = corners[i][0];
        q.v[i].y = corners[i][1];
        q.v[i].z = 0.25f;
        q.v[i].col = 0x80FF0000u + i;
        q.v[i].tx = 0.1f * i;
        q.v[i].ty = 0.2f * i;
    }
    m.TransformQuad(q);
    const float expected[4][2] = {{116, 18}, {116, 82}, {84, 82}, {84, 18}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.v[i].x, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(q.v[i].y, expected[i][1], 1e-3f) << i;
        EXPECT_EQ(q.v[i].z, 0.25f);
        EXPECT_EQ(q.v[i].col, 0x80FF0000u + i);
        EXPECT_EQ(q.v[i].tx, 0.1f * i);
        EXPECT_EQ(q.v[i].ty, 0.2f * i);
    }
}

TEST(SAffine2D, AppendingAParentAppliesItLast) {
    SAffine2D child;
    child.Translate(10.0f, 0.0f);
    SAffine2D parent;
    parent.Rotate(float(M_PI));
    parent.Translate(5.0f, 5.0f);
    child.Multiply(parent);
    float x = 1.0f, y = 2.0f;
    child.TransformPoint(x, y);
    // (1,2) -> (11,2) -> rotated half a turn (-11,-2) -> (-6,3)
    EXPECT_NEAR(x, -6.0f, 1e-4f);
    EXPECT_NEAR(y, 3.0f, 1e-4f);

    SAffine2D m(2, 3, 4, 5, 6, 7);
    m.Identity();
    x = 3.0f;
    y = 4.0f;
    m.TransformPoint(x, y);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
}
