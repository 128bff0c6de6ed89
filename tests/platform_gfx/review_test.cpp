// Edge cases of the renderer and the decoders found on review: clip rectangles far outside
// the target, and decoder variants the fixture files do not reach.
#include <climits>

#include "gfx_fixture.h"
#include "gl/image_decode.h"

namespace gfxtest {
namespace {

using Review = GfxTest;

// Sets clip rectangles whose edges overflow an int or a 16-bit value, draws one red quad over the
// black screen and reads pixels back. Points listed as inside must be red and those outside black.
// The rows share one window, so each starts and ends with the clipping reset.
TEST_F(Review, ClipRectanglesWithExtremeCoordinatesCutCleanly) {
    struct Row {
        const char* name;
        int x, y, w, h;
        // For the last row, -2000000000 + 2000000100 is 100 and the height ends at 50, so (99, 49)
        // is the last pixel inside. In the rows with 65536 + 100, the outside points lie where the
        // rectangle would land if its position were cut to 16 bits, which turns 65636 into 100.
        std::vector<std::pair<int, int>> inside, outside;
    } rows[] = {
        {"sizes up to the largest int", 100, 100, INT_MAX, INT_MAX, {{100, 100}, {1023, 767}}, {{99, 100}, {100, 99}}},
        {"far left with the most negative width", -10, 0, INT_MIN + 5, 10, {}, {{0, 0}, {5, 5}}},
        {"far above with the most negative height", 0, -10, 10, INT_MIN + 5, {}, {{0, 0}, {5, 5}}},
        {"a corner past the 16-bit range", 65536 + 100, 65536 + 100, 50, 50, {}, {{100, 100}, {120, 120}}},
        {"right of the screen past the 16-bit range", 65536 + 100, 0, 50, 768, {}, {{100, 100}, {120, 700}}},
        {"below the screen past the 16-bit range", 0, 65536 + 100, 1024, 50, {}, {{100, 100}, {500, 120}}},
        {"from the most negative corner", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}, {{0, 0}, {500, 300}}},
        {"the most negative corner to inside the screen", -2000000000, -2000000000, 2000000100, 2000000050,
         {{0, 0}, {99, 49}}, {{100, 10}, {10, 50}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        // Full clipping first, so the black clear isn't limited by an earlier rectangle.
        hge_->Gfx_SetClipping();
        hge_->Gfx_Clear(0xFF000000);
        hge_->Gfx_SetClipping(row.x, row.y, row.w, row.h);
        hgeQuad q = Quad(-10, -10, 1100, 800, 0, BLEND_DEFAULT, 0xFFFF0000);
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_SetClipping();
        hge_->Gfx_EndScene();
        Read();
        for (auto [x, y] : row.inside) EXPECT_EQ(At(x, y), 0xFFFF0000u) << x << "," << y;
        for (auto [x, y] : row.outside) EXPECT_EQ(At(x, y), 0xFF000000u) << x << "," << y;
    }
}

}  // namespace
}  // namespace gfxtest
