// Sprites drawn for real and read back: hot spot, rotation, scale, stretch, flips, the
// second texture, copies; and the coordinates a sprite computes.
#include <cmath>
#include <memory>

#include "helpers_fixture.h"
#include "hgesprite.h"

namespace restest {
namespace {

using Sprite = ResTest;

// Colours are written as alpha, red, green, blue, one byte each from the top. An untouched pixel
// reads back as opaque black.
const DWORD kBlack = 0xFF000000;
const DWORD kRed = 0xFFFF0000;
const DWORD kBlue = 0xFF0000FF;
const DWORD kWhite = 0xFFFFFFFF;
const float kPi = 3.14159265f;

// The engine is not started here, since a sprite can be built and asked for its coordinates
// without drawing. Texture 0 counts as 1 x 1, so dividing by its size changes nothing: the left
// edge 3 plus the width 10 gives 13, and 4 plus 20 gives 24.
TEST_F(Sprite, WithoutTextureItIsItsRectangleOnAOneByOneSurface) {
    hgeSprite s(0, 3, 4, 10, 20);
    EXPECT_EQ(s.GetTextureWidth(), 1.0f);
    EXPECT_EQ(s.GetTextureHeight(), 1.0f);
    const hgeQuad& q = s.GetQuad();
    // Corner 0 is the top left of the rectangle and corner 2 the bottom right, so these two
    // describe it completely.
    EXPECT_EQ(q.v[0].tx, 3.0f);
    EXPECT_EQ(q.v[0].ty, 4.0f);
    EXPECT_EQ(q.v[2].tx, 13.0f);
    EXPECT_EQ(q.v[2].ty, 24.0f);
    EXPECT_EQ(q.tex, 0u);
    EXPECT_EQ(q.tex2, 0u);
    EXPECT_EQ(q.blend, BLEND_DEFAULT);
    EXPECT_EQ(q.tex2ScaleX, 1.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.GetColor(i), 0xFFFFFFFFu);
        EXPECT_EQ(s.GetZ(i), 0.5f);
    }
    EXPECT_EQ(s.GetWidth(), 10.0f);
    EXPECT_EQ(s.GetHeight(), 20.0f);
}

TEST_F(Sprite, TheHotSpotSitsOnTheDrawingPosition) {
    Start();
    HTEXTURE tex = Solid(kWhite, 16, 16);
    hgeSprite s(tex, 0, 0, 16, 16);
    // The hot spot is subtracted from the drawing position: 100 - 4 gives the left edge 96 and 100
    // - 12 the top edge 88.
    s.SetHotSpot(4, 12);
    Begin();
    s.Render(100, 100);  // covers 96..112 x 88..104
    EndAndRead();
    // The right and bottom edges are exclusive. The pixel at 111, 103 is the last one inside,
    // while column 112 and row 104 already show the background.
    EXPECT_EQ(At(96, 88), kWhite);
    EXPECT_EQ(At(111, 103), kWhite);
    EXPECT_EQ(At(95, 90), kBlack);
    EXPECT_EQ(At(112, 90), kBlack);
    EXPECT_EQ(At(100, 87), kBlack);
    EXPECT_EQ(At(100, 104), kBlack);
    hge_->Texture_Free(tex);
}

TEST_F(Sprite, RenderExRotatesAndScalesAboutTheHotSpot) {
    Start();
    HTEXTURE tex = Solid(kWhite, 16, 16);
    // The rectangle is larger than the 16 x 16 texture. That does no harm here because the texture
    // is one solid colour and only the shape is tested.
    hgeSprite s(tex, 0, 0, 40, 10);
    // The hot spot is the middle of the left edge, so a turn swings the 40 x 10 bar round that
    // end.
    s.SetHotSpot(0, 5);
    // Each row lists pixels just inside and just outside the expected shape. Scaled 2 x 3 the bar
    // is 80 x 30 and covers 200 to 280 by 185 to 215, so 278, 213 is white and 240, 218 is black.
    // In the last row the height is 10 x 2 = 20, from 190 to 210, which leaves 213 black.
    struct Row {
        const char* name;
        float rot, hs, vs;
        std::vector<std::pair<int, int>> white, black;
    } rows[] = {
        {"no rotation", 0.0f, 1.0f, 0.0f, {{201, 196}, {238, 203}}, {{198, 200}, {242, 200}, {210, 207}}},
        {"a quarter turn points down", kPi / 2, 1.0f, 0.0f, {{196, 202}, {203, 238}}, {{220, 200}, {200, 243}}},
        {"half a turn points left", kPi, 1.0f, 0.0f, {{162, 200}, {198, 196}}, {{158, 200}, {203, 200}}},
        {"scaled 2 x 3", 0.0f, 2.0f, 3.0f, {{201, 186}, {278, 213}}, {{282, 200}, {240, 218}, {240, 182}}},
        {"vertical scale 0 follows the horizontal", 0.0f, 2.0f, 0.0f, {{278, 191}, {278, 208}}, {{240, 213}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Begin();
        s.RenderEx(200, 200, row.rot, row.hs, row.vs);
        EndAndRead();
        for (auto p : row.white) EXPECT_EQ(At(p.first, p.second), kWhite) << p.first << "," << p.second;
        for (auto p : row.black) EXPECT_EQ(At(p.first, p.second), kBlack) << p.first << "," << p.second;
    }
    hge_->Texture_Free(tex);
}

TEST_F(Sprite, RenderStretchCoversTheRectangle) {
    Start();
    HTEXTURE tex = Solid(kWhite, 16, 16);
    hgeSprite s(tex, 0, 0, 16, 16);
    s.SetHotSpot(8, 8);  // not used
    Begin();
    // The arguments are two corners, not a corner and a size. The second corner is exclusive, so
    // 399, 149 is the last pixel drawn.
    s.RenderStretch(300, 100, 400, 150);
    EndAndRead();
    EXPECT_EQ(At(300, 100), kWhite);
    EXPECT_EQ(At(399, 149), kWhite);
    EXPECT_EQ(At(299, 120), kBlack);
    EXPECT_EQ(At(400, 120), kBlack);
    EXPECT_EQ(At(350, 150), kBlack);
    hge_->Texture_Free(tex);
}

// A 2 x 1 texture, red then blue, drawn 40 x 20 at (100, 100): which colour is on the left.
TEST_F(Sprite, FlipsMirrorTheTextureAndOptionallyTheHotSpot) {
    Start();
    HTEXTURE tex = Texture(2, 1, {kRed, kBlue});
    hgeSprite s(tex, 0, 0, 2, 1);
    // With the flag set, a flip in x turns the hot spot x into the width minus its old value, 2 -
    // 0.5 = 1.5. A vertical flip leaves x alone, and the flag has no effect without a flip.
    struct Row {
        bool x, y, hotSpot;
        DWORD left, right;
        float hotX;  // hot spot x after the flip (set to (0.5, 0) before)
    } rows[] = {
        {false, false, false, kRed, kBlue, 0.5f}, {true, false, false, kBlue, kRed, 0.5f},
        {true, false, true, kBlue, kRed, 1.5f},   {false, true, true, kRed, kBlue, 0.5f},
        {true, true, false, kBlue, kRed, 0.5f},   {false, false, true, kRed, kBlue, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << row.y << row.hotSpot);
        // The flips of the previous row are taken off before the hot spot is set, so each row
        // starts from the same state.
        s.SetFlip(false, false, false);
        s.SetHotSpot(0.5f, 0.0f);
        s.SetFlip(row.x, row.y, row.hotSpot);
        float hx, hy;
        s.GetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, row.hotX);
        bool fx, fy;
        s.GetFlip(&fx, &fy);
        EXPECT_EQ(fx, row.x);
        EXPECT_EQ(fy, row.y);
        Begin();
        s.RenderEx(100, 100, 0, 20, 20);
        EndAndRead();
        // The corner is worked out from the hot spot that was read back, so the samples follow a
        // mirrored one: at 0.5 the left edge is 100 - 10 = 90, at 1.5 it is 70. Each texel is 20
        // pixels wide, so 5 and 35 fall into the left and the right one.
        int left = int(100 - hx * 20), top = int(100 - hy * 20);
        EXPECT_EQ(At(left + 5, top + 5), row.left);
        EXPECT_EQ(At(left + 35, top + 5), row.right);
        EXPECT_EQ(At(left - 2, top + 5), kBlack);
    }
    // Flipping twice with the hot-spot flag gives the hot spot back.
    s.SetFlip(false, false, false);
    s.SetHotSpot(0.5f, 0.25f);
    // On the 2 x 1 sprite this moves the hot spot to (1.5, 0.75). Taking the flips off with the
    // flag set mirrors it once more, back to (0.5, 0.25).
    s.SetFlip(true, true, true);
    s.SetFlip(false, false, true);
    float hx, hy;
    s.GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 0.5f);
    EXPECT_EQ(hy, 0.25f);
    hge_->Texture_Free(tex);
}

TEST_F(Sprite, TextureRectAndTextureChangesKeepTexels) {
    Start();
    HTEXTURE a = Solid(kWhite, 64, 32);
    HTEXTURE b = Solid(kWhite, 128, 128);
    hgeSprite s(a, 8, 4, 16, 8);
    // Coordinates are fractions of the texture size. The rectangle begins at x = 8 of 64 and ends
    // at y = 4 + 8 = 12 of 32.
    EXPECT_FLOAT_EQ(s.GetQuad().v[0].tx, 8.0f / 64);
    EXPECT_FLOAT_EQ(s.GetQuad().v[2].ty, 12.0f / 32);
    s.SetTexture(b);  // the same texels on the bigger surface
    EXPECT_FLOAT_EQ(s.GetQuad().v[0].tx, 8.0f / 128);
    EXPECT_FLOAT_EQ(s.GetQuad().v[2].ty, 12.0f / 128);
    EXPECT_EQ(s.GetTexture(), b);

    // With the last argument false the drawn size stays at 16 while the texture coordinates go out
    // to 32.
    s.SetTextureRect(0, 0, 32, 32, false);  // the coordinates only
    EXPECT_EQ(s.GetWidth(), 16.0f);
    EXPECT_FLOAT_EQ(s.GetQuad().v[2].tx, 32.0f / 128);
    s.SetFlip(true, false);
    s.SetTextureRect(0, 0, 64, 32, true);  // the flip stays
    EXPECT_EQ(s.GetWidth(), 64.0f);
    EXPECT_EQ(s.GetHeight(), 32.0f);
    // The flip is applied again to the new rectangle, so the left corner gets the right edge, 64
    // of 128, and the right corner gets 0.
    EXPECT_FLOAT_EQ(s.GetQuad().v[0].tx, 64.0f / 128);
    EXPECT_FLOAT_EQ(s.GetQuad().v[1].tx, 0.0f);
    float x, y, w, h;
    s.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 64.0f);
    hge_->Texture_Free(a);
    hge_->Texture_Free(b);
}

