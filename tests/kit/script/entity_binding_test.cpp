/*
 * Tests what scripts can do with entities and who owns them. Entities from the factory function
 * belong to the entity manager and outlive their Lua references, while objects built by a script
 * constructor belong to Lua and die when collected. Each test runs scripts against a fresh engine
 * and manager, then compares Lua globals, the manager's lists and the counters of a test class.
 * Garbage collection and manager updates are triggered by hand, so the order in which objects go
 * is fixed. Teardown deletes the manager before the Lua state.
 */
#include <algorithm>
#include <cmath>

#include "Tessel/Core/AutoRegisterEntity.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "hgevector.h"
#include "script_fixture.h"

namespace {
using QuorFramework::CEngine;
using QuorFramework::CEntity;
using QuorFramework::EntityManager;

// An entity class with a script constructor: such objects belong to Lua.
class ScriptMade : public CEntity {
public:
    // Objects alive now; reaching 0 after a collection shows that Lua ran the destructors.
    static int live;
    static int shows;
    ScriptMade() { ++live; }
    ~ScriptMade() override { --live; }
    // Counts the call before passing it on, which shows whether a call from Lua reaches the C++
    // override or just the base method.
    void Show() override {
        ++shows;
        CEntity::Show();
    }
};
int ScriptMade::live = 0;
int ScriptMade::shows = 0;

// Runs once for each Lua state through the registration queue, since classes registered in one
// state are unknown to the next. CEntity has to be registered by then, because ScriptMade names it
// as its base.
bool RegisterTestClasses() {
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    luabind::module(L)[luabind::class_<ScriptMade, CEntity>("ScriptMade").def(luabind::constructor<>())];
    // The game module registers "Vector"; this program does not link it.
    if (luabind::type(luabind::globals(L)["Vector"]) == LUA_TNIL)
        luabind::module(
            L)[luabind::class_<hgeVector>("Vector").def_readonly("x", &hgeVector::x).def_readonly("y", &hgeVector::y)];
    return true;
}

class EntityBindingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        engine_ = new CEngine();
        engine_->m_pEntityManager = new EntityManager();
        // Queued once: every later Lua state gets the queue's registrations again.
        static const bool queued = Tessel::QueueLuaRegistration(&RegisterTestClasses);
        (void)queued;
        // The counters are static and would otherwise carry over from the test before.
        ScriptMade::live = 0;
        ScriptMade::shows = 0;
    }
    void TearDown() override {
        // The engine's order: the entities go, then the Lua state, then the rest.
        delete engine_->m_pEntityManager;
        // Cleared at once, so whatever runs during the rest of the teardown finds null and not a
        // deleted manager.
        engine_->m_pEntityManager = nullptr;
        ScriptTest::TearDown();
        delete engine_;
    }
    EntityManager& Manager() { return *engine_->m_pEntityManager; }
    CEntity* Entity(const char* global) { return luabind::object_cast<CEntity*>(luabind::globals(L())[global]); }
    // Two passes, because Lua keeps an object with a finalizer through the cycle that runs it and
    // frees its memory in a later one.
    void Collect() { Host().DoString("collectgarbage() collectgarbage()"); }

    CEngine* engine_ = nullptr;
};

