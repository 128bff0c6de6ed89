// Triangles through Gfx_RenderTriple, drawn for real and read back: the area they fill,
// their texels and vertex colours, their blend mode, and the stages they leave unused.
#include <functional>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr DWORD kBackground = 0xFF204060;
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// The right triangle (100, 100), (300, 100), (100, 300): the texture's top-left half
// when textured, corners in the given colours.
hgeTriple Triangle(HTEXTURE tex, int blend, DWORD c0, DWORD c1, DWORD c2) {
    hgeTriple t = {};
    t.v[0] = hgeVertex{100, 100, 0.5f, c0, 0, 0, 0, 0};
    t.v[1] = hgeVertex{300, 100, 0.5f, c1, 1, 0, 0, 0};
    t.v[2] = hgeVertex{100, 300, 0.5f, c2, 0, 1, 0, 0};
    t.tex = tex;
    t.blend = blend;
    return t;
}

class Triples : public GfxTest {
protected:
    // A 2 x 2 texture: red, green on the top row, blue, white below.
    HTEXTURE Quarters() {
        HTEXTURE t = hge_->Texture_Create(2, 2);
        DWORD* p = hge_->Texture_Lock(t, false);
        if (!p) return 0;
        p[0] = kRed;
        p[1] = kGreen;
        p[2] = kBlue;
        p[3] = kWhite;
        hge_->Texture_Unlock(t);
        return t;
    }
    void Draw(const std::function<void()>& body) {
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(kBackground);
        body();
        hge_->Gfx_EndScene();
        Read();
    }
};

struct Point {
    int x, y;
    DWORD want;
};

TEST_F(Triples, FillTheTriangleAndNothingBeyondIt) {
    Draw([&] {
        hgeTriple t = Triangle(0, BLEND_DEFAULT, kGreen, kGreen, kGreen);
        hge_->Gfx_RenderTriple(&t);
    });
    const Point points[] = {
        {101, 101, kGreen},      {290, 105, kGreen},      {105, 290, kGreen},
        {190, 190, kGreen},      {210, 210, kBackground},  // across the long edge
        {280, 280, kBackground}, {99, 150, kBackground},  {150, 99, kBackground},
        {150, 301, kBackground}, {301, 101, kBackground},
    };
    for (const Point& p : points) EXPECT_EQ(At(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST_F(Triples, ShowTheTexelsTheirCoordinatesName) {
    HTEXTURE quarters = Quarters();
    Draw([&] {
        hgeTriple t = Triangle(quarters, BLEND_DEFAULT, kWhite, kWhite, kWhite);
        hge_->Gfx_RenderTriple(&t);
    });
    EXPECT_EQ(At(120, 120), kRed);
    EXPECT_EQ(At(240, 120), kGreen);
    EXPECT_EQ(At(120, 240), kBlue);
    EXPECT_EQ(At(240, 240), kBackground) << "the white texel lies beyond the triangle";
    hge_->Texture_Free(quarters);
}

TEST_F(Triples, BlendTheirVertexColoursAcrossTheTriangle) {
    Draw([&] {
        hgeTriple t = Triangle(0, BLEND_DEFAULT, kRed, kGreen, kBlue);
        hge_->Gfx_RenderTriple(&t);
    });
    // Near each corner its own colour; at the centroid a third of each.
    EXPECT_TRUE(Near(At(101, 101), kRed, 4));
    EXPECT_TRUE(Near(At(297, 101), kGreen, 8));
    EXPECT_TRUE(Near(At(101, 297), kBlue, 8));
    EXPECT_TRUE(Near(At(166, 166), 0xFF555555, 4));
}

TEST_F(Triples, FollowTheirBlendMode) {
    struct Row {
        const char* name;
        int blend;
        DWORD vertex, want;
    } rows[] = {
        {"alpha blend", BLEND_DEFAULT, 0x80FFFFFF, 0xFF90A0B0},
        {"alpha add", BLEND_COLORMUL | BLEND_ALPHAADD, 0x80FFFFFF, 0xFFA0C0E0},
        {"colour add of a white texture saturates", BLEND_COLORADD | BLEND_ALPHABLEND, 0xFF400000, kWhite},
    };
    HTEXTURE white = Solid(kWhite);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Draw([&] {
            hgeTriple t = Triangle(white, row.blend, row.vertex, row.vertex, row.vertex);
            hge_->Gfx_RenderTriple(&t);
        });
        EXPECT_TRUE(Near(At(150, 150), row.want));
        EXPECT_EQ(At(280, 280), kBackground);
    }
    hge_->Texture_Free(white);
}

// A triple has no second texture: one drawn after a quad that had one is not darkened by
// it, and the quad drawn after the triple gets its second texture back.
TEST_F(Triples, AfterAQuadWithASecondTextureUseOnlyTheirOwn) {
    HTEXTURE white = Solid(kWhite), dark = Solid(0xFF404040);
    Draw([&] {
        hgeQuad q = Quad(400, 100, 500, 200, white, BLEND_DEFAULT);
        q.tex2 = dark;
        hge_->Gfx_RenderQuad(&q);
        hgeTriple t = Triangle(white, BLEND_DEFAULT, kWhite, kWhite, kWhite);
        hge_->Gfx_RenderTriple(&t);
        q = Quad(600, 100, 700, 200, white, BLEND_DEFAULT);
        q.tex2 = dark;
        hge_->Gfx_RenderQuad(&q);
    });
    EXPECT_EQ(At(450, 150), 0xFF404040u);
    EXPECT_EQ(At(150, 150), kWhite);
    EXPECT_EQ(At(650, 150), 0xFF404040u);
    hge_->Texture_Free(white);
    hge_->Texture_Free(dark);
}

// Triples and quads in one scene keep the order they were given, across the batches
// their change of kind starts.
TEST_F(Triples, DrawInSubmissionOrderWithQuads) {
    Draw([&] {
        hgeQuad under = Quad(100, 100, 300, 300, 0, BLEND_DEFAULT, kRed);
        hge_->Gfx_RenderQuad(&under);
        hgeTriple t = Triangle(0, BLEND_DEFAULT, kGreen, kGreen, kGreen);
        hge_->Gfx_RenderTriple(&t);
        hgeQuad over = Quad(100, 100, 150, 150, 0, BLEND_DEFAULT, kBlue);
        hge_->Gfx_RenderQuad(&over);
    });
    EXPECT_EQ(At(120, 120), kBlue);
    EXPECT_EQ(At(200, 150), kGreen);
    EXPECT_EQ(At(250, 250), kRed);
}

}  // namespace
}  // namespace gfxtest
