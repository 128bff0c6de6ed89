// The kit's keyframe effector: the start delay, the life window, PlayAt, who owns an
// effector made by each script constructor, and attaching by name.
#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"
#include "engine/Core/CountBase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "game_object_fixture.h"

using namespace qfscene;
using qfapp::TempDir;
using qfapp::ReadAll;
using qfapp::WriteAll;
using qfapp::WritePng;
using qfscript::RunScript;
using qfscript::ScriptRun;

namespace {
int LiveEntities() { return QuorFramework::CCountBase::GetLiveCount(); }

class AnimationEffectorScene : public ::testing::Test {
protected:
    TempDir dir;
};

// Frame n's values are read after frame n's entity pass; what the script makes joins the
// manager at the end of frame 1's pass, so frame 2 holds the first update.
TEST_F(AnimationEffectorScene, DelayLifeWindowAndPlayAtByFrame) {
    ScriptApp app = SceneApp(27);
    app.script = R"(
        delayed = CreateAutoRegisterEntity()
        local e = CreateAnimationEffector()
        e:AttachTo(delayed) e:SetKey(1, 0, 0) e:SetKey(1, 1, 8) e:PlayAt(0.375)

        windowed = CreateAutoRegisterEntity()
        local w = CreateAnimationEffector()
        w:AttachTo(windowed) w:SetLifeTime(1, 2) w:SetAnimationTime(3) w:Play()

        backward = CreateAutoRegisterEntity()
        local b = CreateAnimationEffector()
        b:AttachTo(backward) b:SetKey(1, 0, 0) b:SetKey(1, 1, 8) b:SetMode(1) b:PlayAt(0.25)
        atStart = backward:GetX()

        rows = { x = {}, shown = {}, back = {} }
        function OnFrame(n)
            table.insert(rows.x, delayed:GetX())
            table.insert(rows.shown, windowed:IsVisible() and 1 or 0)
            table.insert(rows.back, backward:GetX())
        end
        function Report()
            return 'x ' .. table.concat(rows.x, ' ') .. '\nshown ' .. table.concat(rows.shown, ' ') ..
                   '\nback ' .. atStart .. ' | ' .. table.concat(rows.back, ' ') .. '\n'
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Delay 0.375 at dt 0.125: frames 2 and 3 count it down, frame 4 runs the full dt.
    // Frame 10 reaches time 0.875, frame 11 the end (1.0), and x stays there.
    ASSERT_EQ(run.lines.size(), 3u) << run.lines[0];
    EXPECT_EQ(run.lines[0], "x 0 0 0 1 2 3 4 5 6 7 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8");
    // Window [1, 2]: times 0.125 (frame 2) ... 1.0 at frame 9 and 2.0 at frame 17 are
    // shown, both ends included; the entity stays visible until the first update.
    EXPECT_EQ(run.lines[1], "shown 1 0 0 0 0 0 0 0 1 1 1 1 1 1 1 1 1 0 0 0 0 0 0 0 0 0 0");
    // Backward: PlayAt goes to the finish at once, then waits 0.25 s and runs back.
    EXPECT_EQ(run.lines[2], "back 8 | 8 8 7 6 5 4 3 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(AnimationEffectorScene, ScriptConstructorsOwnershipAndAttachingByName) {
    ScriptApp app = SceneApp(4);
    app.setup = [](TestApp& a) {
        InstallGameObjects(a);
        luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("LiveEntities", &LiveEntities)];
    };
    app.script = R"(
        root = CreateAutoRegisterEntity() root:SetName('root')
        kid = CreateAutoRegisterEntity() kid:SetName('kid') kid:AttachTo(root)
        base = LiveEntities()

        -- Belongs to the script: collected, it is deleted.
        local owned = AnimationEffector() owned:AttachTo(kid)
        afterOwned = LiveEntities()
        owned = nil collectgarbage() collectgarbage()
        ownedCollected = LiveEntities()

        -- Belongs to the entity manager, also when the script made it.
        local auto = AutoRegAnimationEffector()
        auto:AttachTo(root) auto:SetKey(1, 0, 0) auto:SetKey(1, 0.25, 40) auto:Play()
        auto = nil collectgarbage() collectgarbage()
        autoCollected = LiveEntities()

        -- Kept in a global until shut-down: the manager deletes it, Lua only points at it.
        kept = AutoRegAnimationEffector() kept:AttachTo(kid)
        -- Script-owned and still referenced at shut-down, attached to a managed entity.
        keptOwned = AnimationEffector() keptOwned:AttachTo(kid)

        function OnFrame(n)
            if n == 1 then
                local named = CreateAnimationEffector()
                named:AttachTo('root.kid') named:SetKey(2, 0, 5) named:SetToStart()
                CreateAnimationEffector():AttachTo('root.nobody')
            end
            if n == 3 then root:DestroyEffectors() afterDestroy = LiveEntities() end
            if n == 4 then afterDeletion = LiveEntities() end
        end
        function Report()
            return string.format('%d %d %d %d | root x %g kid y %g | %d %d\n', base, afterOwned - base,
                ownedCollected - base, autoCollected - base, root:GetX(), kid:GetY(),
                afterDestroy - base, afterDeletion - base)
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One more while owned, none once collected; the auto-registering one stays alive
    // after its collection, plays (root reached 40 in two updates) and goes only when
    // destroyed: still counted in the frame of DestroyEffectors, deleted in the next pass.
    // "kept" and "keptOwned" stay till the end.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"2 1 0 1 | root x 40 kid y 5 | 5 4"}));
    const std::string warning = CHtmlLog::LevelPrefix("blue", "Warning:") + "Attaching to a NULL object";
    EXPECT_NE(run.html.find(warning), std::string::npos);
    EXPECT_EQ(run.html.find(warning), run.html.rfind(warning));  // only the missing name
}

// ---------------------------------------------------------------- in the test process

class EffectorUnit : public ::testing::Test {
protected:
    void SetUp() override {
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir / "Log.html");
        ASSERT_TRUE(CHtmlLog::Instance().Open());
        engine_.m_pEntityManager = new QuorFramework::EntityManager();
        ASSERT_EQ(QuorFramework::CEngine::Instance(), &engine_);
    }
    void TearDown() override {
        delete engine_.m_pEntityManager;
        engine_.m_pEntityManager = nullptr;
        CHtmlLog::Instance().Reset();
    }
    TempDir dir;
    QuorFramework::CEngine engine_;
};

