#include <gtest/gtest.h>

#include <algorithm>

#include "entity_fixture.h"

namespace {

using Names = std::vector<std::string>;

class EntityManagerTest : public EntityFixture {};

TEST_F(EntityManagerTest, DrawOrderIsLayerThenAccumulatedZ) {
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    Probe* c = Joined("c");
    Probe* d = Joined("d");
    Probe* e = Joined("e");
    a->SetLayer(2);
    a->SetZ(0.1f);
    b->SetLayer(1);
    b->SetZ(0.9f);
    c->SetZ(5);  // layer 0
    d->AttachTo(a);
    d->SetZ(-0.5f);  // layer 2 from a, accumulated z -0.4
    e->SetLayer(-1);
    e->SetZ(100);
    log.Clear();
    manager->Render();
    EXPECT_EQ(log.Joined(), "render:e render:c render:b render:d render:a");
}

TEST_F(EntityManagerTest, SortedOnlyWhenDirty) {
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    Probe* parent = Joined("parent");
    a->SetZ(2);
    b->SetZ(1);
    parent->SetZ(0.5f);
    manager->Render();
    long sorts = manager->GetSortCount();
    EXPECT_FALSE(manager->IsRenderListDirty());
    EXPECT_EQ(RenderOrder(), (Names{"parent", "b", "a"}));

    // Frames without changes do not sort again.
    for (int i = 0; i < 5; ++i) {
        manager->Update(0.016f);
        manager->Render();
    }
    EXPECT_EQ(manager->GetSortCount(), sorts);

    // Attaching an already listed entity under a deeper parent does not mark the list:
    // the old order holds until a change that does.
    parent->SetZ(0);
    manager->Render();
    sorts = manager->GetSortCount();
    Probe* deep = Joined("deep");
    deep->SetZ(10);
    manager->Render();
    sorts = manager->GetSortCount();
    b->AttachTo(deep);  // accumulated z of b is now 11
    EXPECT_FALSE(manager->IsRenderListDirty());
    manager->Render();
    EXPECT_EQ(manager->GetSortCount(), sorts);
    EXPECT_EQ(RenderOrder(), (Names{"parent", "b", "a", "deep"}));

    // Changing the parent's z marks it and reorders the children too.
    deep->SetZ(-5);  // b is now at -4
    EXPECT_TRUE(manager->IsRenderListDirty());
    manager->Render();
    EXPECT_EQ(manager->GetSortCount(), sorts + 1);
    EXPECT_EQ(RenderOrder(), (Names{"deep", "b", "parent", "a"}));

    // Hiding does not mark it: the rest stays sorted.
    a->Hide();
    EXPECT_FALSE(manager->IsRenderListDirty());
    EXPECT_EQ(RenderOrder(), (Names{"deep", "b", "parent"}));
    a->Show();  // joining the list does
    EXPECT_TRUE(manager->IsRenderListDirty());
}

TEST_F(EntityManagerTest, EqualKeysKeepTheirOrder) {
    Probe* x = Joined("x");
    Probe* y = Joined("y");
    Probe* z = Joined("z");
    manager->Render();
    EXPECT_EQ(RenderOrder(), (Names{"x", "y", "z"}));
    y->SetLayer(0);  // dirty, same keys
    manager->Render();
    EXPECT_EQ(RenderOrder(), (Names{"x", "y", "z"}));
    x->SetZ(NAN);  // sorts last rather than breaking the sort
    z->SetZ(-1);
    manager->Render();
    EXPECT_EQ(RenderOrder(), (Names{"z", "y", "x"}));
}

TEST_F(EntityManagerTest, DeferredDeletionOfSubtrees) {
    Probe* root = Joined("root");
    Probe* child = Joined("child");
    Probe* grandchild = Joined("grandchild");
    Joined("other");
    child->AttachTo(root);
    grandchild->AttachTo(child);
    manager->Render();

    root->Destroy();
    log.Clear();
    // Destroyed but not yet deleted: listed, not drawn.
    manager->Render();
    EXPECT_EQ(log.Joined(), "render:other");
    EXPECT_EQ(manager->GetRenderList().size(), 4u);
    EXPECT_EQ(manager->FindEntity("root.child"), child);

    log.Clear();
    manager->Update(0.1f);
    EXPECT_EQ(log.Joined(), "~root ~child ~grandchild update:other");
    EXPECT_EQ(manager->GetEntities().size(), 1u);
    EXPECT_EQ(RenderOrder(), (Names{"other"}));
    EXPECT_EQ(manager->FindEntity("root.child"), nullptr);
}

TEST_F(EntityManagerTest, JoiningAndUpdatingAcrossFrames) {
    Probe* first = Joined("first");
    // Added during the frame: drawn in that frame's render pass, updated from the next.
    log.Clear();
    Probe* late = new Probe(&log, "late");
    manager->AddEntity(late);
    EXPECT_EQ(log.Joined(), "added:late");
    EXPECT_EQ(manager->FindEntity("late"), nullptr);  // not joined yet
    log.Clear();
    manager->Update(0.1f);
    manager->Render();
    EXPECT_EQ(log.Joined(), "update:first render:first render:late");
    EXPECT_EQ(manager->FindEntity("late"), late);
    log.Clear();
    manager->Update(0.1f);
    EXPECT_EQ(log.Joined(), "update:first update:late");

    // Added and destroyed in one frame: joins, is never updated, goes in the next pass.
    log.Clear();
    Probe* brief = new Probe(&log, "brief");
    manager->AddEntity(brief);
    brief->Destroy();
    manager->Update(0.1f);
    manager->Render();
    manager->Update(0.1f);
    EXPECT_EQ(log.Joined(),
              "added:brief update:first update:late render:first render:late ~brief update:first update:late");

    // Entities made during the update pass wait for the next pass.
    (void)first;
}

class Spawner : public Probe {
public:
    Spawner(EventLog* log, EntityManager* m) : Probe(log, "spawner"), log_(log), m_(m) {}
    void Update(float dt) override {
        Probe::Update(dt);
        if (!spawned_) m_->AddEntity(new Probe(log_, "spawned"));
        spawned_ = true;
    }

private:
    EventLog* log_;
    EntityManager* m_;
    bool spawned_ = false;
};

class Killer : public Probe {
public:
    Killer(EventLog* log, CEntity* victim) : Probe(log, "killer"), victim_(victim) {}
    void Update(float dt) override {
        Probe::Update(dt);
        if (victim_) victim_->Destroy();
        victim_ = nullptr;
    }

private:
    CEntity* victim_;
};

TEST_F(EntityManagerTest, ChangesDuringTheUpdatePass) {
    Probe* victim = new Probe(&log, "victim");
    manager->AddEntity(new Spawner(&log, manager));
    manager->AddEntity(new Killer(&log, victim));
    manager->AddEntity(victim);
    manager->Update(0);  // they join
    log.Clear();
    manager->Update(0);  // killer destroys victim before its turn: skipped, deleted next pass
    EXPECT_EQ(log.Joined(), "update:spawner added:spawned update:killer");
    log.Clear();
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "~victim update:spawner update:killer update:spawned");
}

