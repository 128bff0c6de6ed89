// Sprite flips on a picture with more than one row, drawn for real and read back: each
// flip mirrors the sprite's own rectangle of the texture, and with the hot-spot flag the
// hot spot is mirrored with it.
#include "helpers_fixture.h"
#include "hgesprite.h"

namespace restest {
namespace {

using SpriteFlip = ResTest;

const DWORD kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;
const DWORD kYellow = 0xFFFFFF00;  // texels outside the sprite's rectangle
const DWORD kBlack = 0xFF000000;

// A 4 x 4 texture: the middle 2 x 2 is red, blue over green, white; the ring around
// it yellow.
std::vector<DWORD> Texels() {
    std::vector<DWORD> px(16, kYellow);
    px[1 * 4 + 1] = kRed;
    px[1 * 4 + 2] = kBlue;
    px[2 * 4 + 1] = kGreen;
    px[2 * 4 + 2] = kWhite;
    return px;
}

TEST_F(SpriteFlip, FlipsMirrorTheSpritesRectangleAndTheHotSpot) {
    Start();
    HTEXTURE tex = Texture(4, 4, Texels());
    hgeSprite s(tex, 1, 1, 2, 2);
    struct Row {
        bool x, y, hotSpot;
        DWORD topLeft, topRight, bottomLeft, bottomRight;
        float hotX, hotY;  // after the flip (set to (0.5, 0.25) before)
    } rows[] = {
        {false, false, false, kRed, kBlue, kGreen, kWhite, 0.5f, 0.25f},
        {false, true, false, kGreen, kWhite, kRed, kBlue, 0.5f, 0.25f},
        {false, true, true, kGreen, kWhite, kRed, kBlue, 0.5f, 1.75f},
        {true, false, true, kBlue, kRed, kWhite, kGreen, 1.5f, 0.25f},
        {true, true, false, kWhite, kGreen, kBlue, kRed, 0.5f, 0.25f},
        {true, true, true, kWhite, kGreen, kBlue, kRed, 1.5f, 1.75f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "flip x " << row.x << " y " << row.y << " hot spot " << row.hotSpot);
        s.SetFlip(false, false, false);
        s.SetHotSpot(0.5f, 0.25f);
        s.SetFlip(row.x, row.y, row.hotSpot);
        bool fx = false, fy = false;
        s.GetFlip(&fx, &fy);
        EXPECT_EQ(fx, row.x);
        EXPECT_EQ(fy, row.y);
        float hx = 0, hy = 0;
        s.GetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, row.hotX);
        EXPECT_EQ(hy, row.hotY);

        Begin();
        s.RenderEx(200, 200, 0, 20, 20);  // 40 x 40, the hot spot on (200, 200)
        EndAndRead();
        const int left = int(200 - hx * 20), top = int(200 - hy * 20);
        EXPECT_EQ(At(left + 10, top + 10), row.topLeft);
        EXPECT_EQ(At(left + 30, top + 10), row.topRight);
        EXPECT_EQ(At(left + 10, top + 30), row.bottomLeft);
        EXPECT_EQ(At(left + 30, top + 30), row.bottomRight);
        // Nothing of the ring beside the rectangle, nothing drawn outside the 40 x 40.
        for (int d : {1, 20, 38}) {
            EXPECT_NE(At(left + d, top + 1), kYellow);
            EXPECT_NE(At(left + d, top + 38), kYellow);
            EXPECT_NE(At(left + 1, top + d), kYellow);
            EXPECT_NE(At(left + 38, top + d), kYellow);
        }
        EXPECT_EQ(At(left + 20, top - 2), kBlack);
        EXPECT_EQ(At(left + 20, top + 41), kBlack);
    }
    hge_->Texture_Free(tex);
}

// A vertical flip survives a new texture rectangle (the coordinates are taken again and
// mirrored) and a second flip call with the same flags changes nothing.
TEST_F(SpriteFlip, VerticalFlipHoldsAcrossRectangleChanges) {
    Start();
    HTEXTURE tex = Texture(4, 4, Texels());
    hgeSprite s(tex, 0, 0, 4, 4);
    s.SetFlip(false, true);
    s.SetFlip(false, true);
    s.SetTextureRect(1, 1, 2, 2, true);
    Begin();
    s.RenderEx(100, 100, 0, 20, 20);  // hot spot (0, 0): 100..140 both ways
    EndAndRead();
    EXPECT_EQ(At(110, 110), kGreen);
    EXPECT_EQ(At(130, 110), kWhite);
    EXPECT_EQ(At(110, 130), kRed);
    EXPECT_EQ(At(130, 130), kBlue);
    hge_->Texture_Free(tex);
}

}  // namespace
}  // namespace restest
