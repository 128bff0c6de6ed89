// The renderer drawing for real (Mesa, headless) and read back: blend modes, the second
// texture, batching counts, clipping, transforms, targets and the window's letterbox.
#include <climits>
#include <functional>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

// Draws small scenes through hge_, ends each scene, and compares pixels fetched by Read() and At()
// with colours worked out by hand. Read() follows Gfx_EndScene, by which time the queued
// primitives must have been drawn. Tests about batching look at the counters in dev_->Stats()
// instead, cleared just before the drawing they measure. Most tests are tables whose rows each
// begin and clear a scene of their own. The background here has different red, green and blue
// values, so a blend that mixes up channels shows.
constexpr DWORD kBackground = 0xFF204060;

struct BlendRow {
    const char* name;
    // A mode can leave state behind that later modes inherit, so some rows need a history before
    // the quad under test.
    std::vector<int> before;  // modes applied first, by quads that leave no pixel
    int blend;
    DWORD texture;  // 0: untextured quad
    DWORD vertex;
    DWORD expected;
};

using Render = GfxTest;

TEST_F(Render, BlendModesGiveTheExpectedPixel) {
    // Expected values follow from the background 0x204060. One/one adds 0x402010 to it and gives
    // 0x606070. With source alpha 0x80, white over the background is about half of each: red is
    // 128 + 16 = 144, or 0x90. Multiplying by grey 0x80 halves the texture, so 0xC0 becomes 0x60,
    // while colour-add gives 0x40 + 0x80 = 0xC0.
    const BlendRow rows[] = {
        {"opaque texture, mode 2", {}, BLEND_DEFAULT, 0xFFC08040, 0xFFFFFFFF, 0xFFC08040},
        {"explicit one/one adds",
         {},
         BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ONE,
         0xFF402010,
         0xFFFFFFFF,
         0xFF606070},
        {"mode 8 alone is source alpha / inverse source alpha", {}, BLEND_EXPLICIT, 0x80FFFFFF, 0xFFFFFFFF, 0xFF90A0B0},
        {"alpha-add with half alpha", {}, BLEND_COLORMUL | BLEND_ALPHAADD, 0xFF808080, 0x80FFFFFF, 0xFF6080A0},
        {"explicit 0x30: the lowest source bit (zero) wins",
         {},
         BLEND_EXPLICIT | 0x30 | BLEND_DST_ONE,
         0xFFFFFFFF,
         0xFFFFFFFF,
         kBackground},
        {"explicit zero/zero",
         {},
         BLEND_EXPLICIT | BLEND_SRC_ZERO | BLEND_DST_ZERO,
         0xFFFFFFFF,
         0xFFFFFFFF,
         0xFF000000},
        {"colour-add with a grey vertex colour",
         {},
         BLEND_COLORADD | BLEND_ALPHABLEND,
         0xFF402010,
         0xFF808080,
         0xFFC0A090},
        {"colour-multiply with a grey vertex colour", {}, BLEND_DEFAULT, 0xFFC08040, 0xFF808080, 0xFF604020},
        {"mode 2 after 0x800A blends, not adds", {0x800A}, BLEND_DEFAULT, 0x80FFFFFF, 0xFFFFFFFF, 0xFF90A0B0},
        {"mode 2 after 3 and 0x800A multiplies", {3, 0x800A}, BLEND_DEFAULT, 0xFFC08040, 0xFF808080, 0xFF604020},
        {"an explicit mode keeps the colour-add of the mode before",
         {3},
         BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ZERO,
         0xFF402010,
         0xFF808080,
         0xFFC0A090},
        {"untextured, colour-multiply: the vertex colour", {}, BLEND_DEFAULT, 0, 0xFF30A050, 0xFF30A050},
        {"untextured, colour-add: the vertex colour", {}, BLEND_COLORADD | BLEND_ALPHABLEND, 0, 0xFF30A050, 0xFF30A050},
        {"alpha 0 fails the alpha test",
         {},
         BLEND_EXPLICIT | BLEND_SRC_ONE | BLEND_DST_ONE,
         0x00FFFFFF,
         0xFFFFFFFF,
         kBackground},
    };
    for (const BlendRow& row : rows) {
        SCOPED_TRACE(row.name);
        HTEXTURE tex = row.texture ? Solid(row.texture) : 0;
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(kBackground);
        for (int mode : row.before) {
            // The quad is wholly transparent and far from the pixels read below, so its mode is
            // all it can pass on.
            hgeQuad q = Quad(0, 0, 4, 4, 0, mode, 0x00000000);
            hge_->Gfx_RenderQuad(&q);
        }
        hgeQuad q = Quad(100, 100, 200, 200, tex, row.blend, row.vertex);
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        // Blended channels may be off by rounding, hence Near. The pixel outside the quad was only
        // cleared and must match exactly.
        EXPECT_TRUE(Near(At(150, 150), row.expected));
        EXPECT_EQ(At(300, 300), kBackground);
        if (tex) hge_->Texture_Free(tex);
    }
}

