// Sprite and animation entities on the real renderer: where they draw, the opacity
// fade with the colour put back, the setters, and the pixel tests checked against the
// picture itself for rotated, scaled and flipped pictures with a transparent hole.
#include <cmath>
#include <memory>
#include <string>

#include "engine/Entities/AnimEntity.h"
#include "engine/Entities/SpriteEntity.h"
#include "engine/Entities/SpriteHitTest.h"
#include "engine_fixture.h"
#include "hgeanim.h"
#include "hgesprite.h"

using namespace drawtest;
using namespace QuorFramework;

namespace {

// 40 x 20: the left half red, the right half blue, a transparent hole at
// 5 <= x < 15, 5 <= y < 10 (in the left half, upper part: not symmetric either way).
uint32_t PicturePixel(int x, int y) {
    if (x >= 5 && x < 15 && y >= 5 && y < 10) return 0;
    return x < 20 ? 0xFFFF0000u : 0xFF0000FFu;
}

// Two 20 x 20 frames side by side: the first opaque green, the second with the hole at
// 5 <= x < 10, 5 <= y < 15.
uint32_t FramesPixel(int x, int y) {
    if (x >= 25 && x < 30 && y >= 5 && y < 15) return 0;
    return 0xFF00FF00u;
}

bool IsRed(DWORD c) { return GETR(c) > 200 && GETG(c) < 50 && GETB(c) < 50; }
bool IsBlue(DWORD c) { return GETB(c) > 200 && GETR(c) < 50 && GETG(c) < 50; }

class SpriteEntityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Start();
        UseResources("");
        ASSERT_TRUE(WritePngFile(Path("pic.png"), 40, 20, PicturePixel));
        ASSERT_TRUE(WritePngFile(Path("frames.png"), 40, 20, FramesPixel));
        ASSERT_TRUE(WritePngFile(Path("white.png"), 8, 8, [](int, int) { return 0xFFFFFFFFu; }));
        ASSERT_TRUE(WritePngFile(Path("big.png"), 300, 200, [](int, int) { return 0xFF808080u; }));
    }

    // Every pixel centre near the drawn picture: the hit test against what the renderer
    // drew. Points within a third of a pixel of a texel edge (all edges of the fixtures
    // are on multiples of 5) are left out, as the rasteriser may go either way there.
    void ExpectHitTestMatchesPicture(const CEntity* entity, const hgeSprite* sprite) {
        Box drawn = LitBox();
        ASSERT_FALSE(drawn.empty);
        int compared = 0, misses = 0, holes = 0;
        for (int y = std::max(0, drawn.y1 - 3); y < std::min(768, drawn.y2 + 3); ++y) {
            for (int x = std::max(0, drawn.x1 - 3); x < std::min(1024, drawn.x2 + 3); ++x) {
                const hgeVector p = ScreenToSpritePoint(entity, sprite, hgeVector(x + 0.5f, y + 0.5f));
                auto nearEdge = [](float v) { return std::fabs(v / 5.0f - std::round(v / 5.0f)) * 5.0f < 0.34f; };
                if (nearEdge(p.x) || nearEdge(p.y)) continue;
                const bool hit = IsScreenPointOnSprite(entity, sprite, x + 0.5f, y + 0.5f);
                ++compared;
                if (hit != Lit(x, y)) {
                    if (++misses <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " local " << p.x << "," << p.y;
                }
                if (!hit && p.x > 0 && p.x < sprite->GetWidth() && p.y > 0 && p.y < sprite->GetHeight()) ++holes;
            }
        }
        EXPECT_EQ(misses, 0);
        EXPECT_GT(compared, 500);
        EXPECT_GT(holes, 10) << "the transparent hole was among the points";
    }
};

TEST_F(SpriteEntityTest, DrawsCentredOnItsScreenPosition) {
    CSpriteEntity e;
    e.SetSpriteFromTexture(Path("pic.png"));
    ASSERT_NE(e.GetSprite(), nullptr);
    e.SetXY(200, 100);
    Draw([&] { e.Render(); });
    EXPECT_EQ(LitBox(), MakeBox(180, 90, 220, 110));
    EXPECT_TRUE(IsRed(At(182, 92)));
    EXPECT_TRUE(IsBlue(At(215, 95)));
    EXPECT_FALSE(Lit(190, 96)) << "the hole";
}