TEST_F(Sprite, ColourZAndBlendGoToTheQuad) {
    Start();
    HTEXTURE tex = Solid(kWhite, 8, 8);
    hgeSprite s(tex, 0, 0, 8, 8);
    // Without an index the value goes to all four corners; with one it changes that corner only.
    // The order matters, because a later call without an index overwrites the single corner.
    s.SetColor(0xFF336699);
    s.SetColor(0x80FFFFFF, 2);
    s.SetZ(0.25f);
    s.SetZ(0.75f, 3);
    EXPECT_EQ(s.GetColor(0), 0xFF336699u);
    EXPECT_EQ(s.GetColor(2), 0x80FFFFFFu);
    EXPECT_EQ(s.GetZ(1), 0.25f);
    EXPECT_EQ(s.GetZ(3), 0.75f);
    s.SetColor(0x12345678, 4);  // indexes outside 0..3 touch and read nothing
    for (int bad : {-1, 4, 1000}) {
        EXPECT_EQ(s.GetColor(bad), 0u) << bad;
        EXPECT_EQ(s.GetZ(bad), 0.0f) << bad;
    }
    // Corner 3 is the nearest valid one to the rejected index 4, and it must still have its
    // colour.
    EXPECT_EQ(s.GetColor(3), 0xFF336699u);
    // Corner 2 still holds its own colour from above. All corners are set alike again so that the
    // drawn area has one colour throughout.
    s.SetColor(0xFF336699);
    s.SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    EXPECT_EQ(s.GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND);
    Begin();
    s.RenderStretch(10, 10, 50, 50);
    EndAndRead();
    EXPECT_EQ(At(30, 30), kWhite);  // colour-add of white saturates
    s.SetBlendMode(BLEND_DEFAULT);
    Begin();
    s.RenderStretch(10, 10, 50, 50);
    EndAndRead();
    // The default mode multiplies the texture by the colour, and white leaves the colour as it is.
    EXPECT_EQ(At(30, 30), 0xFF336699u);
    hge_->Texture_Free(tex);
}

