#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
    Joined("first");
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
    log.Clear();
    parent->Go();  // and so is going on
    manager->Update(0);
    EXPECT_EQ(log.Joined(), "update:parent update:child");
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

// The focus stack step by step. A step's moves: "+n" gives n the focus, "-n" releases it,
// "~n" destroys n (the update pass that follows deletes it). After each step: what the
// probes heard and the stack, bottom first (its last entry has the focus).
struct FocusStep {
    const char* moves;
    const char* heard;
    Names stack;
};
struct FocusCase {
    const char* what;
    Names joined;
    std::vector<FocusStep> steps;
};

TEST_F(EntityManagerTest, FocusStack) {
    const FocusCase cases[] = {
        {"given and released",
         {"a", "b"},
         {
             {"+a +b +b", "gain:a lost:a gain:b lost:b gain:b", {"a", "b", "b"}},  // b pushed again
             {"-b", "lost:b gain:b", {"a", "b"}},  // the top one: b, now on top again, gains
             {"-a", "lost:a", {"b"}},              // below the top: removed after its lost call
             {"-b", "lost:b", {}},
             {"-a", "", {}},  // empty stack: nothing at all
         }},
        {"the focused one destroyed, then one below the top",
         {"a", "b", "c"},
         {
             {"+a +b +c", "gain:a lost:a gain:b lost:b gain:c", {"a", "b", "c"}},
             // The one below gains focus in the next pass; the dying one hears nothing.
             {"~c", "gain:b ~c update:a update:b", {"a", "b"}},
             {"~a", "~a update:b", {"b"}},  // below the top: removed silently
         }},
        {"the focused one is also deeper in the stack",
         {"a", "b"},
         {
             {"+a +b +a", "gain:a lost:a gain:b lost:b gain:a", {"a", "b", "a"}},
             // Every occurrence goes; b, the new top, gains focus once; the dead a gains nothing.
             {"~a", "gain:b ~a update:b", {"b"}},
         }},
        {"every focused one destroyed",
         {"a", "b", "c"},
         {
             {"+c +a +b", "gain:c lost:c gain:a lost:a gain:b", {"c", "a", "b"}},
             {"~a ~b", "gain:c ~a ~b update:c", {"c"}},
             {"~c", "~c", {}},
         }},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.what);
        delete engine->m_pEntityManager;  // each case on a manager of its own
        engine->m_pEntityManager = manager = new EntityManager();
        std::map<std::string, Probe*> probes;
        for (const std::string& name : c.joined) probes[name] = Joined(name);
        for (const FocusStep& step : c.steps) {
            SCOPED_TRACE(step.moves);
            log.Clear();
            bool destroyed = false;
            std::istringstream moves(step.moves);
            for (std::string move; moves >> move;) {
                Probe* p = probes.at(move.substr(1));
                if (move[0] == '+') manager->SetFocusTo(p);
                if (move[0] == '-') manager->ReleaseFocus(p);
                if (move[0] == '~') {
                    p->Destroy();
                    destroyed = true;
                }
            }
            if (destroyed) manager->Update(0);
            EXPECT_EQ(log.Joined(), step.heard);
            Names stack;
            for (CEntity* e : manager->GetFocusStack()) stack.push_back(e->GetName());
            EXPECT_EQ(stack, step.stack);
            EXPECT_EQ(manager->GetFocused(), step.stack.empty() ? nullptr : manager->GetFocusStack().back());
        }
        delete manager;
        engine->m_pEntityManager = manager = nullptr;
    }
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
