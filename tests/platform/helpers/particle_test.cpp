// Particle systems: the file record, emission over time, lifetimes, stopping, motion,
// and drawing with and without opacity.
#include <algorithm>
#include <cmath>

#include "helpers_fixture.h"
#include "hgeparticle.h"

namespace restest {
namespace {

using Particles = ResTest;

const float kPi = 3.14159265f;

// The fields get different values, so a field read from its neighbour's place in the record would
// show.
TEST_F(Particles, TheFileIsReadFieldByField) {
    hgeParticleSystemInfo want = hgeParticleSystemInfo();
    want.nEmission = 123;
    want.fLifetime = -1.0f;
    want.fParticleLifeMin = 0.5f;
    want.fParticleLifeMax = 1.5f;
    want.fDirection = 0.25f;
    want.fSpread = 0.75f;
    want.bRelative = true;
    // The loop adds 1 before it stores, so the first field gets 2, the eighth 9 and the last of
    // the 24 gets 25. The checks further down rely on this order.
    float v = 1.0f;
    for (float* f : {&want.fSpeedMin,
                     &want.fSpeedMax,
                     &want.fGravityMin,
                     &want.fGravityMax,
                     &want.fRadialAccelMin,
                     &want.fRadialAccelMax,
                     &want.fTangentialAccelMin,
                     &want.fTangentialAccelMax,
                     &want.fSizeStart,
                     &want.fSizeEnd,
                     &want.fSizeVar,
                     &want.fSpinStart,
                     &want.fSpinEnd,
                     &want.fSpinVar,
                     &want.colColorStart.r,
                     &want.colColorStart.g,
                     &want.colColorStart.b,
                     &want.colColorStart.a,
                     &want.colColorEnd.r,
                     &want.colColorEnd.g,
                     &want.colColorEnd.b,
                     &want.colColorEnd.a,
                     &want.fColorVar,
                     &want.fAlphaVar})
        *f = (v += 1.0f);
    const std::string file = MakeParticleFile(want);
    ASSERT_EQ(file.size(), 128u);

    hgeParticleSystemInfo got = hgeParticleSystemInfo();
    ASSERT_TRUE(hgeParticleSystem::ReadInfo(file.data(), file.size(), &got));
    // Exact comparison is right even for the floats: the values are whole numbers or binary
    // fractions and go through no arithmetic.
    EXPECT_EQ(got.nEmission, 123);
    EXPECT_EQ(got.fLifetime, -1.0f);
    EXPECT_EQ(got.fParticleLifeMin, 0.5f);
    EXPECT_EQ(got.fParticleLifeMax, 1.5f);
    EXPECT_EQ(got.fDirection, 0.25f);
    EXPECT_EQ(got.fSpread, 0.75f);
    EXPECT_TRUE(got.bRelative);  // one byte; the padding after it is ignored
    EXPECT_EQ(got.fSpeedMin, 2.0f);
    EXPECT_EQ(got.fTangentialAccelMax, 9.0f);
    EXPECT_EQ(got.fSizeStart, 10.0f);
    EXPECT_EQ(got.fSpinVar, 15.0f);
    EXPECT_EQ(got.colColorStart.r, 16.0f);
    EXPECT_EQ(got.colColorStart.a, 19.0f);
    EXPECT_EQ(got.colColorEnd.r, 20.0f);
    EXPECT_EQ(got.colColorEnd.a, 23.0f);
    EXPECT_EQ(got.fColorVar, 24.0f);
    EXPECT_EQ(got.fAlphaVar, 25.0f);

    // A short record is refused and leaves the settings alone.
    hgeParticleSystemInfo untouched = hgeParticleSystemInfo();
    untouched.nEmission = 7;
    // One byte less than the full record of 128.
    EXPECT_FALSE(hgeParticleSystem::ReadInfo(file.data(), 127, &untouched));
    EXPECT_EQ(untouched.nEmission, 7);
}

// The first name is never written and the second holds only 100 of the 128 bytes. Both must leave
// a system that can be fired, updated and drawn without effect.
TEST_F(Particles, AMissingOrShortFileEmitsNothingAndIsLogged) {
    Write("data/ParticleSystem/short.psi", MakeParticleFile(StillInfo(100, -1, 5)).substr(0, 100));
    for (const char* name : {"data/ParticleSystem/none.psi", "data/ParticleSystem/short.psi"}) {
        SCOPED_TRACE(name);
        hgeParticleSystem ps(name, nullptr);
        EXPECT_FALSE(ps.IsLoaded());
        ps.Fire();
        // One second at the 100 per second of the cut file would give 100 particles, so a count of
        // 0 shows that its rate was not taken over.
        for (int i = 0; i < 10; ++i) ps.Update(0.1f);
        EXPECT_EQ(ps.GetParticlesAlive(), 0);
        ps.Render();  // no sprite: nothing to draw, nothing dereferenced
        EXPECT_TRUE(Logged(std::string("Particle system file ") + name));
    }
}

// The name asked for differs from the written one in case and uses backslashes, and the file must
// still be found.
TEST_F(Particles, AFileInTheGameFolderLoadsWhateverItsCaseAndSeparators) {
    Write("data/ParticleSystem/Spark.psi", MakeParticleFile(StillInfo(16, 1.0f, 10.0f)));
    hgeParticleSystem ps("DATA\\particlesystem\\spark.PSI", nullptr);
    EXPECT_TRUE(ps.IsLoaded());
    EXPECT_EQ(ps.info.nEmission, 16);
    EXPECT_EQ(ps.info.sprite, nullptr);
}

TEST_F(Particles, EmissionFollowsTheRateAndTheSystemLifetime) {
    struct Row {
        const char* name;
        int emission;
        float lifetime;
        std::vector<int> alive;  // after each update of 1/8 s
    } rows[] = {
        // 2 a step; the eighth update reaches the 1 s lifetime and emits nothing more.
        {"16 per second for 1 s", 16, 1.0f, {2, 4, 6, 8, 10, 12, 14, 14, 14, 14}},
        // 1.5 a step: the half particle is carried to the next update.
        {"12 per second for 1 s", 12, 1.0f, {1, 3, 4, 6, 7, 9, 10, 10, 10, 10}},
        {"12 per second, endless", 12, -1.0f, {1, 3, 4, 6, 7, 9, 10, 12, 13, 15}},
        {"5 per second for 0.5 s", 5, 0.5f, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"no emission", 0, -1.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative emission", -50, -1.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"at most 500 alive", 100000, -1.0f, {500, 500, 500, 500, 500, 500, 500, 500, 500, 500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Particles live 100 s and a row runs for 1.25 s, so none die and the count shows emission
        // alone.
        hgeParticleSystemInfo info = StillInfo(row.emission, row.lifetime, 100.0f);
        hgeParticleSystem ps(&info);
        ps.Fire();
        // An age of -1 marks an endless system, while one with a lifetime counts up from 0.
        EXPECT_EQ(ps.GetAge(), row.lifetime == -1.0f ? -1.0f : 0.0f);
        std::vector<int> alive;
        for (size_t i = 0; i < row.alive.size(); ++i) {
            // 1/8 is exact in binary, so eight steps add up to exactly 1 s. With steps of 0.1 s,
            // rounding could move the end of emission to another update.
            ps.Update(0.125f);
            alive.push_back(ps.GetParticlesAlive());
        }
        EXPECT_EQ(alive, row.alive);
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLife) {
    hge_->Random_Seed(777);
    hgeParticleSystemInfo info = StillInfo(16, -1.0f, 0.25f);
    hgeParticleSystem ps(&info);
    ps.Fire();
    std::vector<int> alive;
    // At 16 per second each step brings 2. From the third update on, 2 die as 2 are born, so the
    // count stays at 4.
    for (int i = 0; i < 6; ++i) {
        ps.Update(0.125f);
        alive.push_back(ps.GetParticlesAlive());
    }
    // Each particle lives two steps: born, one step older, gone at the second.
    EXPECT_EQ(alive, (std::vector<int>{2, 4, 4, 4, 4, 4}));

    // A system that was never fired emits nothing.
    hgeParticleSystem idle(&info);
    // Once fired, the system would have emitted 16 particles in this second.
    idle.Update(1.0f);
    EXPECT_EQ(idle.GetParticlesAlive(), 0);
}

// At 80 per second a step of 1/8 s brings 10 particles, so a second batch would show as 20.
TEST_F(Particles, StopKeepsOrKillsTheLiveParticles) {
    hgeParticleSystemInfo info = StillInfo(80, -1.0f, 100.0f);
    hgeParticleSystem ps(&info);
    ps.Fire();
    ps.Update(0.125f);
    ASSERT_EQ(ps.GetParticlesAlive(), 10);
    ps.Stop();
    // -2 marks a stopped system and is distinct from the -1 of an endless one.
    EXPECT_EQ(ps.GetAge(), -2.0f);
    ps.Update(0.125f);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);  // no new ones, the old ones live on
    ps.Stop(true);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
    ps.Update(0.125f);
    EXPECT_EQ(ps.GetParticlesAlive(), 0);
    // Firing again must bring a stopped system back, and exactly 10 shows that none of the killed
    // particles return.
    ps.Fire();
    ps.Update(0.125f);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);
}

TEST_F(Particles, AMovingSystemSpreadsItsNewParticlesAlongThePath) {
    hgeParticleSystemInfo info = StillInfo(800, -1.0f, 100.0f);
    hgeParticleSystem ps(&info);
    ps.FireAt(100, 50);
    ps.Update(0.125f);  // 100 particles around (100, 50)
    ps.MoveTo(1100, 50);
    ps.Update(0.125f);  // 100 more between (100, 50) and (1100, 50)
    ASSERT_EQ(ps.GetParticlesAlive(), 200);
    const hgeParticle* p = ps.GetParticles();
    int buckets[10] = {0};
    for (int i = 0; i < 100; ++i) {
        // Particles are not born exactly on the emitter; the tolerance of 2 leaves room for their
        // scatter.
        EXPECT_NEAR(p[i].vecLocation.x, 100.0f, 2.0f);
        EXPECT_NEAR(p[i].vecLocation.y, 50.0f, 2.0f);
    }
    // None have died, so the first batch still holds places 0 to 99 and the new one follows it.
    for (int i = 100; i < 200; ++i) {
        float x = p[i].vecLocation.x;
        // The ends of the path, 100 and 1100, widened by the same scatter of 2.
        ASSERT_GE(x, 98.0f);
        ASSERT_LE(x, 1102.0f);
        EXPECT_NEAR(p[i].vecLocation.y, 50.0f, 2.0f);
        // Stretches are 100 wide: x = 345 gives 2.45 and so stretch 2. The clamp is needed at the
        // ends, where x = 1101 would otherwise give stretch 10, past the array.
        buckets[std::min(9, std::max(0, int((x - 100.0f) / 100.0f)))]++;
    }
    for (int b = 0; b < 10; ++b) EXPECT_GT(buckets[b], 0) << "no particle in stretch " << b;

    // Moving the particles with the system shifts the live ones and spreads nothing.
    ps.MoveTo(1200, 150, true);
    // The move from (1100, 50) to (1200, 150) shifts every live particle by (100, 100), so the
    // first goes from about (100, 50) to (200, 150).
    EXPECT_NEAR(ps.GetParticles()[0].vecLocation.x, 200.0f, 2.0f);
    EXPECT_NEAR(ps.GetParticles()[0].vecLocation.y, 150.0f, 2.0f);
    ps.Update(0.125f);
    // The new ones sit at the emitter and not between 1100 and 1200, because a move with the
    // particles leaves no path to fill.
    for (int i = 200; i < ps.GetParticlesAlive(); ++i) EXPECT_NEAR(ps.GetParticles()[i].vecLocation.x, 1200.0f, 2.0f);
}

TEST_F(Particles, DirectionSpeedAndGravityMoveTheParticles) {
    struct Row {
        float direction;
        float vx, vy;  // unit velocity at birth; 0 is up on the screen
    } rows[] = {{0.0f, 0, -1}, {kPi / 2, 1, 0}, {kPi, 0, 1}, {-kPi / 2, -1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.direction);
        hgeParticleSystemInfo info = StillInfo(8, -1.0f, 100.0f);
        info.fDirection = row.direction;
        // Equal limits take the chance out of the speed. At 8 per second one step of 1/8 s gives
        // exactly one particle.
        info.fSpeedMin = info.fSpeedMax = 100.0f;
        hgeParticleSystem ps(&info);
        ps.Fire();
        ps.Update(0.125f);
        ASSERT_EQ(ps.GetParticlesAlive(), 1);
        const hgeParticle& p = ps.GetParticles()[0];
        EXPECT_NEAR(p.vecVelocity.x, 100.0f * row.vx, 1e-3f);
        EXPECT_NEAR(p.vecVelocity.y, 100.0f * row.vy, 1e-3f);
        // A copy is needed, since p refers to the system's own particle and the next update moves
        // it. Measuring from here also cancels the scatter at birth.
        hgeVector born = p.vecLocation;
        ps.Update(0.125f);
        // 100 units per second for 1/8 s is 12.5.
        EXPECT_NEAR(ps.GetParticles()[0].vecLocation.x - born.x, 12.5f * row.vx, 1e-3f);
        EXPECT_NEAR(ps.GetParticles()[0].vecLocation.y - born.y, 12.5f * row.vy, 1e-3f);
    }

    hgeParticleSystemInfo info = StillInfo(8, -1.0f, 100.0f);
    info.fGravityMin = info.fGravityMax = 80.0f;
    hgeParticleSystem ps(&info);
    ps.Fire();
    ps.Update(0.125f);
    ps.Update(0.125f);
    // 80 * 0.125 = 10 for one step, not 20 for two: the update in which a particle is born doesn't
    // accelerate it. Positive y is down the screen.
    EXPECT_NEAR(ps.GetParticles()[0].vecVelocity.y, 10.0f, 1e-4f);
}

TEST_F(Particles, RadialAndTangentialAccelerationActAboutTheEmitter) {
    struct Row {
        const char* name;
        float radial, tangential;
        float vx, vy;  // velocity after one step, the emitter far to the left
    } rows[] = {
        {"radial pushes outward", 160.0f, 0.0f, 20.0f, 0.0f},
        {"negative radial pulls inward", -160.0f, 0.0f, -20.0f, 0.0f},
        {"tangential is a quarter turn of outward", 0.0f, 160.0f, 0.0f, 20.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hgeParticleSystemInfo info = StillInfo(8, -1.0f, 100.0f);
        info.fRadialAccelMin = info.fRadialAccelMax = row.radial;
        info.fTangentialAccelMin = info.fTangentialAccelMax = row.tangential;
        hgeParticleSystem ps(&info);
        ps.Fire();
        ps.Update(0.125f);  // one particle, still, near (0, 0)
        // Stopped first, so that the long move below brings no further particles.
        ps.Stop();
        // From this far to the left, outward is almost exactly +x for a particle near the origin.
        // A scatter of 2 in 1000 turns a velocity of 20 by about 0.04, within the tolerance of
        // 0.1. One step at 160 gives 160 * 0.125 = 20.
        ps.MoveTo(-1000.0f, 0.0f);
        ps.Update(0.125f);
        const hgeParticle& p = ps.GetParticles()[0];
        EXPECT_NEAR(p.vecVelocity.x, row.vx, 0.1f);
        EXPECT_NEAR(p.vecVelocity.y, row.vy, 0.1f);
    }
}

// Halfway through a life of 1 s each value must lie midway: size between 1 and 3 is 2, spin
// between 0 and 4 is 2, and red falling from 1 to 0 is 0.5.
TEST_F(Particles, SizeSpinAndColourGoFromStartToEnd) {
    hgeParticleSystemInfo info = StillInfo(8, -1.0f, 1.0f);
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 3.0f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 4.0f;
    info.colColorStart = hgeColorRGB(1.0f, 0.0f, 0.0f, 1.0f);
    info.colColorEnd = hgeColorRGB(0.0f, 0.0f, 1.0f, 0.0f);
    hgeParticleSystem ps(&info);
    ps.Fire();
    ps.Update(0.125f);
    ps.Stop();
    // The birth update doesn't age the particle, so these four steps alone make up the 0.5 s.
    for (int i = 0; i < 4; ++i) ps.Update(0.125f);  // half its life
    const hgeParticle& p = ps.GetParticles()[0];
    EXPECT_NEAR(p.fSize, 2.0f, 1e-4f);
    EXPECT_NEAR(p.fSpin, 2.0f, 1e-4f);
    EXPECT_NEAR(p.colColor.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colColor.b, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colColor.a, 0.5f, 1e-4f);

    // With variance, start values spread between start and a share of the way to the end.
    info.fSizeVar = 0.5f;
    info.nEmission = 800;
    hgeParticleSystem var(&info);
    var.Fire();
    var.Update(0.125f);
    // The starting values lie outside the possible sizes, so the first particle replaces both.
    float lo = 10, hi = 0;
    for (int i = 0; i < var.GetParticlesAlive(); ++i) {
        lo = std::min(lo, var.GetParticles()[i].fSize);
        hi = std::max(hi, var.GetParticles()[i].fSize);
    }
    EXPECT_GE(lo, 1.0f);
    // Half of the way from 1 to 3 is 1, so start sizes end at 1 + 1 = 2.
    EXPECT_LE(hi, 2.0f);
    // Without the variance all 100 sizes would be equal and this difference 0.
    EXPECT_GT(hi - lo, 0.5f);
}

// The move comes between firing and the first update, so the particle is born while the emitter
// travels to the right. Without the flag, direction 0 would give a velocity of (0, -10).
TEST_F(Particles, TheRelativeFlagTurnsTheDirectionWithTheMotion) {
    hgeParticleSystemInfo info = StillInfo(8, -1.0f, 100.0f);
    info.fDirection = 0.0f;
    info.fSpeedMin = info.fSpeedMax = 10.0f;
    info.bRelative = true;
    hgeParticleSystem ps(&info);
    ps.FireAt(0, 0);
    ps.MoveTo(100, 0);
    ps.Update(0.125f);
    ASSERT_EQ(ps.GetParticlesAlive(), 1);
    // Direction 0 of a moving emitter points back along its path.
    EXPECT_NEAR(ps.GetParticles()[0].vecVelocity.x, -10.0f, 1e-3f);
    EXPECT_NEAR(ps.GetParticles()[0].vecVelocity.y, 0.0f, 1e-3f);
}

// The copy takes over the live particles and goes on emitting, 2 a step, while the count of the
// original stays at 2. Assignment carries the later state back.
TEST_F(Particles, ACopyRunsOnItsOwn) {
    hgeParticleSystemInfo info = StillInfo(16, -1.0f, 100.0f);
    hgeParticleSystem a(&info);
    a.Fire();
    a.Update(0.125f);
    hgeParticleSystem b(a);
    EXPECT_EQ(b.GetParticlesAlive(), 2);
    b.Update(0.125f);
    EXPECT_EQ(b.GetParticlesAlive(), 4);
    EXPECT_EQ(a.GetParticlesAlive(), 2);
    a = b;
    EXPECT_EQ(a.GetParticlesAlive(), 4);
}

// ------------------------------------------------------------------------ drawing

// One still particle, of the settings' colour, at (x, y) drawn 16 x 16.
struct OneParticle {
    OneParticle(hgeSprite* spr, hgeColorRGB colour, float x, float y) {
        hgeParticleSystemInfo info = StillInfo(8, -1.0f, 100.0f);
        // Equal start and end colours keep the colour constant, so the particle's age doesn't
        // affect the pixels.
        info.colColorStart = info.colColorEnd = colour;
        info.sprite = spr;
        ps = std::make_unique<hgeParticleSystem>(&info);
        ps->FireAt(x, y);
        ps->Update(0.125f);
        // Stopped, so later updates would add no second particle.
        ps->Stop();
    }
    std::unique_ptr<hgeParticleSystem> ps;
};

TEST_F(Particles, OpacityScalesTheParticlesAlpha) {
    Start();
    HTEXTURE white = Solid(0xFFFFFFFF, 16, 16);
    hgeSprite spr(white, 0, 0, 16, 16);
    spr.SetHotSpot(8, 8);
    // One corner differs from the rest, so a draw that put a single colour back on all four would
    // be caught.
    spr.SetColor(0x12345678, 1);  // corners of their own, restored after each draw
    OneParticle one(&spr, hgeColorRGB(1, 1, 1, 1), 300, 300);
    ASSERT_EQ(one.ps->GetParticlesAlive(), 1);
    // The place is read from the particle because the scatter at birth moves it off (300, 300).
    hgeVector at = one.ps->GetParticles()[0].vecLocation;
    const int x = int(at.x), y = int(at.y);

    struct Row {
        float opacity;
        DWORD pixel;  // over black
    } rows[] = {{1.0f, 0xFFFFFFFF}, {0.5f, 0xFF7F7F7F}, {0.0f, 0xFF000000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.opacity);
        Begin(0xFF000000);
        one.ps->RenderWithOpacity(row.opacity);
        // The picture must be finished and read before At can look at its pixels.
        EndAndRead();
        // White at half alpha over black gives 0x7F in each colour channel.
        EXPECT_EQ(At(x, y), row.pixel);
        EXPECT_EQ(spr.GetColor(0), 0xFFFFFFFFu);
        EXPECT_EQ(spr.GetColor(1), 0x12345678u);
        EXPECT_EQ(spr.GetColor(3), 0xFFFFFFFFu);
    }
    // The plain render draws as opacity 1.
    Begin(0xFF000000);
    one.ps->Render();
    EndAndRead();
    EXPECT_EQ(At(x, y), 0xFFFFFFFFu);
    // The hot spot (8, 8) centres the 16 x 16 sprite, so it reaches 8 to each side and 12 is
    // outside.
    EXPECT_EQ(At(x + 12, y), 0xFF000000u);
    hge_->Texture_Free(white);
}

// A negative red in the start colour is a switch, not a colour: the sprite's own colour is drawn
// and the particle's other channels are left out. Opacity still applies.
TEST_F(Particles, AStartRedBelowZeroKeepsTheSpritesColour) {
    Start();
    HTEXTURE white = Solid(0xFFFFFFFF, 16, 16);
    hgeSprite spr(white, 0, 0, 16, 16);
    spr.SetHotSpot(8, 8);
    spr.SetColor(0xFF00FF00);
    // The 0.2 in green and blue would show in the pixel if the particle's colour were used.
    OneParticle keep(&spr, hgeColorRGB(-1.0f, 0.2f, 0.2f, 1.0f), 200, 200);
    // Placed 400 away, so the two sprites can't overlap.
    OneParticle own(&spr, hgeColorRGB(1.0f, 0.0f, 0.0f, 1.0f), 600, 200);
    hgeVector k = keep.ps->GetParticles()[0].vecLocation;
    hgeVector o = own.ps->GetParticles()[0].vecLocation;

    Begin(0xFF000000);
    keep.ps->RenderWithOpacity(1.0f);
    own.ps->RenderWithOpacity(1.0f);
    EndAndRead();
    EXPECT_EQ(At(int(k.x), int(k.y)), 0xFF00FF00u);  // the sprite's green
    EXPECT_EQ(At(int(o.x), int(o.y)), 0xFFFF0000u);  // the particle's red
    // Drawing the red particle must not leave its colour on the sprite that both systems share.
    EXPECT_EQ(spr.GetColor(), 0xFF00FF00u);

    Begin(0xFF000000);
    keep.ps->RenderWithOpacity(0.5f);  // the sprite's colour at half alpha
    EndAndRead();
    EXPECT_EQ(At(int(k.x), int(k.y)), 0xFF007F00u);
    EXPECT_EQ(spr.GetColor(), 0xFF00FF00u);
    hge_->Texture_Free(white);
}

// Scale applies to both position and size, and the transposition is added afterwards unscaled: a
// particle at 100 lands at 100 * 2 + 50 = 250, not at (100 + 50) * 2 = 300.
TEST_F(Particles, ScaleAndTranspositionPlaceTheParticles) {
    Start();
    HTEXTURE white = Solid(0xFFFFFFFF, 4, 4);
    hgeSprite spr(white, 0, 0, 4, 4);
    spr.SetHotSpot(2, 2);
    OneParticle one(&spr, hgeColorRGB(1, 1, 1, 1), 100, 100);
    hgeVector at = one.ps->GetParticles()[0].vecLocation;
    one.ps->SetScale(2.0f);
    one.ps->Transpose(50, 10);
    Begin(0xFF000000);
    one.ps->Render();
    EndAndRead();
    // At (x*2+50, y*2+10), drawn 8 x 8.
    int cx = int(at.x * 2 + 50), cy = int(at.y * 2 + 10);
    EXPECT_EQ(At(cx, cy), 0xFFFFFFFFu);
    // The sprite reaches 4 from its centre at scale 2 but only 2 unscaled, so 3 is covered only if
    // the size is scaled as well, and 6 is outside.
    EXPECT_EQ(At(cx + 3, cy + 3), 0xFFFFFFFFu);
    EXPECT_EQ(At(cx + 6, cy), 0xFF000000u);
    // Nothing may be drawn at the unscaled place.
    EXPECT_EQ(At(int(at.x), int(at.y)), 0xFF000000u);
    hge_->Texture_Free(white);
}

}  // namespace
}  // namespace restest