TEST_F(Render, SecondTextureMultipliesAtTheFirstTexturesScale) {
    // White in the first stage leaves the second texture's colours unchanged by the
    // multiplication.
    HTEXTURE white = Solid(0xFFFFFFFF);
    HTEXTURE tex2 = hge_->Texture_Create(2, 1);
    DWORD* p = hge_->Texture_Lock(tex2, false);
    ASSERT_NE(p, nullptr);
    p[0] = 0xFFFF0000;
    p[1] = 0xFF8080FF;
    hge_->Texture_Unlock(tex2);

    struct Row {
        // Measured in widths of the second texture. That texture covers 25 pixels, so 0.25 moves
        // it right by 6.25: x = 103 falls before its left edge, 110 on the first texel and 125 on
        // the second.
        float offsetX;
        int x;
        DWORD expected;
    } rows[] = {
        // 8 texels over 100 pixels: each second-texture texel covers 12.5 x 12.5 pixels,
        // and outside the second texture its clamped border (transparent) fails the alpha
        // test. Row 105 lies in the second texture's one row of texels.
        {0.0f, 105, 0xFFFF0000},   {0.0f, 118, 0xFF8080FF},  {0.0f, 150, kBackground},
        {0.25f, 103, kBackground}, {0.25f, 110, 0xFFFF0000}, {0.25f, 125, 0xFF8080FF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "offset " << row.offsetX << " x " << row.x);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(kBackground);
        hgeQuad q = Quad(100, 100, 200, 200, white, BLEND_DEFAULT);
        q.tex2 = tex2;
        q.tex2OffsetX = row.offsetX;
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        EXPECT_TRUE(Near(At(row.x, 105), row.expected));
        // Row 150 is below the second texture's single row of texels, so nothing of the quad
        // remains there.
        EXPECT_EQ(At(row.x, 150), kBackground);
    }
    // Without a second texture the same quad is the first stage's colour.
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(kBackground);
    hgeQuad q = Quad(100, 100, 200, 200, white, BLEND_DEFAULT, 0xFF336699);
    hge_->Gfx_RenderQuad(&q);
    hge_->Gfx_EndScene();
    Read();
    EXPECT_EQ(At(150, 150), 0xFF336699u);
}

