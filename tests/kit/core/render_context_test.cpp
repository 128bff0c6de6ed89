// The render context's frame numbers and state stack, and the render clipper on the
// real renderer: what an object drawn between BeginClipping and EndClipping leaves in
// the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tessel/Core/RenderContext.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/HtmlLog.h"
#include "hge.h"
#include "platform_fixture.h"

using Tessel::CRenderClipper;
using Tessel::CRenderContext;

namespace {

// Both colours are opaque ARGB values, and the tests compare all 32 bits, so a pixel with altered
// alpha or a blended edge counts as neither.
const DWORD kWhite = 0xFFFFFFFF;
const DWORD kBlack = 0xFF000000;

// Zero only means that no frame has begun. Step 1000 gives 1000 and the next gives 1, so the cycle
// is 1000 steps long and 0 never comes back; the 5000 further steps cover five whole cycles.
TEST(RenderContext, FrameCounterRunsOneToAThousand) {
    CRenderContext context;
    EXPECT_EQ(context.GetFrameCounter(), 0);
    for (int i = 0; i < 1000; ++i) context.NextFrame();
    EXPECT_EQ(context.GetFrameCounter(), 1000);
    context.NextFrame();
    EXPECT_EQ(context.GetFrameCounter(), 1);
    for (int i = 0; i < 5000; ++i) {
        context.NextFrame();
        ASSERT_GE(context.GetFrameCounter(), 1);
        ASSERT_LE(context.GetFrameCounter(), 1000);
    }
}

TEST(RenderContext, StateStackStartsFromTheDefaultRectangle) {
    CRenderContext context;
    EXPECT_EQ(context.TopState(), nullptr);
    context.PopState();  // empty: nothing happens
    Tessel::g_defaultRenderStateRect[2] = 640.0f;
    CRenderContext::CRenderState* first = context.PushState();
    // Changing the default between the pushes shows that each state takes its own copy when
    // pushed: the first keeps 640 while the second gets 0.
    Tessel::g_defaultRenderStateRect[2] = 0.0f;
    CRenderContext::CRenderState* second = context.PushState();
    EXPECT_EQ(context.TopState(), second);
    EXPECT_EQ(first->m_rect[2], 640.0f);
    EXPECT_EQ(second->m_rect[2], 0.0f);
    context.PopState();
    EXPECT_EQ(context.TopState(), first);
    EXPECT_EQ(context.StateCount(), 1u);  // the rest goes with the context
}

TEST(RenderContext, OverrideWinsOverTheApplicationsContext) {
    CRenderContext app, other;
    Tessel::SetApplicationRenderContext(&app);
    EXPECT_EQ(Tessel::GetRenderContext(), &app);
    Tessel::SetOverrideRenderContext(&other);
    EXPECT_EQ(Tessel::GetRenderContext(), &other);
    // Both pointers refer to locals of this test, so they are cleared before those contexts are
    // destroyed.
    Tessel::SetOverrideRenderContext(nullptr);
    Tessel::SetApplicationRenderContext(nullptr);
    EXPECT_EQ(Tessel::GetRenderContext(), nullptr);
}

TEST(RenderClipper, RectangleFlagsAndAssignment) {
    CRenderClipper a;
    EXPECT_FALSE(a.IsClipping());
    EXPECT_TRUE(a.IsClipRectClean());
    a.SetClippingRect(10.7f, 20.2f, 100.9f, 50.5f);
    EXPECT_TRUE(a.IsClipping());
    EXPECT_FALSE(a.IsClipRectClean());
    // The edges are sums of the unrounded values, 10.7 + 100.9 and 20.2 + 50.5; fractions are
    // dropped only when clipping begins.
    EXPECT_FLOAT_EQ(a.GetClipRight(), 111.6f);
    EXPECT_FLOAT_EQ(a.GetClipBottom(), 70.7f);
    a.ResetClippingRect();
    EXPECT_FALSE(a.IsClipping());
    EXPECT_FLOAT_EQ(a.GetClipLeft(), 10.7f);  // kept

    CRenderClipper b;
    b.SetClippingRect(1, 2, 3, 4);
    b.AssignClippingRect(a);  // from one that is off: off too, with its rectangle
    EXPECT_FALSE(b.IsClipping());
    EXPECT_FLOAT_EQ(b.GetClipLeft(), 10.7f);
    // Assigning from a clipper that never had a rectangle also brings back the clean state, and
    // the right edge of 111.6 taken from a becomes 0.
    CRenderClipper clean;
    b.AssignClippingRect(clean);
    EXPECT_TRUE(b.IsClipRectClean());
    EXPECT_FLOAT_EQ(b.GetClipRight(), 0.0f);
}

// --- on the renderer ---

class ClipperDraw : public PlatformTest {
protected:
    // A white quad over the whole screen, drawn as an owner of the clipper draws itself.
    void DrawClipped(const CRenderClipper& clipper, bool setPlatformClip = false) {
        Begin(kBlack);
        // A fatal assertion inside Begin returns only from Begin, so the failure has to be checked
        // here before anything is drawn.
        if (HasFatalFailure()) return;
        // This must precede BeginClipping, so that the picture shows whether the clipper replaced
        // the platform's rectangle or left it.
        if (setPlatformClip) hge_->Gfx_SetClipping(0, 0, 5, 5);
        clipper.BeginClipping();
        FullQuad();
        clipper.EndClipping();
        EndAndRead();
    }
    void FullQuad() {
        hgeQuad q;
        hgeQuadInit(q);
        const float xs[4] = {0, 1024, 1024, 0}, ys[4] = {0, 0, 768, 768};
        for (int i = 0; i < 4; ++i) q.v[i] = hgeVertex{xs[i], ys[i], 0.5f, kWhite, 0, 0, 0, 0};
        q.blend = BLEND_DEFAULT;
        hge_->Gfx_RenderQuad(&q);
    }
    int CountWhite() const {
        int n = 0;
        for (DWORD p : picture_) n += p == kWhite;
        return n;
    }
};

// Position and size are truncated separately, so the right edge is 10 + 100 = 110, not 111 as
// truncating 111.6 would give. Columns 10 to 109 and rows 20 to 69 are drawn.
TEST_F(ClipperDraw, FractionsAreCutOffEachValue) {
    CRenderClipper clipper;
    clipper.SetClippingRect(10.7f, 20.2f, 100.9f, 50.5f);  // the platform gets 10, 20, 100, 50
    DrawClipped(clipper);
    EXPECT_EQ(At(10, 20), kWhite);
    EXPECT_EQ(At(109, 69), kWhite);
    EXPECT_EQ(At(9, 20), kBlack);
    EXPECT_EQ(At(10, 19), kBlack);
    EXPECT_EQ(At(110, 69), kBlack);
    EXPECT_EQ(At(109, 70), kBlack);
    EXPECT_EQ(CountWhite(), 100 * 50);

    // After EndClipping the whole screen is drawable again.
    Begin(kBlack);
    FullQuad();
    EndAndRead();
    EXPECT_EQ(CountWhite(), 1024 * 768);
}

TEST_F(ClipperDraw, EmptyOrInvertedClipDrawsNothing) {
    struct Case {
        float x, y, w, h;
    } cases[] = {
        {50, 50, 0.9f, 100},  // a width that truncates to 0 (0 alone would mean the whole screen)
        {50, 50, 100, 0.5f}, {50, 50, 0, 0}, {50, 50, -20, 10}, {50, 50, 10, -20}, {0.5f, 0.5f, 0.2f, 700},
    };
    // The last case truncates to 0, 0, 0, 700, so even at the screen's origin a zero width has to
    // draw nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.w) + "," +
                     std::to_string(c.h));
        CRenderClipper clipper;
        clipper.SetClippingRect(c.x, c.y, c.w, c.h);
        DrawClipped(clipper);
        EXPECT_EQ(CountWhite(), 0);
    }
}