TEST_F(Sprite, ACopyDrawsTheSameAfterTheOriginalIsGone) {
    Start();
    HTEXTURE tex = Texture(2, 1, {kRed, kBlue});
    // The original is kept by pointer so that it can be destroyed in the middle of the test,
    // before the copy is drawn.
    auto original = std::make_unique<hgeSprite>(tex, 0, 0, 2, 1);
    original->SetHotSpot(1, 0);
    original->SetColor(0xFF00FFFF);
    original->SetFlip(true, false);
    hgeSprite copy(*original);
    Begin();
    // No vertical scale is given, so it follows the horizontal one and the 2 x 1 sprite becomes 40
    // x 20. With the hot spot at x = 1 it covers 80 to 120.
    original->RenderEx(100, 100, 0, 20);
    EndAndRead();
    // The next drawing replaces picture_, so the first result has to be copied for the comparison.
    std::vector<DWORD> first = picture_;
    original.reset();

    Begin();
    copy.RenderEx(100, 100, 0, 20);
    EndAndRead();
    EXPECT_TRUE(picture_ == first);
    EXPECT_EQ(At(85, 105), 0xFF0000FFu);   // blue (times cyan) on the left: still flipped
    EXPECT_EQ(At(115, 105), 0xFF000000u);  // red times cyan is black

    hgeSprite assigned(0, 0, 0, 1, 1);
    // Assignment must replace the values of a sprite that was already built with no texture and
    // another size.
    assigned = copy;
    EXPECT_EQ(assigned.GetColor(), 0xFF00FFFFu);
    EXPECT_EQ(assigned.GetTexture(), tex);
    hge_->Texture_Free(tex);
}