TEST_F(Render, BatchesAreCounted) {
    HTEXTURE a = Solid(0xFFFF0000), b = Solid(0xFF00FF00);
    // Positions repeat every 100 quads and stay on the screen. They vary the vertex data without
    // changing the texture, second texture or blend, the settings that split a batch.
    auto quads = [&](int n, HTEXTURE tex, HTEXTURE tex2, int blend) {
        for (int i = 0; i < n; ++i) {
            hgeQuad q = Quad(float(i % 100), 10, float(i % 100) + 5, 15, tex, blend);
            q.tex2 = tex2;
            hge_->Gfx_RenderQuad(&q);
        }
    };
    auto triples = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Clearing the whole struct first leaves no second texture, so the triples agree in
            // all their settings.
            hgeTriple t = {};
            t.v[0] = {0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
            t.v[1] = {10, 0, 0.5f, 0xFFFFFFFF, 1, 0, 0, 0};
            t.v[2] = {0, 10, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0};
            t.tex = a;
            t.blend = BLEND_DEFAULT;
            hge_->Gfx_RenderTriple(&t);
        }
    };
    auto lines = [&](int n) {
        for (int i = 0; i < n; ++i) hge_->Gfx_RenderLine(0, float(i % 700), 50, float(i % 700));
    };
    // The limits on either side of a split fit a buffer of 4000 vertices: 1000 quads of four, 1333
    // triples of three (3999) and 2000 lines of two. One primitive more needs a second draw call.
    struct Row {
        const char* name;
        std::function<void()> draw;
        long drawCalls;
    } rows[] = {
        {"1000 quads on one texture", [&] { quads(1000, a, 0, BLEND_DEFAULT); }, 1},
        {"1001 quads on one texture", [&] { quads(1001, a, 0, BLEND_DEFAULT); }, 2},
        {"quads differing only in vertex data", [&] { quads(2, a, 0, BLEND_DEFAULT); }, 1},
        {"two quads differing only in tex2",
         [&] {
             quads(1, a, b, BLEND_DEFAULT);
             quads(1, a, a, BLEND_DEFAULT);
         },
         2},
        {"two quads differing only in texture",
         [&] {
             quads(1, a, 0, BLEND_DEFAULT);
             quads(1, b, 0, BLEND_DEFAULT);
         },
         2},
        {"two quads differing only in blend",
         [&] {
             quads(1, a, 0, BLEND_DEFAULT);
             quads(1, a, 0, BLEND_COLORADD);
         },
         2},
        {"1333 triples", [&] { triples(1333); }, 1},
        {"1334 triples", [&] { triples(1334); }, 2},
        {"2000 lines", [&] { lines(2000); }, 1},
        {"2001 lines", [&] { lines(2001); }, 2},
        {"quad, line, quad",
         [&] {
             quads(1, a, 0, BLEND_DEFAULT);
             lines(1);
             quads(1, a, 0, BLEND_DEFAULT);
         },
         3},
        {"a line after an untextured quad in mode 2",
         [&] {
             // Neither primitive has a texture, and still there are two draw calls, because quads
             // and lines cannot share a batch.
             quads(1, 0, 0, BLEND_DEFAULT);
             lines(1);
         },
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0);
        // Cleared after Gfx_Clear, so whatever the clear does is not counted.
        dev_->Stats() = qfgl::GfxStats();
        row.draw();
        hge_->Gfx_EndScene();
        // Read after the scene has ended, because the last, partly filled batch has to be drawn
        // before the count is complete.
        EXPECT_EQ(dev_->Stats().drawCalls, row.drawCalls);
    }
}

TEST_F(Render, LineAfterTexturedQuadIsUntextured) {
    HTEXTURE red = Solid(0xFFFF0000);
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    hgeQuad q = Quad(0, 0, 50, 50, red, BLEND_DEFAULT);
    // Both texture stages are in use before the line. If either stayed bound, the line would not
    // read back as pure green.
    q.tex2 = red;
    hge_->Gfx_RenderQuad(&q);
    // y = 300.5 runs through the centres of pixel row 300, so the line does not fall between two
    // rows.
    hge_->Gfx_RenderLine(100, 300.5f, 500, 300.5f, 0xFF00FF00);
    hge_->Gfx_EndScene();
    Read();
    EXPECT_EQ(At(25, 25), 0xFFFF0000u);
    EXPECT_EQ(At(300, 300), 0xFF00FF00u);
}

