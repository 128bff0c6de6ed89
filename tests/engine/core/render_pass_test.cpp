// A render pass whose entities change the render list while it runs: hiding themselves
// or others, showing others, deleting others. Every entity listed when the pass began
// and still listed at its turn draws exactly once; nothing is skipped or read after
// deletion; a steady frame allocates nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "alloc_counter.h"
#include "entity_fixture.h"

namespace {

// A probe whose Render also runs an action (once, then it is cleared).
class Actor : public Probe {
public:
    using Probe::Probe;
    void Render() override {
        Probe::Render();
        if (action) {
            auto run = std::move(action);
            action = nullptr;
            run();
        }
    }
    std::function<void()> action;
};

class RenderPassTest : public EntityFixture {
protected:
    // Five joined actors a..e drawn in that order.
    void MakeFive() {
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5; ++i) {
            Actor* p = new Actor(&log, names[i]);
            p->SetZ(float(i));
            manager->AddEntity(p);
            actors[names[i]] = p;
        }
        manager->Update(0.0f);
        manager->Render();
        log.Clear();
    }
    std::map<std::string, Actor*> actors;
};

struct PassCase {
    const char* name;
    // What c does during its Render.
    std::function<void(std::map<std::string, Actor*>&)> cAction;
    const char* firstFrame;
    const char* secondFrame;
};

TEST_F(RenderPassTest, ChangesDuringThePassSkipNobody) {
    const PassCase cases[] = {
        {"hides itself", [](auto& a) { a["c"]->Hide(); }, "render:a render:b render:c render:d render:e",
         "render:a render:b render:d render:e"},
        {"hides an earlier one", [](auto& a) { a["a"]->Hide(); }, "render:a render:b render:c render:d render:e",
         "render:b render:c render:d render:e"},
        {"hides two earlier ones",
         [](auto& a) {
             a["a"]->Hide();
             a["b"]->Hide();
         },
         "render:a render:b render:c render:d render:e", "render:c render:d render:e"},
        {"hides a later one", [](auto& a) { a["d"]->Hide(); }, "render:a render:b render:c render:e",
         "render:a render:b render:c render:e"},
        {"hides then shows an earlier one",
         [](auto& a) {
             a["a"]->Hide();
             a["a"]->Show();
         },
         "render:a render:b render:c render:d render:e", "render:a render:b render:c render:d render:e"},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFive();
        actors["c"]->action = [&] { c.cAction(actors); };
        manager->Render();
        EXPECT_EQ(log.Joined(), c.firstFrame);
        log.Clear();
        manager->Render();
        EXPECT_EQ(log.Joined(), c.secondFrame);
        // Next case: a fresh set.
        for (auto& kv : actors) kv.second->Destroy();
        manager->Update(0.0f);
        actors.clear();
        log.Clear();
    }
}

TEST_F(RenderPassTest, ShownDuringThePassDrawsFromTheNextFrame) {
    MakeFive();
    actors["e"]->Hide();
    actors["a"]->Hide();
    manager->Render();
    log.Clear();
    actors["c"]->action = [&] {
        actors["a"]->Show();
        actors["e"]->Show();
    };
    manager->Render();
    EXPECT_EQ(log.Joined(), "render:b render:c render:d");
    log.Clear();
    manager->Render();
    EXPECT_EQ(log.Joined(), "render:a render:b render:c render:d render:e");
}

TEST_F(RenderPassTest, EntitiesDeletedDuringThePassAreNotTouched) {
    MakeFive();
    // Deleted outright (as a collected script object is), one before and one after the
    // entity that deletes them; the pass must not call into freed memory.
    actors["c"]->action = [&] {
        delete actors["b"];
        delete actors["d"];
    };
    manager->Render();
    EXPECT_EQ(log.Joined(), "render:a render:b render:c ~b ~d render:e");
    log.Clear();
    manager->Update(0.0f);
    manager->Render();
    EXPECT_EQ(log.Joined(), "update:a update:c update:e render:a render:c render:e");
}

TEST_F(RenderPassTest, SteadyFramesAllocateNothing) {
    // More entities than the lists reserve up front; one of them hides and shows every
    // tenth entity each frame, so the list changes under the pass.
    std::vector<CEntity*> all;
    for (int i = 0; i < 2100; ++i) {
        CEntity* e = new CEntity;
        manager->AddEntity(e);
        all.push_back(e);
    }
    struct Toggler : CEntity {
        std::vector<CEntity*>* all = nullptr;
        void Render() override {
            for (size_t i = 0; i < all->size(); i += 10) (*all)[i]->Hide();
            for (size_t i = 0; i < all->size(); i += 10) (*all)[i]->Show();
        }
    };
    Toggler* t = new Toggler;
    t->all = &all;
    manager->AddEntity(t);
    manager->Update(0.0f);
    for (int i = 0; i < 3; ++i) manager->Render();
    long before = qfsupport::g_allocations;
    for (int i = 0; i < 10; ++i) manager->Render();
    EXPECT_EQ(qfsupport::g_allocations, before);
}

}  // namespace
