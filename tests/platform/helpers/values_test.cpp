// The small value types: vectors, rectangles and float colours, where they guard
// against what the plain formulas get wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "hgecolor.h"
#include "hgerect.h"
#include "hgevector.h"

namespace {

const float kPi = 3.14159265f;

TEST(Vector, RotateAngleAndLength) {
    hgeVector v(60, 0);
    v.Rotate(kPi / 2);  // a quarter turn: (60, 0) -> (0, 60)
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 60.0f, 1e-4f);
    EXPECT_NEAR(v.Angle(), kPi / 2, 1e-6f);
    EXPECT_FLOAT_EQ(hgeVector(3, 4).Length(), 5.0f);
    hgeVector a(1, 0), b(0, -2);
    EXPECT_NEAR(a.Angle(&b), kPi / 2, 1e-6f);
    EXPECT_NEAR(a ^ a, 0.0f, 1e-6f);  // no NaN from rounding above 1
    EXPECT_FLOAT_EQ(hgeVector(1, 2) % hgeVector(3, 4), 11.0f);
    EXPECT_EQ(2.0f * hgeVector(1, 2) - hgeVector(1, 1), hgeVector(1, 3));
}

TEST(Vector, NormalizingZeroStaysZero) {
    hgeVector z;
    z.Normalize();
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    hgeVector v(0, -8);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.y, -1.0f);
    hgeVector c(30, 40);
    c.Clamp(10);
    EXPECT_FLOAT_EQ(c.Length(), 10.0f);
}

TEST(Rect, CleanUntilSetOrGrown) {
    hgeRect r;
    EXPECT_TRUE(r.IsClean());
    EXPECT_EQ(r.x1, 0.0f);
    EXPECT_EQ(r.y2, 0.0f);
    r.Encapsulate(5, 7);  // the first point is the rectangle
    EXPECT_FALSE(r.IsClean());
    EXPECT_EQ(r.x1, 5.0f);
    EXPECT_EQ(r.x2, 5.0f);
    r.Encapsulate(-1, 10);
    EXPECT_EQ(r.x1, -1.0f);
    EXPECT_EQ(r.y2, 10.0f);
    EXPECT_TRUE(r.TestPoint(-1, 7));
    EXPECT_FALSE(r.TestPoint(5, 7));  // right edge outside
    r.Clear();
    EXPECT_TRUE(r.IsClean());
    EXPECT_FALSE(hgeRect(0, 0, 10, 10).IsClean());
    const hgeRect box(0, 0, 10, 10), overlapping(9, 9, 20, 20), touching(10, 0, 20, 10);
    EXPECT_TRUE(box.Intersect(&overlapping));
    EXPECT_FALSE(box.Intersect(&touching));
}

TEST(Colour, PackingClampsEachChannel) {
    EXPECT_EQ(hgeColorRGB(1, 0.5f, 0, 1).GetHWColor(), 0xFFFF7F00u);
    // A fade that overshot must not spill into the next channel or wrap.
    EXPECT_EQ(hgeColorRGB(1.2f, -0.1f, 0.0f, 2.0f).GetHWColor(), 0xFFFF0000u);
    EXPECT_EQ(hgeColorRGB(std::nanf(""), 0, 0, 1).GetHWColor(), 0xFF000000u);
    hgeColorRGB c(0x80402010);
    EXPECT_EQ(c.GetHWColor(), 0x80402010u);
    c = c + hgeColorRGB(0, 0, 0, 0) * 3.0f;
    EXPECT_EQ(c, hgeColorRGB(0x80402010));
    c.r = 3;
    c.Clamp();
    EXPECT_EQ(c.r, 1.0f);
}

}  // namespace