TEST_F(Render, StartAndFinishBatchDrawTheCallersVertices) {
    HTEXTURE green = Solid(0xFF00FF00);
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    dev_->Stats() = qfgl::GfxStats();
    int most = 0;
    // Returns the place to write vertices to and puts into most how many primitives, not vertices,
    // fit there.
    hgeVertex* v = hge_->Gfx_StartBatch(HGEPRIM_QUADS, green, 0, BLEND_DEFAULT, &most);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(most, 1000);
    for (int i = 0; i < 2; ++i) {
        hgeQuad q = Quad(10.0f + 100 * i, 10, 60.0f + 100 * i, 60, green, BLEND_DEFAULT);
        // A quad is four vertices, so quad i starts at vertex 4 * i. The two quads cover x from 10
        // to 60 and from 110 to 160; the pixel at x = 90 below lies in the gap.
        std::memcpy(v + 4 * i, q.v, sizeof q.v);
    }
    // The argument counts primitives: 2 here stands for eight vertices.
    hge_->Gfx_FinishBatch(2);
    hge_->Gfx_EndScene();
    EXPECT_EQ(dev_->Stats().drawCalls, 1);
    EXPECT_EQ(dev_->Stats().primitives, 2);
    Read();
    EXPECT_EQ(At(30, 30), 0xFF00FF00u);
    EXPECT_EQ(At(130, 30), 0xFF00FF00u);
    EXPECT_EQ(At(90, 30), 0xFF000000u);

    int lines = 0, triples = 0;
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    EXPECT_NE(hge_->Gfx_StartBatch(HGEPRIM_LINES, 0, 0, BLEND_DEFAULT, &lines), nullptr);
    // This starts while the lines batch is still unfinished and must get a buffer all the same.
    EXPECT_NE(hge_->Gfx_StartBatch(HGEPRIM_TRIPLES, 0, 0, BLEND_DEFAULT, &triples), nullptr);
    // Finishing with 0 primitives closes the batch without using the unwritten vertices.
    hge_->Gfx_FinishBatch(0);
    hge_->Gfx_EndScene();
    EXPECT_EQ(lines, 2000);
    EXPECT_EQ(triples, 1333);
}