TEST_F(SpriteEntityTest, RotationAndScaleFollowTheTree) {
    CEntity parent;
    parent.SetXY(100, 50);
    parent.SetAngle(0.3f);
    parent.SetScale(1.5f);
    CSpriteEntity e;
    e.AttachTo(&parent);
    e.SetSpriteFromTexture(Path("pic.png"));
    e.SetXY(200, 150);
    e.SetAngle(0.2f);
    e.SetScaleX(1.2f);
    e.SetScaleY(2.0f);
    Draw([&] { e.Render(); });
    // The picture's centre, where the hot spot is, is at the entity's screen position.
    const int cx = int(e.GetScrX()), cy = int(e.GetScrY());
    EXPECT_TRUE(Lit(cx, cy));
    // Local (30, 10), blue, is 10 pixels right of the hot spot: along the screen angle,
    // scaled by the screen scale x.
    const float a = e.GetScrAngle(), d = 10.0f * e.GetScrScaleX();
    EXPECT_TRUE(IsBlue(At(int(e.GetScrX() + d * std::cos(a)), int(e.GetScrY() + d * std::sin(a)))));
    ExpectHitTestMatchesPicture(&e, e.GetSprite());
}

TEST_F(SpriteEntityTest, FlippedPicturesAreTestedOnTheTexelsTheyShow) {
    for (int flip = 1; flip <= 3; ++flip) {
        CSpriteEntity e;
        e.SetSpriteFromTexture(Path("pic.png"));
        e.GetSprite()->SetFlip(flip & 1, flip & 2);
        e.SetXY(500, 400);
        e.SetAngle(-0.7f);
        e.SetScale(3.0f);
        Draw([&] { e.Render(); });
        SCOPED_TRACE("flip " + std::to_string(flip));
        ExpectHitTestMatchesPicture(&e, e.GetSprite());
    }
}

TEST_F(SpriteEntityTest, AnimationFramesAreTestedOnTheCurrentFrame) {
    hgeAnimation anim(engine_->GetResourceManager()->GetTexture(Path("frames.png").c_str()), 2, 10.0f, 0, 0, 20, 20);
    anim.SetHotSpot(10, 10);
    CAnimEntity e;
    e.SetAnimationCopy(&anim);
    e.SetXY(300, 300);
    e.SetScale(2.0f);
    // Local (7, 7): opaque in the first frame, in the hole of the second.
    EXPECT_TRUE(IsScreenPointOnSprite(&e, e.GetAnimation(), 300 - 6 + 0.5f, 300 - 6 + 0.5f));
    e.GetAnimation()->SetFrame(1);
    EXPECT_FALSE(IsScreenPointOnSprite(&e, e.GetAnimation(), 300 - 6 + 0.5f, 300 - 6 + 0.5f));
    e.GetAnimation()->SetFlip(true, false);
    e.SetAngle(0.4f);
    Draw([&] { e.Render(); });
    ExpectHitTestMatchesPicture(&e, e.GetAnimation());
}

TEST_F(SpriteEntityTest, PixelTestsOnTheSpriteItself) {
    CSpriteEntity e;
    e.SetSpriteFromTexture(Path("pic.png"));  // hot spot (20, 10)
    hgeSprite* s = e.GetSprite();
    struct Row {
        bool flipX;
        float x, y;
        bool opaque;
    } rows[] = {
        {false, -18, -8, true}, {false, -10, -3, false}, {false, 15, 5, true},
        {false, 20, 0, false},  {false, -21, 0, false},  {false, 0, 10, false},
        {true, -10, -3, true},  {true, 10, -3, false},   {true, 15, 5, true},
    };
    for (const Row& r : rows) {
        s->SetFlip(r.flipX, false);
        EXPECT_EQ(IsSpritePixelOpaque(s, r.x, r.y), r.opaque) << r.flipX << " " << r.x << "," << r.y;
    }
    s->SetFlip(false, false);
    EXPECT_FALSE(IsTexelOpaque(s, 45, 7)) << "45 wraps to 5: the hole";
    EXPECT_TRUE(IsTexelOpaque(s, 41, 21));
    EXPECT_TRUE(IsTexelOpaque(s, -1, 0)) << "-1 wraps to 39";
    EXPECT_FALSE(IsTexelOpaque(s, NAN, 0));

    CSpriteEntity plain;
    plain.SetSpriteFromTexture("");
    EXPECT_FALSE(IsTexelOpaque(plain.GetSprite(), 0, 0)) << "no texture to lock";
    EXPECT_FALSE(IsScreenPointOnSprite(&plain, plain.GetSprite(), 0.5f, 0.5f));
}