TEST_F(Sprite, BoundingBoxes) {
    hgeSprite s(0, 0, 0, 20, 10);
    s.SetHotSpot(10, 5);
    hgeRect r;
    s.GetBoundingBox(100, 50, &r);
    EXPECT_EQ(r.x1, 90.0f);
    EXPECT_EQ(r.y1, 45.0f);
    EXPECT_EQ(r.x2, 110.0f);
    EXPECT_EQ(r.y2, 55.0f);
    // A quarter turn swaps the sides of the 20 x 10 box, giving 10 wide and 20 high about (100,
    // 50). The checks allow a small error because kPi is rounded and the cosine of kPi / 2 is not
    // exactly 0.
    s.GetBoundingBoxEx(100, 50, kPi / 2, 1, 1, &r);
    EXPECT_NEAR(r.x1, 95.0f, 1e-4f);
    EXPECT_NEAR(r.x2, 105.0f, 1e-4f);
    EXPECT_NEAR(r.y1, 40.0f, 1e-4f);
    EXPECT_NEAR(r.y2, 60.0f, 1e-4f);
}

// ----------------------------------------------------------- the second texture

// 16 x 16 white first texture; a 4 x 4 second texture, its left half red and its right
// half blue; the sprite drawn four times its size at (100, 100), so one texel of either
// texture is 4 x 4 pixels.
class SecondTexture : public ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        Start();
        white_ = Solid(kWhite, 16, 16);
        std::vector<DWORD> px(16);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) px[size_t(y * 4 + x)] = x < 2 ? kRed : kBlue;
        tex2_ = Texture(4, 4, px);
    }
    // The textures are freed first, while the engine that the base class looks after is still
    // there to free them.
    void TearDown() override {
        hge_->Texture_Free(white_);
        hge_->Texture_Free(tex2_);
        ResTest::TearDown();
    }
    HTEXTURE white_ = 0, tex2_ = 0;
};