TEST_F(Render, NothingIsDrawnOutsideTheClipRectangle) {
    // A width or height of 0 given by the caller means the whole screen, but a rectangle that
    // becomes empty once it is cut to the screen must hide everything. The two cases have to be
    // told apart before the cutting is done.
    struct Row {
        const char* name;
        // The right edge is x + w, cut to the 1024 x 768 screen: -20 + 60 = 40 leaves columns 0 to
        // 39. For the extreme rows that sum does not fit an int, as in -10 + INT_MIN + 5. Kept to
        // 16 bits, 65536 + 100 would become 100 and land on the screen.
        int x, y, w, h;
        std::vector<std::pair<int, int>> inside, outside;
    } rows[] = {
        {"inside the screen",
         100,
         100,
         50,
         50,
         {{100, 100}, {149, 149}},
         {{99, 120}, {150, 120}, {120, 99}, {120, 150}}},
        {"cut by the top-left corner", -20, -30, 60, 60, {{0, 0}, {39, 29}}, {{40, 10}, {10, 30}}},
        {"cut by the bottom-right corner", 1000, 700, 100, 100, {{1000, 700}, {1023, 767}}, {{999, 710}, {1010, 699}}},
        {"wholly left of the screen: width 0", -100, 0, 50, 50, {}, {{0, 0}, {10, 10}, {500, 300}}},
        {"wholly below the screen: height 0", 0, 900, 50, 50, {}, {{0, 767}, {10, 10}}},
        {"width 0 is the whole screen", 300, 300, 0, 10, {{0, 0}, {1023, 767}}, {}},
        // Extreme values: no overflow, and nothing wraps back onto the screen.
        {"sizes up to the largest int", 100, 100, INT_MAX, INT_MAX, {{100, 100}, {1023, 767}}, {{99, 100}, {100, 99}}},
        {"far left with the most negative width", -10, 0, INT_MIN + 5, 10, {}, {{0, 0}, {5, 5}}},
        {"far above with the most negative height", 0, -10, 10, INT_MIN + 5, {}, {{0, 0}, {5, 5}}},
        {"a corner past the 16-bit range", 65536 + 100, 65536 + 100, 50, 50, {}, {{100, 100}, {120, 120}}},
        {"right of the screen past the 16-bit range", 65536 + 100, 0, 50, 768, {}, {{100, 100}, {120, 700}}},
        {"below the screen past the 16-bit range", 0, 65536 + 100, 1024, 50, {}, {{100, 100}, {500, 120}}},
        {"from the most negative corner", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}, {{0, 0}, {500, 300}}},
        {"the most negative corner to inside the screen",
         -2000000000,
         -2000000000,
         2000000100,
         2000000050,
         {{0, 0}, {99, 49}},
         {{100, 10}, {10, 50}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        // Gfx_Clear works inside the clip rectangle, so the whole screen is restored first.
        // Otherwise red pixels from the row before could remain outside it.
        hge_->Gfx_SetClipping();
        hge_->Gfx_Clear(0xFF000000);
        hge_->Gfx_SetClipping(row.x, row.y, row.w, row.h);
        // Reaches past the screen on all four sides, so whatever stays black was held back by
        // clipping alone.
        hgeQuad q = Quad(-10, -10, 1100, 800, 0, BLEND_DEFAULT, 0xFFFF0000);
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        for (auto [x, y] : row.inside) EXPECT_EQ(At(x, y), 0xFFFF0000u) << x << "," << y;
        for (auto [x, y] : row.outside) EXPECT_EQ(At(x, y), 0xFF000000u) << x << "," << y;
    }
}

TEST_F(Render, ClearStaysInsideTheClipRectangleAndDrawsPendingQuadsFirst) {
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    hgeQuad q = Quad(0, 0, 1024, 768, 0, BLEND_DEFAULT, 0xFFFF0000);
    hge_->Gfx_RenderQuad(&q);
    // The red quad was handed over before the clip rectangle was set. It must be drawn in full
    // first, so (5, 5) is red although it lies outside the rectangle.
    hge_->Gfx_SetClipping(10, 10, 20, 20);
    hge_->Gfx_Clear(0xFF0000FF);
    hge_->Gfx_EndScene();
    Read();
    // Blue here shows that the clear came after the quad; in the opposite order the quad would
    // cover it.
    EXPECT_EQ(At(15, 15), 0xFF0000FFu);
    EXPECT_EQ(At(5, 5), 0xFFFF0000u);
    EXPECT_EQ(At(500, 500), 0xFFFF0000u);
}

TEST_F(Render, TransformMovesScalesAndRotates) {
    struct Row {
        const char* name;
        // The fixed point, the shift, the angle in radians and the two scales, in the order
        // Gfx_SetTransform takes them.
        float x, y, dx, dy, rot, h, v;
        int px, py;  // a pixel the 10x10 quad at (100,100) covers after the transform
        // A pixel that must stay black. The quarter turn carries the quad from x 100 to 110 over
        // to x 90 to 100, so (95, 105) is covered and (105, 105) is not. Scaled by 3 it reaches
        // from 100 to 130, and 95 stays outside.
        int notX, notY;
    } rows[] = {
        {"moved by (200, 50)", 0, 0, 200, 50, 0, 1, 1, 305, 155, 105, 105},
        {"scaled 3x around (100, 100)", 100, 100, 0, 0, 0, 3, 3, 125, 125, 95, 95},
        {"turned a quarter around (100, 100)", 100, 100, 0, 0, 1.5707964f, 1, 1, 95, 105, 105, 105},
        {"vscale 0 is no transform", 100, 100, 50, 50, 1.0f, 2, 0, 105, 105, 155, 155},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0xFF000000);
        hge_->Gfx_SetTransform(row.x, row.y, row.dx, row.dy, row.rot, row.h, row.v);
        hgeQuad q = Quad(100, 100, 110, 110, 0, BLEND_DEFAULT, 0xFFFFFFFF);
        hge_->Gfx_RenderQuad(&q);
        // Puts the plain transform back for the next scene. The quad was submitted before this, so
        // it must still appear transformed.
        hge_->Gfx_SetTransform();
        hge_->Gfx_EndScene();
        Read();
        EXPECT_EQ(At(row.px, row.py), 0xFFFFFFFFu);
        EXPECT_EQ(At(row.notX, row.notY), 0xFF000000u);
    }
}

TEST_F(Render, TextureAddressingFollowsTheClampState) {
    HTEXTURE t = hge_->Texture_Create(2, 1);
    DWORD* p = hge_->Texture_Lock(t, false);
    p[0] = 0xFFFF0000;
    p[1] = 0xFF0000FF;
    hge_->Texture_Unlock(t);
    for (bool clamp : {false, true}) {
        SCOPED_TRACE(clamp ? "clamp" : "wrap");
        // Changed after the texture was created, so the state must also act on textures that
        // already exist.
        hge_->System_SetState(HGE_TEXTURECLAMP, clamp);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0xFF000000);
        hgeQuad q = Quad(0, 0, 40, 10, t, BLEND_DEFAULT);
        // Corners 1 and 2 are the right-hand ones. With tx up to 2.0 over 40 pixels, each texel is
        // 10 pixels wide: x = 5 shows texel 0 and 15 texel 1. At x = 25 the coordinate is past 1,
        // so wrapping starts again with red while clamping repeats the blue edge.
        q.v[1].tx = q.v[2].tx = 2.0f;  // the texture twice across
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        EXPECT_EQ(At(5, 5), 0xFFFF0000u);
        EXPECT_EQ(At(15, 5), 0xFF0000FFu);
        EXPECT_EQ(At(25, 5), clamp ? 0xFF0000FFu : 0xFFFF0000u);
    }
}

