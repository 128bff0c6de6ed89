// The hint in the running application (headless, real renderer), set up as the play
// field does: a child of the field, hidden, at z 120, shown on a game object. The
// emitters' places, the turning, the run's end in the burst and "GetHintZ" are read
// back frame by frame; the circle of particles from the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "engine/Core/EntityManager.h"
#include "game_object_fixture.h"
#include "hgeparticle.h"
#include "kit/entities/particle_file_fixture.h"
#include "src/Screens/Level/Hint.h"

using qfapp::TempDir;
using qfapp::TestApp;
using qfscript::Emit;
using qfscript::RunScript;
using qfscript::ScriptApp;
using qfscript::ScriptRun;
using Tessel::CParticleSystemEntity;

namespace {

// The play field's part: a field at (100, 50) holding the object at (300, 200), so the
// object is at (400, 250) on the screen, and the hint.
struct Field {
    QuorFramework::CEntity* field = nullptr;
    Tessel::CGameObjectBase* target = nullptr;
    Hint* hint = nullptr;
};
Field g_field;

void MakeField(TestApp& app) {
    qfscene::InstallGameObjects(app);
    Field& f = g_field;
    f.field = new QuorFramework::CEntity();
    app.GetEntityManager()->AddEntity(f.field);
    f.field->SetXY(100.0f, 50.0f);
    f.target = new Tessel::CGameObjectBase("coin", nullptr, 300.0f, 200.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    f.target->AttachTo(f.field);
    f.hint = new Hint();
    f.hint->Hide();
    f.hint->AttachTo(f.field);
    f.hint->SetZ(120.0f);
}

std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return std::string(text) == "-0.0" ? "0.0" : text;
}

// "t=<remaining> at <screen x> <screen y> z=<z> | <x> <y> e=<emission> ..." with each
// emitter's place relative to the hint and its emission, and whether it is hidden,
// paused or still marked destroyed (the old ones until the manager deletes them).
std::string State() {
    const Hint* h = g_field.hint;
    std::string s = "t=" + Num(h->GetRemainingTime()) + " at " + Num(h->GetScrX()) + " " + Num(h->GetScrY()) +
                    " z=" + Num(h->GetZ()) + (h->IsHidden() ? " hidden" : "") + (h->IsPaused() ? " paused" : "") + " |";
    for (const CParticleSystemEntity* e : h->GetEmitters())
        s += " " + Num(e->GetX()) + " " + Num(e->GetY()) +
             " e=" + std::to_string(e->GetParticleSystem() ? e->GetParticleSystem()->info.nEmission : -1);
    return s;
}

int ManagedEmitters() {
    int n = 0;
    QuorFramework::EntityManager* m = qfscript::Manager();
    for (const auto* list : {&m->GetEntities(), &m->GetAddedThisFrame()})
        for (QuorFramework::CEntity* e : *list)
            if (dynamic_cast<CParticleSystemEntity*>(e)) ++n;
    return n;
}

class HintRun : public ::testing::Test {
protected:
    void SetUp() override {
        qfapp::WritePng(dir / "white.png", 16, 16, 0xFFFFFFFF);
        psi.emission = 8;
        psi.speedMin = psi.speedMax = 0.0f;
        WritePsi();
    }
    void WritePsi() { qfapp::WriteAll(dir / "data/ParticleSystem/HintNew.psi", qfparticles::PsiBytes(psi)); }

    // The field made after start-up; onFrame runs after each frame's entity pass.
    ScriptApp App(int frames, const std::string& dt, std::function<void(int)> onFrame) {
        ScriptApp app;
        app.frames = frames;
        app.dt = dt;
        app.resources =
            "Texture white\n{\n filename=white.png\n}\n"
            "Sprite HintNewParticle\n{\n texture=white\n rect=0,0,16,16\n hotspot=8,8\n"
            " blendmode=COLORMUL,ALPHABLEND\n}\n";
        app.setup = &MakeField;
        app.afterFrame = [onFrame](TestApp&, int frame) { onFrame(frame); };
        app.script = "function GetHintZ(target) return target:GetScrX() / 100 + 0.5 end\n";
        return app;
    }