TEST_F(EntityBindingTest, MethodsGiveTheComposedValuesOfTheTree) {
    // V turns its arguments into text one by one, as table.concat takes neither nil nor booleans.
    // The steps build on each other: every line starts from the tree as the lines before left it.
    Host().DoString(
        "root = CreateAutoRegisterEntity() root:SetName('root')\n"
        "root:SetXY(100, 50) root:SetScale(2) root:SetOpacity(0.5) root:SetZ(0.25) root:SetLayer(3)\n"
        "child = CreateAutoRegisterEntity() child:SetName('child') child:AttachTo(root)\n"
        "child:SetXY(10, 5) child:SetScaleX(1.5) child:SetOpacity(0.5) child:SetZ(0.125)\n"
        "function V(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end"
        " return table.concat(t, ' ') end\n"
        "composed = V(child:GetScrX(), child:GetScrY(), child:GetScrScaleX(), child:GetScrScaleY(),"
        " child:GetScrOpacity(), child:GetScrZ(), child:GetLayer(), child:GetScale())\n"
        "own = V(child:GetX(), child:GetY(), child:GetScaleX(), child:GetScaleY(), child:GetOpacity(),"
        " child:GetZ(), child:GetPos().x, child:GetPosition().y)\n"
        "tree = V(child:GetParent():GetName(), root:GetParent(), root:HasChilds(), child:HasChilds(),"
        " child:GetName())\n"
        "child:SetScrXY(0, 0) moved = V(child:GetX(), child:GetY())\n"
        "child:SetScrScaleX(8) child:SetScrZ(1) scr = V(child:GetScaleX(), child:GetZ())\n"
        "child:SetScrX(120) child:SetScrY(60) root:SetAngle(math.pi / 2)\n"
        "turned = V(math.floor(child:GetScrX() + 0.5), math.floor(child:GetScrY() + 0.5),"
        " math.abs(root:GetAngle() - math.pi / 2) < 1e-6)\n"
        "root:Hide() hidden = V(child:IsHidden(), child:IsVisible(), root:IsHidden())\n"
        "root:Show() shown = V(child:IsHidden(), child:IsVisible())\n"
        "root:Stop() stopped = V(child:IsPaused(), child:IsActive())\n"
        "root:Go() child:SetActive(false) going = V(child:IsPaused(), child:IsActive())\n"
        "child:SetVisible(false) invisible = V(child:IsVisible())\n"
        "child:Detach() detached = V(root:HasChilds(), child:GetParent(), child:GetScrX())");
    ASSERT_TRUE(console_.empty()) << console_[0];
    // Position is parent plus own offset times parent scale: 100 + 10 * 2 = 120 and 50 + 5 * 2 =
    // 60. Scales multiply (2 * 1.5 and 2 * 1), and so do opacities (0.5 * 0.5), while depths add
    // up (0.25 + 0.125). The layer 3 comes from the root; the child set none.
    EXPECT_EQ(Global("composed"), "120 60 3 2 0.25 0.375 3 1.5");
    EXPECT_EQ(Global("own"), "10 5 1.5 1 0.5 0.125 10 5");
    EXPECT_EQ(Global("tree"), "root nil true false child");
    // The screen setters solve for the own value: (0 - 100) / 2 = -50 and (0 - 50) / 2 = -25.
    EXPECT_EQ(Global("moved"), "-50 -25");
    // Likewise 8 / 2 = 4 for the scale and 1 - 0.25 = 0.75 for the depth.
    EXPECT_EQ(Global("scr"), "4 0.75");
    // The child is first put back at screen (120, 60), an offset of (20, 10) from the root. A
    // quarter turn makes that (-10, 20), so it lands on (90, 70). Rounding and the 1e-6 tolerance
    // absorb the floating-point error.
    EXPECT_EQ(Global("turned"), "90 70 true");
    EXPECT_EQ(Global("hidden"), "true false true");
    EXPECT_EQ(Global("shown"), "false true");
    EXPECT_EQ(Global("stopped"), "true false");
    // Go lifts the pause inherited from the root, but the child's own inactive flag still holds.
    EXPECT_EQ(Global("going"), "false false");
    EXPECT_EQ(Global("invisible"), "false");
    // Without a parent the own x of 10 is the screen x.
    EXPECT_EQ(Global("detached"), "false nil 10");

    // Lua and the program see the same objects.
    CEntity* root = Entity("root");
    CEntity* child = Entity("child");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "root");
    EXPECT_EQ(child->GetX(), 10.0f);
}

