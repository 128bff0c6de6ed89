// The particle-system entity: emission from the frame after its first update, the
// direction turned by the screen angle, the system placed at screen position times
// screen scale, frozen while hidden, drawn with the screen opacity when asked, and
// safe without a file, a sprite or a system.
#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "engine/Core/CountBase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "game_object_fixture.h"
#include "hgeparticle.h"
#include "hgeresource.h"
#include "particle_file_fixture.h"
#include "picture.h"

using namespace qfscene;
using qfapp::TempDir;
using qfapp::WriteAll;
using qfapp::WritePng;
using qfscript::RunScript;
using qfscript::ScriptRun;
using Tessel::CParticleSystemEntity;

namespace {
// What scripts cannot read of a system here (its script class is the game module's).
int Alive(const CParticleSystemEntity* e) {
    return e && e->GetParticleSystem() ? e->GetParticleSystem()->GetParticlesAlive() : -1;
}
std::string Position(const CParticleSystemEntity* e) {
    float x = 0.0f, y = 0.0f;
    e->GetParticleSystem()->GetPosition(&x, &y);
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", x, y);
    return text;
}
float Age(const CParticleSystemEntity* e) { return e->GetParticleSystem()->GetAge(); }
float Direction(const CParticleSystemEntity* e) { return e->GetParticleSystem()->info.fDirection; }
// The first particle's velocity, rounded to whole pixels per second.
std::string Velocity(const CParticleSystemEntity* e) {
    const hgeParticleSystem* ps = e->GetParticleSystem();
    if (!ps || ps->GetParticlesAlive() == 0) return "none";
    const hgeVector& v = ps->GetParticles()[0].vecVelocity;
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %.0f", v.x + 0.0f, v.y + 0.0f);
    return std::string(text) == "-0 -100" ? "0 -100" : text;
}
int LiveEntities() { return QuorFramework::CCountBase::GetLiveCount(); }

void RegisterProbes(TestApp& app) {
    using luabind::def;
    InstallGameObjects(app);
    luabind::module(
        Tessel::CScriptManager::GetLuaState())[def("Alive", &Alive), def("Position", &Position), def("Age", &Age),
                                               def("Direction", &Direction), def("Velocity", &Velocity),
                                               def("LiveEntities", &LiveEntities)];
}

class ParticleScene : public ::testing::Test {
protected:
    void SetUp() override { WritePng(dir / "white.png", 16, 16, 0xFFFFFFFF); }
    ScriptApp ParticleApp(int frames) {
        ScriptApp app = SceneApp(frames);
        app.resources = qfparticles::DotResources();
        app.setup = &RegisterProbes;
        return app;
    }
    void WritePsi(const std::string& name, const qfparticles::PsiSettings& s) {
        WriteAll(dir / name, qfparticles::PsiBytes(s));
    }
    TempDir dir;
};

TEST_F(ParticleScene, EmissionAngleScaleAndHiding) {
    ScriptApp app = ParticleApp(8);
    qfparticles::PsiSettings moving;
    moving.speedMin = moving.speedMax = 100.0f;
    moving.lifetime = 100.0f;  // a finite life, so the age counts the updates
    WritePsi("moving.psi", moving);
    app.script = R"(
        rows = {}
        local function Row(t) table.insert(rows, t) end

        fresh = CreateParticleSystemEntity('moving.psi', 'dot')
        fresh:SetXY(100, 100)
        held = CreateParticleSystemEntity('moving.psi', 'dot')
        held:SetGeneration(false)

        local turned = CreateAutoRegisterEntity() turned:SetAngle(math.pi / 2)
        follows = CreateParticleSystemEntity('moving.psi', 'dot') follows:AttachTo(turned)
        follows:AffectedByEntityAngle(true)
        ignores = CreateParticleSystemEntity('moving.psi', 'dot') ignores:AttachTo(turned)

        local scaled = CreateAutoRegisterEntity() scaled:SetXY(50, 25) scaled:SetScale(2)
        placed = CreateParticleSystemEntity('moving.psi', 'dot') placed:AttachTo(scaled) placed:SetXY(25, 12.5)

        hidden = CreateParticleSystemEntity('moving.psi', 'dot')

        local alive, ages = {}, {}
        function OnFrame(n)
            table.insert(alive, Alive(fresh) .. '/' .. Alive(held))
            table.insert(ages, Age(hidden))
            if n == 3 then hidden:Hide() end
            if n == 5 then hidden:Show() held:SetGeneration(true) end
            if n == 3 then
                Row('velocity ' .. Velocity(follows) .. ' | ' .. Velocity(ignores) .. ' direction ' .. Direction(follows))
                Row('placed ' .. Position(placed))
            end
        end
        function Report()
            Row('alive ' .. table.concat(alive, ' '))
            Row('age ' .. table.concat(ages, ' '))
            return table.concat(rows, '\n') .. '\n'
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        // Direction 0 sends particles up; a parent turned a quarter sends them right,
        // and the file's direction is kept.
        "velocity 100 0 | 0 -100 direction 0",
        // Screen position (100, 50) times screen scale 2.
        "placed 200 100",
        // Frame 2 only starts emission, frame 3 emits one particle (8 per second). Held
        // back, it emits from the update after SetGeneration(true) in frame 5.
        "alive 0/0 0/0 1/0 2/0 3/0 4/1 5/2 6/3",
        // Hidden after frame 3 and shown after frame 5: frames 4 and 5 do not advance it.
        "age -2 0 0.125 0.125 0.125 0.25 0.375 0.5",
    };
    EXPECT_EQ(run.lines, want);
}