TEST_F(EntityManagerTest, ActiveAndPausedInUpdates) {
    Probe* parent = Joined("parent");
    Probe* child = Joined("child");
    child->AttachTo(parent);
    log.Clear();
    parent->SetActive(false);  // its own switch: the child still runs
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "update:child");
    log.Clear();
    parent->SetActive(true);
    parent->Stop();  // pausing is inherited
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "");
    parent->Go();
}

TEST_F(EntityManagerTest, FindEntityByDottedName) {
    Probe* screen = Joined("screen");
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    Probe* twin = Joined("b");
    a->AttachTo(screen);
    b->AttachTo(a);
    EXPECT_EQ(manager->FindEntity("screen.a.b"), b);
    EXPECT_EQ(manager->FindEntity("screen.a"), a);
    EXPECT_EQ(manager->FindEntity("b"), twin);
    EXPECT_EQ(manager->FindEntity("a.b"), nullptr);
    EXPECT_EQ(manager->FindEntity(""), nullptr);
    EXPECT_EQ(manager->FindEntity("missing"), nullptr);
}

TEST_F(EntityManagerTest, AddingTwiceIsRefused) {
    Probe* p = Joined("p");
    size_t rows = CHtmlLog::Instance().PendingRows();
    manager->AddEntity(p);
    manager->Update(0);
    EXPECT_EQ(manager->GetEntities().size(), 1u);
    EXPECT_EQ(CHtmlLog::Instance().PendingRows(), rows + 1);
}