    TempDir dir;
    qfparticles::PsiSettings psi;
};

TEST_F(HintRun, FourEmittersCircleTheObjectHalfATurnASecond) {
    ScriptApp app = App(6, "0.125", [](int frame) {
        if (frame == 1) {
            Emit("before " + State());
            g_field.hint->Show(g_field.target);
        }
        Emit(std::to_string(frame) + " " + State());
    });
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string ring = " | 60.0 0.0 e=8 0.0 60.0 e=8 -60.0 0.0 e=8 0.0 -60.0 e=8";
    const std::string quarter = " | 0.0 60.0 e=8 -60.0 0.0 e=8 0.0 -60.0 e=8 60.0 0.0 e=8";
    const std::vector<std::string> want = {
        "before t=0.0 at 100.0 50.0 z=120.0 hidden paused |",
        "1 t=4.0 at 400.0 250.0 z=4.5" + ring,  // on the object, z from "GetHintZ"(object)
        "2 t=3.9 at 400.0 250.0 z=4.5 | 55.4 23.0 e=8 -23.0 55.4 e=8 -55.4 -23.0 e=8 23.0 -55.4 e=8",
        "3 t=3.8 at 400.0 250.0 z=4.5 | 42.4 42.4 e=8 -42.4 42.4 e=8 -42.4 -42.4 e=8 42.4 -42.4 e=8",
        "4 t=3.6 at 400.0 250.0 z=4.5 | 23.0 55.4 e=8 -55.4 23.0 e=8 -23.0 -55.4 e=8 55.4 -23.0 e=8",
        "5 t=3.5 at 400.0 250.0 z=4.5" + quarter,  // 0.5 s: a quarter turn
        "6 t=3.4 at 400.0 250.0 z=4.5 | -23.0 55.4 e=8 -55.4 -23.0 e=8 23.0 -55.4 e=8 55.4 23.0 e=8",
    };
    EXPECT_EQ(run.lines, want);
}

TEST_F(HintRun, TheRunEndsInOneBurstOnTheFourthSecond) {
    ScriptApp app = App(7, "1.0", [](int frame) {
        if (frame == 1) g_field.hint->Show(g_field.target);
        std::string s = std::to_string(frame) + " t=" + Num(g_field.hint->GetRemainingTime());
        for (const CParticleSystemEntity* e : g_field.hint->GetEmitters()) {
            const hgeParticleSystemInfo& i = e->GetParticleSystem()->info;
            s += " [" + std::to_string(i.nEmission) + " " + Num(i.fLifetime) + " " + std::to_string(i.fSpread) + " " +
                 Num(i.fSpeedMin) + "-" + Num(i.fSpeedMax) + " " + Num(i.fParticleLifeMin) + "-" +
                 Num(i.fParticleLifeMax) + "]";
        }
        Emit(s);
    });
    psi.lifeMin = 3.0f;
    psi.lifeMax = 5.0f;
    psi.spread = 0.5f;
    psi.speedMin = 1.0f;
    psi.speedMax = 2.0f;
    WritePsi();
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = " [8 -1.0 0.500000 1.0-2.0 3.0-5.0]";
    const std::string burst = " [400 0.8 6.283185 20.0-30.0 1.0-2.0]";
    auto all = [](const std::string& one) { return one + one + one + one; };
    const std::vector<std::string> want = {
        "1 t=4.0" + all(file),   "2 t=3.0" + all(file),   "3 t=2.0" + all(file), "4 t=1.0" + all(file),
        "5 t=0.0" + all(burst),  // frames of 1 s: the fourth after Show
        "6 t=-1.0" + all(burst), "7 t=-2.0" + all(burst),
    };
    EXPECT_EQ(run.lines, want);
}

TEST_F(HintRun, AStoppedHintBurstsOnceAndNotAgainWhenItsTimeRunsOut) {
    // Frames of 0.25 s: Show at 1, a click's Stop at 3 and again at 4; the 4 s end at
    // frame 17. The burst's age starts once and runs on to its end; the run-out does not
    // fire it again.
    ScriptApp app = App(20, "0.25", [](int frame) {
        if (frame == 1) g_field.hint->Show(g_field.target);
        if (frame == 3 || frame == 4) g_field.hint->Stop();
        const CParticleSystemEntity* e = g_field.hint->GetEmitters()[0];
        char age[32];
        std::snprintf(age, sizeof age, "%.2f", e->GetParticleSystem()->GetAge());
        Emit(std::to_string(frame) + " t=" + Num(g_field.hint->GetRemainingTime()) +
             " e=" + std::to_string(e->GetParticleSystem()->info.nEmission) + " age=" + age);
    });
    psi.lifetime = 100.0f;  // a finite life, so the age counts
    WritePsi();
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The emitters join the manager at the end of frame 2's pass and start at frame 3
    // (age 0), just before the first Stop fires the burst (age 0 again).
    std::vector<std::string> want = {"1 t=4.0 e=8 age=-2.00",   "2 t=3.8 e=8 age=-2.00",   "3 t=0.0 e=400 age=0.00",
                                     "4 t=-0.2 e=400 age=0.25", "5 t=-0.5 e=400 age=0.50", "6 t=-0.8 e=400 age=0.75"};
    for (int frame = 7; frame <= 20; ++frame)
        want.push_back(std::to_string(frame) + " t=" + Num(-0.25f * float(frame - 3)) + " e=400 age=-2.00");
    EXPECT_EQ(run.lines, want);
}

TEST_F(HintRun, ASecondShowReplacesTheEmittersAndStartsAFreshRun) {
    std::vector<const CParticleSystemEntity*> first;
    ScriptApp app = App(5, "0.5", [&first](int frame) {
        if (frame == 1) {
            g_field.hint->Show(g_field.target);
            first.assign(g_field.hint->GetEmitters().begin(), g_field.hint->GetEmitters().end());
        }
        if (frame == 3) {
            g_field.target->SetXY(500.0f, 100.0f);
            g_field.hint->Show(g_field.target);
            std::string marked;
            for (const CParticleSystemEntity* e : first) marked += e->IsDestroyed() ? "d" : "-";
            Emit("old " + marked);
        }
        Emit(std::to_string(frame) + " " + State() + " managed=" + std::to_string(ManagedEmitters()));
    });
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 t=4.0 at 400.0 250.0 z=4.5 | 60.0 0.0 e=8 0.0 60.0 e=8 -60.0 0.0 e=8 0.0 -60.0 e=8 managed=4",
        "2 t=3.5 at 400.0 250.0 z=4.5 | 0.0 60.0 e=8 -60.0 0.0 e=8 0.0 -60.0 e=8 60.0 0.0 e=8 managed=4",
        "old dddd",
        "3 t=4.0 at 600.0 150.0 z=6.5 | 60.0 0.0 e=8 0.0 60.0 e=8 -60.0 0.0 e=8 0.0 -60.0 e=8 managed=8",
        // The old four are gone with the next deletion pass.
        "4 t=3.5 at 600.0 150.0 z=6.5 | 0.0 60.0 e=8 -60.0 0.0 e=8 0.0 -60.0 e=8 60.0 0.0 e=8 managed=4",
        "5 t=3.0 at 600.0 150.0 z=6.5 | -60.0 0.0 e=8 0.0 -60.0 e=8 60.0 0.0 e=8 0.0 60.0 e=8 managed=4",
    };
    EXPECT_EQ(run.lines, want);
}