TEST_F(SpriteEntityTest, ScaledToNothingIsNeitherHitNorDrawn) {
    CSpriteEntity e;
    e.SetSpriteFromTexture(Path("pic.png"));
    e.SetXY(200, 100);
    ASSERT_TRUE(IsScreenPointOnSprite(&e, e.GetSprite(), 182, 92));
    for (int axis = 0; axis < 2; ++axis) {
        e.SetScale(1.0f);
        if (axis == 0) e.SetScaleX(0.0f);
        else e.SetScaleY(0.0f);
        EXPECT_FALSE(IsScreenPointOnSprite(&e, e.GetSprite(), 182, 92));
        Draw([&] { e.Render(); });
        EXPECT_TRUE(LitBox().empty) << "axis " << axis;
    }
}

TEST_F(SpriteEntityTest, OpacityScalesTheColoursAlphaAndTheColourIsPutBack) {
    CEntity parent;
    parent.SetOpacity(0.5f);
    CSpriteEntity e;
    e.AttachTo(&parent);
    e.SetSpriteFromTexture(Path("white.png"));
    e.SetXY(100, 100);
    e.SetRestColor(0xFF123456);
    for (DWORD alpha : {128u, 129u}) {
        e.SetColor(SETA(0x0000FF00u, alpha));
        Draw([&] { e.Render(); });
        const DWORD c = At(100, 100);
        EXPECT_NEAR(int(GETG(c)), 64, 1) << "alpha " << alpha << " x 0.5 -> 64";
        EXPECT_EQ(GETR(c), 0u);
        EXPECT_EQ(GETB(c), 0u);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(e.GetSprite()->GetColor(v), 0xFF123456u);
    }
    // Alpha 0 still draws, as nothing.
    parent.SetOpacity(0.0f);
    Draw([&] { e.Render(); });
    EXPECT_TRUE(LitBox().empty);
}

TEST_F(SpriteEntityTest, Setters) {
    CSpriteEntity e;
    EXPECT_FALSE(e.IsActive()) << "a sprite entity is only drawn";
    e.SetSpriteFromTexture(Path("big.png"));
    float hx = 0, hy = 0;
    e.GetSprite()->GetHotSpot(&hx, &hy);
    EXPECT_EQ(e.GetSprite()->GetWidth(), 300.0f);
    EXPECT_EQ(e.GetSprite()->GetHeight(), 200.0f);
    EXPECT_EQ(hx, 150.0f);
    EXPECT_EQ(hy, 100.0f);

    e.SetSpriteFromTexture("");
    e.GetSprite()->GetHotSpot(&hx, &hy);
    EXPECT_EQ(e.GetSprite()->GetTexture(), 0u);
    EXPECT_EQ(e.GetSprite()->GetWidth(), 1.0f);
    EXPECT_EQ(hx, 0.0f);

    e.SetSprite(Path("pic.png"), 20, 0, 20, 20);
    e.SetXY(100, 100);
    Draw([&] { e.Render(); });
    EXPECT_EQ(LitBox(), MakeBox(90, 90, 110, 110));
    EXPECT_TRUE(IsBlue(At(100, 100)));

    auto original = std::make_unique<hgeSprite>(*e.GetSprite());
    original->SetColor(0x800000FF);
    CSpriteEntity copy;
    copy.SetSpriteCopy(original.get());
    original.reset();
    EXPECT_EQ(copy.GetColor(), 0x800000FFu);
    EXPECT_EQ(copy.GetRestColor(), 0x800000FFu);
    copy.SetXY(300, 300);
    Draw([&] { copy.Render(); });
    EXPECT_EQ(LitBox(), MakeBox(290, 290, 310, 310)) << "the copy draws after the original is gone";
}

TEST_F(SpriteEntityTest, AnimationEntitySteps) {
    hgeAnimation anim(engine_->GetResourceManager()->GetTexture(Path("frames.png").c_str()), 2, 10.0f, 0, 0, 20, 20);
    anim.SetColor(0xFF00FF00);
    anim.Play();
    CAnimEntity e;
    EXPECT_TRUE(e.IsActive());
    e.SetAnimationCopy(&anim);
    EXPECT_EQ(e.GetColor(), 0xFF00FF00u);
    e.Update(0.05f);  // the first update after Play only starts the clock
    EXPECT_EQ(e.GetAnimation()->GetFrame(), 0);
    e.Update(0.15f);
    EXPECT_EQ(e.GetAnimation()->GetFrame(), 1);
    e.SetXY(100, 100);  // the hot spot is the frame's top left
    Draw([&] { e.Render(); });
    EXPECT_FALSE(Lit(107, 107)) << "the second frame's hole";
    EXPECT_TRUE(Lit(102, 102));
}

}  // namespace