TEST_F(EntityManagerTest, FocusStack) {
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    log.Clear();
    manager->SetFocusTo(a);
    manager->SetFocusTo(b);
    manager->SetFocusTo(b);  // pushed again
    EXPECT_EQ(log.Joined(), "gain:a lost:a gain:b lost:b gain:b");
    log.Clear();
    manager->ReleaseFocus(b);  // the top one: b gains again
    EXPECT_EQ(log.Joined(), "lost:b gain:b");
    log.Clear();
    manager->ReleaseFocus(a);  // below the top: removed silently after its lost call
    EXPECT_EQ(log.Joined(), "lost:a");
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{b}));
    log.Clear();
    manager->ReleaseFocus(b);
    EXPECT_EQ(log.Joined(), "lost:b");
    EXPECT_TRUE(manager->GetFocusStack().empty());
    log.Clear();
    manager->ReleaseFocus(a);  // empty stack: nothing at all
    EXPECT_EQ(log.Joined(), "");
}

TEST_F(EntityManagerTest, DestroyingFocusedEntities) {
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    Probe* c = Joined("c");
    manager->SetFocusTo(a);
    manager->SetFocusTo(b);
    manager->SetFocusTo(c);

    // The focused one: the one below gains focus in the next pass, the dying one hears nothing.
    c->Destroy();
    log.Clear();
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "gain:b ~c update:a update:b");
    EXPECT_EQ(manager->GetFocused(), b);

    // One below the top: removed silently.
    a->Destroy();
    log.Clear();
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "~a update:b");
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{b}));
}

TEST_F(EntityManagerTest, DestroyingFocusedEntityThatIsAlsoDeeper) {
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    manager->SetFocusTo(a);
    manager->SetFocusTo(b);
    manager->SetFocusTo(a);  // stack: a b a
    a->Destroy();
    log.Clear();
    manager->Update(0);
    // Every occurrence goes; b, the new top, gains focus once; the dead a gains nothing.
    EXPECT_EQ(log.Joined(), "gain:b ~a update:b");
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{b}));
}

TEST_F(EntityManagerTest, DestroyingEveryFocusedEntity) {
    Probe* a = Joined("a");
    Probe* b = Joined("b");
    Probe* c = Joined("c");
    manager->SetFocusTo(c);
    manager->SetFocusTo(a);
    manager->SetFocusTo(b);
    a->Destroy();
    b->Destroy();
    log.Clear();
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "gain:c ~a ~b update:c");
    c->Destroy();
    log.Clear();
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "~c");
    EXPECT_TRUE(manager->GetFocusStack().empty());
}

TEST_F(EntityManagerTest, ShutDownDeletesJoinedThenWaiting) {
    Joined("one");
    Joined("two");
    manager->AddEntity(new Probe(&log, "waiting"));
    log.Clear();
    delete manager;
    engine->m_pEntityManager = nullptr;
    EXPECT_EQ(log.Joined(), "~one ~two ~waiting");
}

}  // namespace