TEST_F(ClipperDraw, AClipperThatIsOffLeavesThePlatformsClippingAlone) {
    CRenderClipper never;
    DrawClipped(never, true);
    EXPECT_EQ(CountWhite(), 25);  // only the platform's own 5 x 5 rectangle

    // The rectangle is still stored after the reset; if BeginClipping used it, 300 x 300 = 90000
    // pixels would be white instead of 25.
    CRenderClipper reset;
    reset.SetClippingRect(100, 100, 300, 300);
    reset.ResetClippingRect();
    DrawClipped(reset, true);
    EXPECT_EQ(CountWhite(), 25);
}

TEST_F(ClipperDraw, RectanglesFarOutsideTheScreenAreSafe) {
    CRenderClipper clipper;
    // These values do not fit in an int, and converting such a float directly is undefined in C++.
    // The right and bottom edges come to about 2e20, so the rectangle covers the whole screen.
    clipper.SetClippingRect(-1e20f, -1e20f, 3e20f, 3e20f);
    DrawClipped(clipper);
    EXPECT_EQ(CountWhite(), 1024 * 768);
    // At this size a float cannot hold the added 10, so the right edge equals the left one; the
    // rectangle lies beyond the screen either way.
    clipper.SetClippingRect(1e20f, 1e20f, 10, 10);
    DrawClipped(clipper);
    EXPECT_EQ(CountWhite(), 0);
}

// --- scripts ---

// Records the calls, to show that the script methods reach the virtual operations.
class CountingClipper : public CRenderClipper {
public:
    void SetClippingRect(float x, float y, float w, float h) override {
        ++sets;
        CRenderClipper::SetClippingRect(x, y, w, h);
    }
    int sets = 0;
};

TEST(RenderClipperScript, MethodsReachTheVirtualOperations) {
    CHtmlLog::Instance().Reset();
    CountingClipper a;
    CRenderClipper b;
    Tessel::CScriptManager& host = Tessel::CScriptManager::Instance();
    // The explicit type registers the object as its base class, so the count can rise only through
    // virtual dispatch.
    host.SetGlobal<CRenderClipper>("clipA", &a);
    host.SetGlobal("clipB", &b);
    // The order matters: clipB copies the rectangle while clipA is still on, so it stays on after
    // clipA is reset, with edges 1 + 30 = 31 and 2 + 40 = 42.
    host.DoString("clipA:SetClippingRect(1, 2, 30, 40) clipB:AssignClippingRect(clipA) clipA:ResetClippingRect()");
    EXPECT_EQ(a.sets, 1);
    EXPECT_FALSE(a.IsClipping());
    EXPECT_TRUE(b.IsClipping());
    EXPECT_FLOAT_EQ(b.GetClipRight(), 31.0f);
    EXPECT_FLOAT_EQ(b.GetClipBottom(), 42.0f);
    // The script globals refer to the local clippers, so the host is reset while both still exist.
    Tessel::CScriptManager::Reset();
}

}  // namespace