TEST_F(SecondTexture, ItMultipliesTheFirstAtItsPosition) {
    hgeSprite s(white_, 0, 0, 16, 16);
    s.SetTexture2(tex2_, 0, 0, 4, 4);
    EXPECT_EQ(s.GetTexture2(), tex2_);
    // These coordinates cover the rectangle given for the second texture, 4 texels of 4, and do
    // not depend on its position. The position is kept apart and goes into the quad as an offset
    // when the sprite is drawn.
    EXPECT_FLOAT_EQ(s.GetQuad().v[2].tx2, 1.0f);
    EXPECT_FLOAT_EQ(s.GetQuad().v[2].ty2, 1.0f);

    // A pixel is 100 + 4 x (position + texel). At position (2, 1) the second texture covers 108 to
    // 124 by 104 to 120, and it turns from red to blue at 116, so 110 is red, 118 is blue, and 102
    // and 126 lie outside.
    struct Row {
        float px, py;                              // position in texels
        int redX, blueX, y;                        // a red and a blue pixel of the second texture, on row y
        std::vector<std::pair<int, int>> outside;  // pixels of the sprite outside it
    } rows[] = {
        {0, 0, 102, 110, 102, {{118, 102}, {102, 118}}},
        {2, 1, 110, 118, 106, {{102, 106}, {110, 102}, {126, 106}, {110, 122}}},
        {8, 8, 134, 142, 134, {{130, 134}, {110, 110}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "position " << row.px << ", " << row.py);
        s.SetTexture2Position(row.px, row.py);
        float gx, gy;
        s.GetTexture2Position(&gx, &gy);
        EXPECT_EQ(gx, row.px);
        EXPECT_EQ(gy, row.py);
        Begin();
        s.RenderEx(100, 100, 0, 4);
        EndAndRead();
        EXPECT_TRUE(Near(At(row.redX, row.y), kRed));
        EXPECT_TRUE(Near(At(row.blueX, row.y), kBlue));
        // Outside the second texture its transparent border fails the alpha test.
        for (auto p : row.outside) EXPECT_EQ(At(p.first, p.second), kBlack) << p.first << "," << p.second;
        // The offset is the position as a fraction of the second texture's size: 2 texels of 4
        // give 0.5. It does not contain the drawing scale of 4.
        EXPECT_FLOAT_EQ(s.GetQuad().tex2OffsetX, row.px / 4);
        EXPECT_FLOAT_EQ(s.GetQuad().tex2OffsetY, row.py / 4);
    }

    // Render places it the same way.
    s.SetTexture2Position(2, 1);
    Begin();
    // At this size the second texture begins at 102, 101 and is 4 pixels wide. Red fills columns
    // 102 and 103, blue begins at 104, and 101 is still outside it.
    s.Render(100, 100);  // 16 x 16 pixels, one texel per pixel
    EndAndRead();
    EXPECT_TRUE(Near(At(102, 101), kRed));
    EXPECT_TRUE(Near(At(104, 101), kBlue));
    EXPECT_EQ(At(101, 101), kBlack);
}

TEST_F(SecondTexture, OffsetsOfRotatedAndStretchedDraws) {
    hgeSprite s(white_, 0, 0, 16, 16);
    s.SetTexture2(tex2_, 0, 0, 4, 4);
    s.SetTexture2Position(2, 1);
    s.RenderEx(100, 100, kPi / 2, 1);
    // (0.5, 0.25) turned a quarter: (-0.25, 0.5).
    EXPECT_NEAR(s.GetQuad().tex2OffsetX, -0.25f, 1e-6f);
    EXPECT_NEAR(s.GetQuad().tex2OffsetY, 0.5f, 1e-6f);

    // Stretched to 32 x 64 pixels: 0.5 and 0.25 first-texture texels per pixel.
    s.RenderStretch(0, 0, 32, 64);
    // The first texture's 16 texels over 32 pixels give 0.5, and over 64 pixels 0.25. Each is
    // multiplied by the position in texels and divided by the second texture's size of 4.
    EXPECT_FLOAT_EQ(s.GetQuad().tex2OffsetX, 0.5f * 2 / 4);
    EXPECT_FLOAT_EQ(s.GetQuad().tex2OffsetY, 0.25f * 1 / 4);
    s.RenderStretch(10, 10, 10, 10);  // no area: no division by zero
    EXPECT_EQ(s.GetQuad().tex2OffsetX, 0.0f);

    // Removing it leaves a one-texture sprite.
    s.SetTexture2(0, 0, 0, 0, 0);
    EXPECT_EQ(s.GetQuad().tex2, 0u);
    Begin();
    s.Render(100, 100);
    EndAndRead();
    // With the second texture at position (2, 1) this pixel was outside it and stayed black. It is
    // white now, so the border of the removed texture no longer cuts anything away.
    EXPECT_EQ(At(101, 101), kWhite);
}

TEST_F(SecondTexture, FlipsTurnOnlyTheFirstTexture) {
    HTEXTURE first = Texture(2, 1, {0xFFFFFFFF, 0xFF808080});
    hgeSprite s(first, 0, 0, 2, 1);
    s.SetTexture2(tex2_, 0, 0, 4, 4);
    // GetQuad returns a reference to the sprite's own quad, so the state before the flip has to be
    // copied. The later one may stay a reference.
    const hgeQuad before = s.GetQuad();
    s.SetFlip(true, true);
    const hgeQuad& after = s.GetQuad();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after.v[i].tx2, before.v[i].tx2);
        EXPECT_EQ(after.v[i].ty2, before.v[i].ty2);
    }
    // Flipped both ways, the first corner takes the first-texture coordinates of the opposite one,
    // while the second texture's stay where they were.
    EXPECT_EQ(after.v[0].tx, before.v[2].tx);
    EXPECT_EQ(after.v[0].ty, before.v[2].ty);
    hge_->Texture_Free(first);
}

}  // namespace
}  // namespace restest
