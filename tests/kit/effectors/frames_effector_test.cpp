// The frames effector on game objects: the mode table as frame sequences, single keys,
// keys with equal frames, keys outside the animation, and what Play answers.
#include "Tessel/AppKit/Effectors/FramesEffector.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "game_object_fixture.h"

using namespace qfscene;
using qfapp::TempDir;
using qfapp::WriteAll;
using qfapp::WritePng;
using qfscript::RunScript;
using qfscript::ScriptRun;

namespace {

// Each object shows a nine-frame animation driven by one effector; the script records
// every object's frame after each frame's entity pass from frame 2 on (the first
// update of the effectors, which joined during frame 1). dt is 0.125.
const char* const kSceneLib = R"(
    drives = {}
    function Drive(name, mode, keys)
        local anim = CreateAnimationByTextureName('strip.png')
        anim:SetFrames(9)
        local obj = NewGameObject(name, anim, 0, 0, 0, 0, 1, 1)
        local fx = CreateFramesEffector()
        fx:SetMode(mode)
        for _, k in ipairs(keys) do fx:SetKey(k[1], k[2]) end
        fx:AttachToGameObject(obj)
        local started = fx:Play()
        table.insert(drives, { name = name, obj = obj, fx = fx, frames = {}, started = started })
        return fx
    end
    function OnFrame(n)
        if n < 2 then return end
        for _, d in ipairs(drives) do table.insert(d.frames, d.obj:GetAnimation():GetFrame()) end
    end
    function Report()
        local out = {}
        for _, d in ipairs(drives) do
            table.insert(out, d.name .. ' ' .. tostring(d.started) .. ': ' .. table.concat(d.frames, ' '))
        end
        return table.concat(out, '\n') .. '\n' .. (extra or '')
    end
)";

class FramesEffectorScene : public ::testing::Test {
protected:
    void SetUp() override { WritePng(dir / "strip.png", 72, 8, 0xFFFFFFFF); }
    TempDir dir;
};

TEST_F(FramesEffectorScene, ModeTableAsFrameSequences) {
    ScriptApp app = SceneApp(29);  // 28 updates
    app.script = std::string(kSceneLib) + R"(
        for _, mode in ipairs({0, 1, 4, 5, 8, 9, 12, 13, 2}) do
            Drive('mode' .. mode, mode, {{0, 0}, {1, 8}})
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Keys (0 -> 0) and (1 -> 8): one frame every 0.125 s. Starting at the first key
    // reaches it at once; starting at the last key (bit 0) waits the time between the
    // last two keys there first.
    const std::vector<std::string> want = {
        // stop at the last key
        "mode0 true: 0 1 2 3 4 5 6 7 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8",
        // from the end, stop at the first key
        "mode1 true: 8 8 8 8 8 8 8 8 8 7 6 5 4 3 2 1 0 0 0 0 0 0 0 0 0 0 0 0",
        // restart at the last key
        "mode4 true: 0 1 2 3 4 5 6 7 8 0 1 2 3 4 5 6 7 8 0 1 2 3 4 5 6 7 8 0",
        // from the end, restart at the first key
        "mode5 true: 8 8 8 8 8 8 8 8 8 7 6 5 4 3 2 1 0 8 8 8 8 8 8 8 8 8 7 6",
        // turn back at the last key, stop at the first
        "mode8 true: 0 1 2 3 4 5 6 7 8 7 6 5 4 3 2 1 0 0 0 0 0 0 0 0 0 0 0 0",
        // from the end, turn back at the first key, stop at the last
        "mode9 true: 8 8 8 8 8 8 8 8 8 7 6 5 4 3 2 1 0 1 2 3 4 5 6 7 8 8 8 8",
        // ping-pong
        "mode12 true: 0 1 2 3 4 5 6 7 8 7 6 5 4 3 2 1 0 1 2 3 4 5 6 7 8 7 6 5",
        "mode13 true: 8 8 8 8 8 8 8 8 8 7 6 5 4 3 2 1 0 1 2 3 4 5 6 7 8 7 6 5",
        // any other value: its bit 0 picks the start, it stops at the end it reaches
        "mode2 true: 0 1 2 3 4 5 6 7 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8",
    };
    EXPECT_EQ(run.lines, want);
}