TEST_F(HintRun, AFailingGetHintZGivesZZero) {
    const std::pair<std::string, std::string> cases[] = {
        {"function GetHintZ(target) error('no z for ' .. target:GetName()) end\n", "no z for coin"},
        {"GetHintZ = nil\n", "attempt to call a nil value"},
        {"function GetHintZ(target) return 'high' end\n", ""},  // not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ScriptApp app = App(1, "0.1", [](int frame) {
            g_field.hint->Show(g_field.target);
            Emit("z=" + Num(g_field.hint->GetZ()));
        });
        app.script = c.first;
        ScriptRun run = RunScript(dir, app);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), "z=0.0");
        bool reported = false;
        for (const std::string& line : run.lines)
            if (line.rfind("console: ", 0) == 0 && line.find(c.second) != std::string::npos) reported = true;
        EXPECT_EQ(reported, !c.second.empty());
    }
}

TEST_F(HintRun, ParticlesGatherOnTheCircleAroundTheObject) {
    // Standing particles, many a second, frames short enough for the circle to barely turn.
    psi.emission = 400;
    WritePsi();
    ScriptApp app = App(12, "0.002", [](int frame) {
        if (frame == 1) g_field.hint->Show(g_field.target);
    });
    app.shots = {12};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.pictures.count(12), 1u);
    // Lit where the four emitters stand, dark at the object itself and between them.
    for (auto xy :
         {std::make_pair(460, 250), std::make_pair(400, 310), std::make_pair(340, 250), std::make_pair(400, 190)})
        EXPECT_EQ(run.Pixel(12, xy.first, xy.second), 0xFFFFFFFFu) << xy.first << "," << xy.second;
    for (auto xy : {std::make_pair(400, 250), std::make_pair(445, 205), std::make_pair(355, 295)})
        EXPECT_EQ(run.Pixel(12, xy.first, xy.second) & 0xFFFFFF, 0u) << xy.first << "," << xy.second;
}

// Lit pixels farther than r from the object, per quadrant (right-down, left-down, left-up,
// right-up).
std::vector<int> LitBeyond(const ScriptRun& run, int frame, int r) {
    std::vector<int> quadrants(4, 0);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const int dx = x - 400, dy = y - 250;
            if (dx * dx + dy * dy <= r * r || (run.Pixel(frame, x, y) & 0xFFFFFF) == 0) continue;
            ++quadrants[dx >= 0 ? (dy >= 0 ? 0 : 3) : (dy >= 0 ? 1 : 2)];
        }
    return quadrants;
}

TEST_F(HintRun, TheBurstThrowsParticlesOutInEveryDirection) {
    // Standing particles keep to the circle of 60 px (a 16 px dot and a little jitter
    // reach about 70 px); the burst's particles fly 20 to 30 px a second.
    psi.emission = 100;
    WritePsi();
    ScriptApp app = App(40, "0.05", [](int frame) {
        if (frame == 1) g_field.hint->Show(g_field.target);
        if (frame == 12) g_field.hint->Stop();
    });
    app.shots = {12, 40};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.pictures.size(), 2u);
    EXPECT_EQ(LitBeyond(run, 12, 75), std::vector<int>(4, 0));
    const std::vector<int> after = LitBeyond(run, 40, 75);
    for (int q = 0; q < 4; ++q) EXPECT_GT(after[size_t(q)], 20) << "quadrant " << q;
}

}  // namespace