TEST_F(Render, FilterStateChoosesPointOrLinear) {
    HTEXTURE t = hge_->Texture_Create(2, 1);
    DWORD* p = hge_->Texture_Lock(t, false);
    p[0] = 0xFF000000;
    p[1] = 0xFFFFFFFF;
    hge_->Texture_Unlock(t);
    hge_->System_SetState(HGE_TEXTURECLAMP, true);
    for (bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "point");
        hge_->System_SetState(HGE_TEXTUREFILTER, linear);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        // Green is neither black, white nor grey, so a quad that was not drawn cannot pass for
        // either filter result.
        hge_->Gfx_Clear(0xFF00FF00);
        hgeQuad q = Quad(0, 0, 100, 10, t, BLEND_DEFAULT);
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        // Pixel 40 sits at 0.81 texels: point sampling takes texel 0, linear mixes in texel 1.
        if (linear) EXPECT_TRUE(Near(At(40, 5), 0xFF4F4F4F, 3));
        else EXPECT_EQ(At(40, 5), 0xFF000000u);
    }
}

// The depth buffer is requested in the hook that precedes initiation, so the tests on this class
// run with one from the start, unlike those on Render.
class RenderZ : public GfxTest {
    void BeforeInitiate() override { hge_->System_SetState(HGE_ZBUFFER, true); }
};

TEST_F(RenderZ, DepthWritesFollowTheZWriteBit) {
    // The first mode writes depth and the second does not; the picture must differ for that reason
    // alone.
    for (int blend : {BLEND_DEFAULT_Z, BLEND_DEFAULT}) {
        SCOPED_TRACE(blend);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0xFF000000);
        hgeQuad nearQ = Quad(0, 0, 50, 50, 0, blend, 0xFFFF0000);
        for (auto& v : nearQ.v) v.z = 0.2f;
        // The extra colour-add bit gives this quad a different blend, so it goes into a batch of
        // its own after the near one. Untextured, it still shows its plain vertex colour.
        hgeQuad farQ = Quad(0, 0, 50, 50, 0, blend | BLEND_COLORADD, 0xFF0000FF);
        for (auto& v : farQ.v) v.z = 0.8f;
        hge_->Gfx_RenderQuad(&nearQ);
        hge_->Gfx_RenderQuad(&farQ);
        hge_->Gfx_EndScene();
        Read();
        // Smaller z is nearer. If the first quad stored 0.2, the later one at 0.8 fails the depth
        // test and red stays; if it stored nothing, blue is drawn over it.
        EXPECT_EQ(At(25, 25), (blend & BLEND_ZWRITE) ? 0xFFFF0000u : 0xFF0000FFu);
    }
}