TEST_F(ParticleScene, OpacityScaledDrawing) {
    ScriptApp app = ParticleApp(4);
    app.shots = {4};
    qfparticles::PsiSettings one;  // one particle, standing still
    one.lifetime = 0.2f;
    WritePsi("one.psi", one);
    app.script = R"(
        local half = CreateAutoRegisterEntity() half:SetOpacity(0.5)
        local faded = CreateParticleSystemEntity('one.psi', 'dot') faded:AttachTo(half) faded:SetXY(200, 300)
        faded:AffectedByOpacity(true)
        local plain = CreateParticleSystemEntity('one.psi', 'dot') plain:AttachTo(half) plain:SetXY(400, 300)
        local transparent = CreateAutoRegisterEntity() transparent:SetOpacity(0)
        local none = CreateParticleSystemEntity('one.psi', 'dot') none:AttachTo(transparent) none:SetXY(600, 300)
        none:AffectedByOpacity(true)
        function Report() return Alive(faded) .. ' ' .. Alive(plain) .. ' ' .. Alive(none) .. '\n' end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"1 1 1"}));
    ASSERT_EQ(run.pictures.count(4), 1u);
    // White at alpha 1 x 0.5 (127 after truncation) over black; the normal render knows
    // no opacity; a screen opacity of 0 draws nothing.
    EXPECT_TRUE(qfsupport::Near(run.Pixel(4, 200, 300), 0xFF7F7F7F, 2));
    EXPECT_TRUE(qfsupport::Near(run.Pixel(4, 400, 300), 0xFFFFFFFF, 2));
    EXPECT_TRUE(qfsupport::Near(run.Pixel(4, 600, 300), 0xFF000000, 0));
}

// The entity holds its sprite of the resource script: purging every group (the sprite's
// with it) leaves the particles drawn.
TEST_F(ParticleScene, KeepsItsSpriteThroughAPurge) {
    ScriptApp app = ParticleApp(5);
    app.shots = {5};
    // A red picture: the sprite without its texture would draw white.
    WritePng(dir / "white.png", 16, 16, 0xFFFF0000);
    qfparticles::PsiSettings one;  // one particle, standing still
    one.lifetime = 0.2f;
    WritePsi("one.psi", one);
    app.script = R"(
        local dots = CreateParticleSystemEntity('one.psi', 'dot') dots:SetXY(200, 300)
        function Report() return Alive(dots) .. '\n' end
    )";
    app.afterFrame = [](TestApp& a, int frame) {
        if (frame == 3) a.GetResourceManager()->Purge(0);
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"1"}));
    EXPECT_TRUE(qfsupport::Near(run.Pixel(5, 200, 300), 0xFFFF0000, 2));
}

TEST_F(ParticleScene, MissingFileSpriteOrSystem) {
    ScriptApp app = ParticleApp(4);
    WritePsi("dots.psi", qfparticles::PsiSettings());
    app.script = R"(
        noFile = CreateParticleSystemEntity('missing.psi', 'dot')
        noSprite = CreateParticleSystemEntity('dots.psi', 'nosuchsprite')
        before = LiveEntities()
        local made = CParticleSystemEntity()
        made:SetGeneration(true) made:AffectedByOpacity(true) made:AffectedByEntityAngle(true)
        whileMade = LiveEntities() - before
        made = nil collectgarbage() collectgarbage()
        collected = before - LiveEntities()
        kept = CParticleSystemEntity()  -- still the script's at shut-down
        function Report()
            return Alive(noFile) .. ' ' .. Alive(noSprite) .. ' ' .. whileMade .. ' ' .. collected .. '\n'
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // No file: a system that emits nothing. No sprite: it emits, draws nothing.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"0 2 1 0"}));
    EXPECT_NE(run.html.find(CHtmlLog::LevelPrefix("blue", "Warning:") +
                            "CParticleSystemEntity: the particle system \"missing.psi\" could not be read; it emits "
                            "nothing."),
              std::string::npos);
}

TEST(ParticleEntityUnit, WithoutASystemUpdateAndRenderDoNothing) {
    QuorFramework::CEngine engine;
    engine.m_pEntityManager = new QuorFramework::EntityManager();
    {
        CParticleSystemEntity e;
        e.Update(0.1f);
        e.Update(0.1f);
        e.Render();
        EXPECT_FALSE(e.IsStarted());
        e.SetGeneration(false);
        EXPECT_TRUE(e.IsStarted());
        e.Update(0.1f);
        e.Render();
        EXPECT_EQ(e.GetParticleSystem(), nullptr);
    }
    delete engine.m_pEntityManager;
    engine.m_pEntityManager = nullptr;
}
}  // namespace