TEST_F(EffectorUnit, LifeTimeLengthensTheDurationOnly) {
    Tessel::CAnimationEffectorEx e;
    e.SetAnimationTime(2.0f);
    e.SetLifeTime(1.0f, 3.0f);
    EXPECT_EQ(e.GetAnimationTime(), 3.0f);
    e.SetLifeTime(0.5f, 1.0f);
    EXPECT_EQ(e.GetAnimationTime(), 3.0f);
    EXPECT_EQ(e.GetLifeStart(), 0.5f);
    EXPECT_EQ(e.GetLifeEnd(), 1.0f);
}

TEST_F(EffectorUnit, ALifeWindowWithoutATargetDoesNothing) {
    Tessel::CAnimationEffectorEx e;
    e.SetLifeTime(0.0f, 1.0f);
    e.SetToStart();
    e.SetToFinish();
    e.PlayAt(0.0f);
    e.Update(0.5f);
    EXPECT_EQ(e.GetParent(), nullptr);
    EXPECT_TRUE(e.IsPaused());  // PlayAt without a target does not start it
}

TEST_F(EffectorUnit, AttachingToAMissingNameLeavesNoParent) {
    auto* e = new Tessel::CAutoRegisterAnimationEffector();
    EXPECT_EQ(engine_.m_pEntityManager->GetAddedThisFrame().back(), e);
    e->AttachToNamed("nobody");
    EXPECT_EQ(e->GetParent(), nullptr);
    EXPECT_NE(ReadAll(dir / "Log.html").find(CHtmlLog::LevelPrefix("blue", "Warning:") + "Attaching to a NULL object"),
              std::string::npos);
}

// A composition element switches its own visibility rule while it updates its effector.
class Element : public QuorFramework::CEntity, public Tessel::CLifeWindowTarget {
public:
    void SetVisible(bool visible) override { calls.push_back(visible); }
    std::vector<bool> calls;
};

TEST_F(EffectorUnit, WhileACompositionUpdatesTheElementSwitchesItself) {
    Element element;
    Tessel::CAnimationEffectorEx e;
    e.AttachTo(&element);
    e.SetLifeTime(0.25f, 0.5f);
    e.SetAnimationTime(1.0f);
    e.Play();
    Tessel::g_compositionUpdating = true;
    e.Update(0.125f);
    e.Update(0.125f);
    Tessel::g_compositionUpdating = false;
    EXPECT_EQ(element.calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(element.IsVisible());  // the entity's own flag is left alone
    e.Update(0.5f);                    // 0.75: outside, the entity's rule
    EXPECT_FALSE(element.IsVisible());
    EXPECT_EQ(element.calls.size(), 2u);
}
}  // namespace