TEST_F(FramesEffectorScene, SingleKeysEqualFramesAndKeysOutsideTheAnimation) {
    ScriptApp app = SceneApp(11);  // 10 updates
    app.script = std::string(kSceneLib) + R"(
        -- One key is both ends: every mode stops on reaching it.
        Drive('single0', 0, {{0.5, 4}})
        Drive('single4', 4, {{0.5, 4}})
        Drive('single13', 13, {{0.5, 4}})
        -- The first key at time 0 with another frame goes there at once; between two
        -- keys of one frame the frame stays for the time between them.
        Drive('equal', 0, {{0, 3}, {0.5, 3}, {0.875, 6}})
        -- Frames beyond the animation count as its last and first frame (the first key,
        -- at time 0, would otherwise be approached for ever within one update).
        Drive('outside', 0, {{0, 20}, {0.5, -3}})
        -- A later key at an existing time replaces the earlier one.
        Drive('replaced', 0, {{0, 0}, {0.5, 8}, {0.5, 2}})

        local lone = CreateFramesEffector()
        lone:SetKey(0, 1)
        local noKeys = Drive('nokeys', 0, {})
        local stopped = drives[1].fx
        extra = 'lone ' .. tostring(lone:Play()) .. '\n'
        lone:AttachToGameObject(nil)
        function OnFrame(n)
            if n < 2 then return end
            for _, d in ipairs(drives) do table.insert(d.frames, d.obj:GetAnimation():GetFrame()) end
            if n == 11 then extra = extra .. 'replay ' .. tostring(stopped:Play()) .. ' ' ..
                drives[1].obj:GetAnimation():GetFrame() .. '\n' end
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "single0 true: 0 1 2 3 4 4 4 4 4 4",
        "single4 true: 0 1 2 3 4 4 4 4 4 4",
        "single13 true: 8 7 6 5 4 4 4 4 4 4",
        "equal true: 3 3 3 3 3 4 5 6 6 6",
        "outside true: 8 6 4 2 0 0 0 0 0 0",
        "replaced true: 0 0 1 1 2 2 2 2 2 2",
        "nokeys false: 0 0 0 0 0 0 0 0 0 0",
        "lone false",
        // Stopped at its end, it still plays: true, and nothing changes.
        "replay true 4",
    };
    EXPECT_EQ(run.lines, want);
    const std::string warning = CHtmlLog::LevelPrefix("blue", "Warning:") + "Attaching to a NULL object";
    EXPECT_NE(run.html.find(warning), std::string::npos);
}

// ---------------------------------------------------------------- in the test process

TEST(FramesEffectorUnit, AnEffectorOffItsObjectDrivesNothing) {
    QuorFramework::CEngine engine;
    engine.m_pEntityManager = new QuorFramework::EntityManager();
    {
        auto* anim = new Tessel::CAnimation(Tessel::CAnimation::TextureHandle(), 9, 0.0f, 0, 0, 8, 8);
        auto* object = new Tessel::CGameObjectBase("o", anim, 0, 0, 0, 0, 1, 1);
        auto* fx = Tessel::CreateFramesEffector();
        fx->SetKey(0.0f, 0);
        fx->SetKey(1.0f, 8);
        fx->AttachToGameObject(object);
        ASSERT_TRUE(fx->Play());
        EXPECT_EQ(fx->GetTarget(), &object->GetAnimation());
        fx->Detach();
        // The object goes; the effector lives on without it.
        object->Destroy();
        engine.m_pEntityManager->Update(0.125f);
        engine.m_pEntityManager->Update(0.125f);
        EXPECT_EQ(fx->GetTarget(), nullptr);
        fx->Update(0.5f);
        EXPECT_TRUE(fx->IsPlaying());
    }
    delete engine.m_pEntityManager;
    engine.m_pEntityManager = nullptr;
}
}  // namespace
