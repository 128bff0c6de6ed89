/*
 * Builds small trees of entities and checks what a child reports once its parents' position,
 * angle, scale, opacity, layer and switches are folded in, and how the manager's lists follow
 * changes in the tree. The plain tests need only entities on the stack: set local values, attach,
 * then read the composed getters. The fixture tests also use a shared manager, whose render list
 * and focus stack they inspect, and an event log that Probe entities write to. Destroy only marks
 * an entity, so these tests can go on reading one after it; leaving the lists is the destructor's
 * work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Core/EffectorBase.h"
#include "entity_fixture.h"
#include "file_text.h"
#include "temp_dir.h"

namespace {

using qfsupport::ReadAll;
using qfsupport::TempDir;

// Rounded to float, so its cosine is not exactly zero. Results that pass through a rotation are
// therefore compared within 1e-4 instead of exactly.
const float kHalfPi = 1.5707964f;

// Compares addresses only and does not look into e, so it can also be asked about an entity that
// has already been deleted.
bool Listed(EntityManager* m, CEntity* e) {
    const auto& l = m->GetRenderList();
    return std::find(l.begin(), l.end(), e) != l.end();
}

// Composed values, each case a parent and a child with the values they end with.
TEST(EntityComposed, Table) {
    // The p fields set up the parent, cx and cy are the child's local position, and the rest are
    // expected results. For "quarter turn, x axis", the offset (10, 0) times scale 2 is (20, 0),
    // so the unrotated position is (120, 100); turning the offset gives (0, 20), so the screen
    // position is (100, 120).
    struct Case {
        const char* what;
        float px, py, pangle, psx, psy;
        float cx, cy;
        float scrX, scrY, unrotX, unrotY;
    } cases[] = {
        {"plain offset", 100, 50, 0, 1, 1, 30, 30, 130, 80, 130, 80},
        {"scaled parent", 10, 20, 0, 2, 3, 5, 5, 20, 35, 20, 35},
        {"quarter turn, x axis", 100, 100, kHalfPi, 2, 2, 10, 0, 100, 120, 120, 100},
        {"quarter turn, y axis", 100, 100, kHalfPi, 2, 2, 0, 10, 80, 100, 100, 120},
        {"half turn", 0, 0, 2 * kHalfPi, 1, 1, 10, 5, -10, -5, 10, 5},
    };
    for (const Case& c : cases) {
        CEntity parent, child;
        parent.SetXY(c.px, c.py);
        parent.SetAngle(c.pangle);
        parent.SetScaleX(c.psx);
        parent.SetScaleY(c.psy);
        child.AttachTo(&parent);
        child.SetXY(c.cx, c.cy);
        EXPECT_NEAR(child.GetScrX(), c.scrX, 1e-4) << c.what;
        EXPECT_NEAR(child.GetScrY(), c.scrY, 1e-4) << c.what;
        EXPECT_NEAR(child.GetScrXUnrotated(), c.unrotX, 1e-4) << c.what;
        EXPECT_NEAR(child.GetScrYUnrotated(), c.unrotY, 1e-4) << c.what;
        // SetScrXY is the inverse under rotation and the parent's own scale.
        child.SetXY(0, 0);
        // The local position was zeroed first, so the values read back can only come from this
        // call. In the same row, (100, 120) less the parent's (100, 100) is (0, 20), turned back
        // (20, 0), and divided by 2 the original (10, 0).
        child.SetScrXY(c.scrX, c.scrY);
        EXPECT_NEAR(child.GetX(), c.cx, 1e-4) << c.what;
        EXPECT_NEAR(child.GetY(), c.cy, 1e-4) << c.what;
    }
}

TEST(EntityComposed, SetScrXYExample) {
    CEntity parent, child;
    parent.SetXY(100, 50);
    child.AttachTo(&parent);
    child.SetScrXY(130, 80);
    EXPECT_FLOAT_EQ(child.GetX(), 30);
    EXPECT_FLOAT_EQ(child.GetY(), 30);
}

// The single-axis setters do not mirror the getters once a grandparent is scaled or the parent is
// turned. Setting 100 stores 100 / 1, yet reading multiplies by the whole chain's scale of 2 and
// gives 200.
TEST(EntityComposed, SetScrXDividesByTheParentsOwnScaleAndIgnoresRotation) {
    CEntity grand, parent, child;
    grand.SetScale(2);
    parent.AttachTo(&grand);
    child.AttachTo(&parent);
    child.SetScrX(100);
    child.SetScrY(60);
    EXPECT_FLOAT_EQ(child.GetX(), 100);  // divided by the parent's own scale 1, not its screen scale 2
    EXPECT_FLOAT_EQ(child.GetY(), 60);
    EXPECT_FLOAT_EQ(child.GetScrX(), 200);
    EXPECT_FLOAT_EQ(child.GetScrY(), 120);

    CEntity turned, kid;
    turned.SetXY(10, 0);
    turned.SetAngle(kHalfPi);
    turned.SetScaleX(4);
    kid.AttachTo(&turned);
    kid.SetScrX(50);
    EXPECT_FLOAT_EQ(kid.GetX(), 10);  // (50 - 10) / 4; the rotation plays no part
    // The local x of 10 is scaled by 4 to 40, and the quarter turn carries it onto the y axis.
    EXPECT_NEAR(kid.GetScrY(), 40, 1e-4);

    // The root takes the value as it is.
    CEntity root;
    root.SetScrX(7);
    root.SetScrY(8);
    EXPECT_FLOAT_EQ(root.GetX(), 7);
    EXPECT_FLOAT_EQ(root.GetY(), 8);
}

TEST(EntityComposed, ChainValues) {
    CEntity a, b, c;
    b.AttachTo(&a);
    c.AttachTo(&b);
    a.SetAngle(0.5f);
    b.SetAngle(0.25f);
    c.SetAngle(0.125f);
    // Angles add up along the chain: 0.5 + 0.25 + 0.125.
    EXPECT_FLOAT_EQ(c.GetScrAngle(), 0.875f);
    a.SetZ(1);
    b.SetZ(2);
    c.SetZ(-0.5f);
    EXPECT_FLOAT_EQ(c.GetScrZ(), 2.5f);
    c.SetScrZ(10);
    // The ancestors contribute 1 + 2 = 3, so a screen depth of 10 leaves 7 for the entity itself.
    EXPECT_FLOAT_EQ(c.GetZ(), 7);
    a.SetScaleX(2);
    b.SetScaleY(3);
    c.SetScale(0.5f);
    // Scales multiply per axis: x is 2 * 1 * 0.5 = 1 and y is 1 * 3 * 0.5 = 1.5. The single-value
    // getters below are expected to give the figure of the y axis, which is the larger one in both
    // cases.
    EXPECT_FLOAT_EQ(c.GetScrScaleX(), 1);
    EXPECT_FLOAT_EQ(c.GetScrScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(c.GetScrScale(), 1.5f);
    EXPECT_FLOAT_EQ(b.GetScale(), 3);
    c.SetScrScaleX(4);
    EXPECT_FLOAT_EQ(c.GetScaleX(), 2);  // 4 / ScrScaleX(b) = 4 / 2
    c.SetScrScaleY(6);
    EXPECT_FLOAT_EQ(c.GetScaleY(), 2);
}

// Stored opacity stays within 0 to 1. NaN must end as 0: comparisons with NaN are false, so a
// clamp made of plain less-than tests could let it through and spoil the product of all
// descendants.
TEST(EntityComposed, OpacityClampAndProduct) {
    struct {
        float set, stored;
    } clamps[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto& c : clamps) {
        CEntity e;
        e.SetOpacity(c.set);
        EXPECT_FLOAT_EQ(e.GetOpacity(), c.stored) << c.set;
    }
    CEntity a, b, c;
    b.AttachTo(&a);
    c.AttachTo(&b);
    a.SetOpacity(0.5f);
    b.SetOpacity(0.5f);
    c.SetOpacity(0.8f);
    // 0.5 * 0.5 * 0.8 = 0.2. The product is only reported; the entity's own 0.8 stays as it was
    // set.
    EXPECT_FLOAT_EQ(c.GetScrOpacity(), 0.2f);
    EXPECT_FLOAT_EQ(c.GetOpacity(), 0.8f);
}

// Zero doubles as "not set", so an entity cannot ask for layer 0 beneath a parent with another
// layer. Layers replace each other and do not add up: 5 over 2 gives 2, not 7.
TEST(EntityComposed, InheritedLayer) {
    struct {
        float parent, child, grandchild;
        float childLayer, grandLayer;
    } cases[] = {
        {5, 0, 0, 5, 5},     // zero takes the nearest non-zero layer up the chain
        {5, -1, 0, -1, -1},  // -1 is its own, below every layer-0 entity
        {0, 0, 0, 0, 0},    {5, 2, 0, 2, 2}, {5, 0, 3, 5, 3},
    };
    for (const auto& c : cases) {
        CEntity p, ch, g;
        ch.AttachTo(&p);
        g.AttachTo(&ch);
        p.SetLayer(c.parent);
        ch.SetLayer(c.child);
        g.SetLayer(c.grandchild);
        EXPECT_FLOAT_EQ(ch.GetLayer(), c.childLayer);
        EXPECT_FLOAT_EQ(g.GetLayer(), c.grandLayer);
    }
}

// Hide/Show and Stop/Go act on the whole subtree, while SetVisible and SetActive act on one
// entity. IsVisible and IsActive combine the two kinds, so a child can answer false although its
// own switch is on.
TEST(EntityComposed, HiddenAndPausedInheritance) {
    CEntity a, b, c;
    b.AttachTo(&a);
    c.AttachTo(&b);
    EXPECT_TRUE(c.IsVisible());
    EXPECT_TRUE(c.IsActive());
    a.Hide();
    EXPECT_TRUE(c.IsHidden());
    EXPECT_FALSE(c.IsVisible());
    a.Show();
    b.Stop();
    // Pausing runs downwards only: stopping b leaves its parent running.
    EXPECT_FALSE(a.IsPaused());
    EXPECT_TRUE(c.IsPaused());
    EXPECT_FALSE(c.IsActive());
    b.Go();
    EXPECT_TRUE(c.IsActive());
    // Visible and active are the entity's own switches, not inherited.
    a.SetVisible(false);
    a.SetActive(false);
    EXPECT_TRUE(c.IsVisible());
    EXPECT_TRUE(c.IsActive());
    EXPECT_FALSE(a.IsVisible());
    EXPECT_FALSE(a.IsActive());
    c.Destroy();
    // The switches of c are still on here; being destroyed outweighs them.
    EXPECT_FALSE(c.IsVisible());
    EXPECT_FALSE(c.IsActive());
}

TEST(EntityComposed, FullNames) {
    CEntity screen, a, b, unnamed;
    screen.SetName("screen");
    a.SetName("a");
    b.SetName("b");
    a.AttachTo(&screen);
    b.AttachTo(&a);
    unnamed.AttachTo(&screen);
    EXPECT_EQ(b.GetFullName(), "screen.a.b");
    // An entity without a name still adds its dot, so its path differs from that of its parent.
    EXPECT_EQ(unnamed.GetFullName(), "screen.");
    EXPECT_EQ(screen.GetFullName(), "screen");
    EXPECT_TRUE(b.FullNameEquals("screen.a.b"));
    // The whole path has to match, from the root to the entity. The refused texts cover a path
    // that starts below the root, one with a character left over in front of it, and one with a
    // wrong separator.
    EXPECT_FALSE(b.FullNameEquals("a.b"));
    EXPECT_FALSE(b.FullNameEquals("xscreen.a.b"));
    EXPECT_FALSE(b.FullNameEquals("screen_a.b"));
    EXPECT_TRUE(unnamed.FullNameEquals("screen."));
    EXPECT_FALSE(unnamed.FullNameEquals("screen"));
}

TEST_F(EntityFixture, NotificationsFollowTheTree) {
    Probe parent(&log, "p"), child(&log, "c");
    child.AttachTo(&parent);
    EXPECT_EQ(log.Joined(), "attached:c");
    log.Clear();
    parent.SetX(5);
    parent.SetScale(2);
    parent.SetAngle(1);  // no notification
    parent.SetZ(3);      // no notification either
    // A change is announced to the entity itself first and then to its children, since their
    // composed values change with it.
    EXPECT_EQ(log.Joined(), "pos:p pos:c scale:p scale:c");
    log.Clear();
    // Unlike SetZ above, setting the screen depth does announce a position change.
    child.SetScrZ(1);
    EXPECT_EQ(log.Joined(), "pos:c");
    parent.ForgetLog();
    child.ForgetLog();
}

TEST_F(EntityFixture, VisibilityAndRenderList) {
    CEntity parent, child;
    parent.UpdateVisibility();
    child.AttachTo(&parent);
    EXPECT_TRUE(Listed(manager, &parent));
    // The child made no update call of its own; attaching it to a listed parent was enough.
    EXPECT_TRUE(Listed(manager, &child));

    parent.Hide();
    EXPECT_FALSE(Listed(manager, &parent));
    EXPECT_FALSE(Listed(manager, &child));
    child.SetVisible(true);  // the parent still hides it
    EXPECT_FALSE(Listed(manager, &child));
    parent.Show();
    EXPECT_TRUE(Listed(manager, &parent));
    EXPECT_TRUE(Listed(manager, &child));

    // Detaching from a hidden parent keeps the entity out until its own next update.
    parent.Hide();
    child.Detach();
    EXPECT_FALSE(Listed(manager, &child));
    // Whether an entity is hidden is answered from its present parents, so it changes at once on
    // detaching, while the render list still shows the result of the last update.
    EXPECT_FALSE(child.IsHidden());
    child.Show();
    EXPECT_TRUE(Listed(manager, &child));

    // Destroying does not unlist: the render pass skips the dead.
    child.Destroy();
    EXPECT_TRUE(Listed(manager, &child));
    // Repeated hiding and showing must not leave a second entry.
    EXPECT_EQ(std::count(manager->GetRenderList().begin(), manager->GetRenderList().end(), &child), 1);
}

TEST_F(EntityFixture, AttachToRefusesCycles) {
    CEntity a, b, c;
    a.SetName("a");
    b.SetName("b");
    c.SetName("c");
    b.AttachTo(&a);
    c.AttachTo(&b);
    // The log is shared by the whole process and may already hold rows from elsewhere, so only the
    // increase is checked.
    size_t rows = CHtmlLog::Instance().PendingRows();
    a.AttachTo(&a);
    a.AttachTo(&c);
    b.AttachTo(&c);
    // One row per refusal: to itself, to a grandchild and to a direct child. The count has to be
    // taken before the log is opened, because opening writes out the held rows and empties them.
    EXPECT_EQ(CHtmlLog::Instance().PendingRows(), rows + 3);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(c.GetFullName(), "a.b.c");
    // A loop in the parent links would keep a walk towards the root from ending.
    EXPECT_FLOAT_EQ(c.GetScrX(), 0);  // composed values still end

    // The refusal is a warning row naming both.
    TempDir dir;
    CHtmlLog::Instance().SetPath(dir / "Log.html");
    ASSERT_TRUE(CHtmlLog::Instance().Open());
    EXPECT_NE(ReadAll(dir / "Log.html")
                  .find("<FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>AttachTo refused: \"a\" cannot "
                        "be attached to \"a.b.c\", which is itself or one of its descendants."),
              std::string::npos);

    // Re-attaching elsewhere moves the entity.
    CEntity d;
    // No Detach is needed first; the old parent loses the entity as part of the attach.
    c.AttachTo(&d);
    EXPECT_FALSE(b.HasChilds());
    EXPECT_EQ(c.GetParent(), &d);
}

// Destroy marks the whole subtree and leaves its links alone. DestroyChildren spares the entity
// itself, marks everything below it and unlinks only the direct children, so z stays attached to
// y.
TEST_F(EntityFixture, DestroyMarksSubtreeAndDestroyChildrenDetaches) {
    CEntity a, b, c, d;
    b.AttachTo(&a);
    c.AttachTo(&b);
    d.AttachTo(&a);
    d.Detach();  // detached before the parent's destroy: survives it
    a.Destroy();
    EXPECT_TRUE(b.IsDestroyed());
    EXPECT_TRUE(c.IsDestroyed());
    EXPECT_FALSE(d.IsDestroyed());
    EXPECT_EQ(c.GetParent(), &b);  // nothing detached

    CEntity p, x, y, z;
    x.AttachTo(&p);
    y.AttachTo(&p);
    z.AttachTo(&y);
    p.DestroyChildren();
    EXPECT_FALSE(p.HasChilds());
    EXPECT_FALSE(p.IsDestroyed());
    EXPECT_TRUE(x.IsDestroyed() && y.IsDestroyed() && z.IsDestroyed());
    EXPECT_EQ(x.GetParent(), nullptr);
    EXPECT_EQ(z.GetParent(), &y);
}

// The two effectors sit next to each other between plain children, which would expose a loop that
// skips an element after removing one. The plain children keep their order.
TEST_F(EntityFixture, DestroyEffectorsTakesOnlyEffectors) {
    CEntity target, plain1, plain2;
    QuorFramework::CEffector fx1, fx2;
    EXPECT_FALSE(Listed(manager, &fx1));  // an effector is never drawn
    plain1.AttachTo(&target);
    fx1.AttachTo(&target);
    fx2.AttachTo(&target);
    plain2.AttachTo(&target);
    target.DestroyEffectors();
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(target.GetChildren().size(), 2u);
    EXPECT_EQ(target.GetChildren()[0], &plain1);
    EXPECT_EQ(target.GetChildren()[1], &plain2);
    EXPECT_TRUE(fx1.IsDestroyed() && fx2.IsDestroyed());
    EXPECT_FALSE(plain1.IsDestroyed() || plain2.IsDestroyed());
    EXPECT_EQ(fx1.GetParent(), nullptr);
}

TEST_F(EntityFixture, DestructorLeavesEveryList) {
    // A script-owned entity: not managed, but listed for drawing and holding the focus.
    Probe* below = Joined("below");
    Probe* scripted = new Probe(&log, "scripted");
    scripted->UpdateVisibility();
    manager->SetFocusTo(below);
    manager->SetFocusTo(scripted);
    manager->SetFocusTo(below);
    // Focus goes back and forth so that scripted may have been entered more than once; the
    // destructor has to remove all its entries, not just the newest.
    manager->SetFocusTo(scripted);
    ASSERT_TRUE(Listed(manager, scripted));
    log.Clear();
    delete scripted;  // Lua collected it
    EXPECT_FALSE(Listed(manager, scripted));
    EXPECT_EQ(std::count(manager->GetFocusStack().begin(), manager->GetFocusStack().end(), scripted), 0);
    EXPECT_EQ(manager->GetFocused(), below);
    // Focus falls back to the entity below, which is told so, and the deleted one logs nothing but
    // its destruction.
    EXPECT_EQ(log.Joined(), "~scripted gain:below");
    // Both calls work through the manager's lists and would run into a pointer left behind by the
    // delete.
    manager->Update(0);
    manager->Render();

    // Handed over this frame and deleted before it joined.
    Probe* early = new Probe(&log, "early");
    manager->AddEntity(early);
    delete early;
    // The manager keeps newly added entities apart until they join, so the destructor has to clear
    // that list as well.
    EXPECT_TRUE(manager->GetAddedThisFrame().empty());
    manager->Update(0);

    // Children of a deleted entity become roots and live on.
    CEntity* parent = new CEntity();
    CEntity child;
    child.AttachTo(parent);
    delete parent;
    // The child outlives its parent here, so a parent pointer left in place would point to freed
    // memory.
    EXPECT_EQ(child.GetParent(), nullptr);
}

TEST_F(EntityFixture, LiveCount) {
    // Entities alive elsewhere count too, so the test compares with a starting value instead of
    // zero.
    int before = QuorFramework::CCountBase::GetLiveCount();
    {
        CEntity a, b;
        EXPECT_EQ(QuorFramework::CCountBase::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(QuorFramework::CCountBase::GetLiveCount(), before);
}

}  // namespace