TEST_F(EntityBindingTest, FactoryEntitiesJoinTheManagerAndOutliveTheirLuaReferences) {
    Host().DoString(
        "local e = CreateAutoRegisterEntity() e:SetName('kept')\n"
        "gone = CreateAutoRegisterEntity() gone:SetName('gone')");
    const std::vector<CEntity*>& added = Manager().GetAddedThisFrame();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->GetName(), "kept");
    EXPECT_NE(dynamic_cast<Tessel::CAutoRegisterEntity*>(added[0]), nullptr);

    // The first entity was held by a local of a finished chunk, so this collection drops its last
    // Lua reference.
    Collect();
    Manager().Update(0.1f);
    // Never attached anywhere, no Lua reference left: still managed and updated.
    EXPECT_NE(Manager().FindEntity("kept"), nullptr);
    EXPECT_EQ(Manager().GetEntities().size(), 2u);

    // Destroy only marks; the manager deletes in its next pass, Lua's pointer is not used.
    Host().DoString("gone:Destroy() gone = nil");
    // Collecting between the mark and the manager's pass shows that Lua does not delete the entity
    // as well.
    Collect();
    Manager().Update(0.1f);
    EXPECT_EQ(Manager().FindEntity("gone"), nullptr);
    EXPECT_NE(Manager().FindEntity("kept"), nullptr);
    EXPECT_TRUE(console_.empty()) << console_[0];
}

TEST_F(EntityBindingTest, ScriptConstructedEntityAttachedDroppedAndCollectedLeavesNothingDangling) {
    Host().DoString(
        "parent = CreateAutoRegisterEntity() parent:SetName('parent')\n"
        "made = ScriptMade() made:SetName('made') made:AttachTo(parent) made:Show()\n"
        "orphanParent = ScriptMade()\n"
        "orphan = CreateAutoRegisterEntity() orphan:SetName('orphan') orphan:AttachTo(orphanParent)");
    ASSERT_TRUE(console_.empty()) << console_[0];
    // Only the two made by the script constructor count; the other two come from the factory.
    EXPECT_EQ(ScriptMade::live, 2);
    EXPECT_EQ(ScriptMade::shows, 1);  // the override ran
    Manager().Update(0.1f);
    CEntity* made = Entity("made");
    // Focus and render list now both point at the object, so its destruction has to clear more
    // than the tree link.
    Manager().SetFocusTo(made);
    Manager().AddToRenderList(made);
    ASSERT_EQ(Manager().GetFocused(), made);

    // Being attached to a parent does not keep a Lua-owned entity alive: dropping the global is
    // enough for the collector to destroy it.
    Host().DoString("made = nil orphanParent = nil");
    Collect();
    EXPECT_EQ(ScriptMade::live, 0);
    // Out of the tree and every list of the manager.
    EXPECT_EQ(Manager().GetFocused(), nullptr);
    const std::vector<CEntity*>& render = Manager().GetRenderList();
    // The object is gone by now; its address is only compared, not followed.
    EXPECT_EQ(std::find(render.begin(), render.end(), made), render.end());
    Host().DoString(
        "state = tostring(parent:HasChilds()) .. ' ' .. tostring(orphan:GetParent()) .. ' ' .."
        " orphan:GetScrX()");
    EXPECT_EQ(Global("state"), "false nil 0");
    // Two more passes would run into any pointer to the destroyed entities that was left behind.
    Manager().Update(0.1f);
    Manager().Update(0.1f);
    EXPECT_TRUE(console_.empty()) << console_[0];
}

TEST_F(EntityBindingTest, GetPositionOnlyForAutoRegisteringEntities) {
    // Owned by this stack frame, so Lua gets a pointer to it without becoming its owner.
    CEntity plain;
    plain.SetXY(3, 4);
    Host().SetGlobal("plain", &plain);
    Host().DoString("pos = plain:GetPos().x .. ',' .. plain:GetPos().y");
    EXPECT_EQ(Global("pos"), "3,4");
    ASSERT_TRUE(console_.empty()) << console_[0];
    Host().DoString("plain:GetPosition()");
    ASSERT_EQ(console_.size(), 1u);
    EXPECT_NE(console_[0].find("No matching overload"), std::string::npos) << console_[0];
    // The global has to go before the entity leaves its scope.
    Host().DoString("plain = nil");
}

TEST_F(EntityBindingTest, NoConstructorsForScripts) {
    Host().DoString("local e = CEntity()");
    Host().DoString("local e = CAutoRegisterEntity()");
    EXPECT_EQ(console_.size(), 2u);
    // Both constructor calls failed before an entity came into being, so nothing was added to the
    // manager.
    EXPECT_TRUE(Manager().GetAddedThisFrame().empty());
}
}  // namespace