TEST_F(Render, RenderTargetKeepsItsTopAtTheTop) {
    // OpenGL counts rows from the bottom, so a picture drawn into a texture can easily come out
    // upside down when it is used. The red band at the top makes that visible.
    HTARGET target = hge_->Target_Create(64, 64, false);
    ASSERT_NE(target, 0u);
    HTEXTURE tex = hge_->Target_GetTexture(target);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(hge_->Texture_GetWidth(tex), 64);
    EXPECT_EQ(hge_->Texture_GetHeight(tex, true), 64);

    ASSERT_TRUE(hge_->Gfx_BeginScene(target));
    hge_->Gfx_Clear(0xFF0000FF);
    hgeQuad top = Quad(0, 0, 64, 16, 0, BLEND_DEFAULT, 0xFFFF0000);
    hge_->Gfx_RenderQuad(&top);
    hge_->Gfx_EndScene();

    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    // Drawn at its own size of 64 x 64, so screen row 105 is target row 5, inside the 16 red rows,
    // and screen row 150 is target row 50, in the blue.
    hgeQuad q = Quad(100, 100, 164, 164, tex, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
    hge_->Gfx_EndScene();
    Read();
    EXPECT_EQ(At(130, 105), 0xFFFF0000u);
    EXPECT_EQ(At(130, 150), 0xFF0000FFu);

    // Its picture can be locked like any texture's.
    DWORD* p = hge_->Texture_Lock(tex, true);
    ASSERT_NE(p, nullptr);
    // Locked pixels are also stored top row first, 64 to a row: row 5 is red and row 40 is blue.
    EXPECT_EQ(p[5 * 64 + 5], 0xFFFF0000u);
    EXPECT_EQ(p[40 * 64 + 5], 0xFF0000FFu);
    hge_->Texture_Unlock(tex);
    hge_->Target_Free(target);
    // Freeing the target takes its texture with it, and the old handle must then report a width of
    // 0.
    EXPECT_EQ(hge_->Texture_GetWidth(tex), 0);
}

TEST_F(Render, SecondBeginSceneFails) {
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    // The refused call must leave the first scene open, so that a single Gfx_EndScene closes it.
    EXPECT_FALSE(hge_->Gfx_BeginScene());
    EXPECT_STREQ(hge_->System_GetErrorMessage(), "Gfx_BeginScene: Scene is already being rendered");
    hge_->Gfx_EndScene();
    // Outside a scene nothing is batched.
    dev_->Stats() = qfgl::GfxStats();
    hgeQuad q = Quad(0, 0, 10, 10, 0, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
    // Starts at -1 so that the 0 checked below must have been written by the failed call.
    int most = -1;
    EXPECT_EQ(hge_->Gfx_StartBatch(HGEPRIM_QUADS, 0, 0, BLEND_DEFAULT, &most), nullptr);
    EXPECT_EQ(most, 0);
    EXPECT_EQ(dev_->Stats().drawCalls, 0);
}

TEST_F(Render, WindowShowsTheLogicalPictureScaledWithBlackBars) {
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFFFFFFFF);
    // Half of the 1024 x 768 logical size each way, so the probes can tell position and scale as
    // well as the bars.
    hgeQuad q = Quad(0, 0, 512, 384, 0, BLEND_DEFAULT, 0xFFFF0000);  // top-left quarter red
    hge_->Gfx_RenderQuad(&q);
    hge_->Gfx_EndScene();

    // The picture keeps its shape and is centred. In a 2048 x 768 window the scale stays 1 and
    // (2048 - 1024) / 2 = 512 columns are black on each side, so x = 600 is column 88 of the
    // picture, in the red. At 1024 x 1536 the bars are 384 rows high.
    struct Row {
        const char* name;
        int w, h;
        std::vector<std::pair<std::pair<int, int>, DWORD>> probes;
    } rows[] = {
        {"same size", 1024, 768, {{{10, 10}, 0xFFFF0000}, {{1000, 700}, 0xFFFFFFFF}}},
        {"wide desktop: bars left and right",
         2048,
         768,
         {{{100, 300}, 0xFF000000}, {{1900, 300}, 0xFF000000}, {{600, 100}, 0xFFFF0000}, {{1400, 600}, 0xFFFFFFFF}}},
        {"tall: bars above and below",
         1024,
         1536,
         {{{500, 100}, 0xFF000000}, {{500, 1450}, 0xFF000000}, {{100, 500}, 0xFFFF0000}, {{900, 1100}, 0xFFFFFFFF}}},
        {"twice the size", 2048, 1536, {{{20, 20}, 0xFFFF0000}, {{1030, 20}, 0xFFFFFFFF}, {{20, 1000}, 0xFFFFFFFF}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<DWORD> shown;
        // The scene is drawn once, before the loop; each row shows that same finished picture in
        // another window size.
        ASSERT_TRUE(dev_->RenderWindowPicture(row.w, row.h, shown));
        // Must hold before the probes index into the picture.
        ASSERT_EQ(shown.size(), size_t(row.w) * row.h);
        for (const auto& probe : row.probes) {
            const auto [x, y] = probe.first;
            // Alpha is forced to full on the picture's side, so the comparison covers colour
            // alone.
            EXPECT_EQ(shown[size_t(y) * row.w + x] | 0xFF000000u, probe.second) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace gfxtest
