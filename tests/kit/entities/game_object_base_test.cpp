// The game-object base: what an object is when made (opacity from its colour, playing
// from its speed), how it draws (angle in radians, parent opacity, clipping), the
// pixel-exact IsIntersect, and its attached particle system.
#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "engine/Core/CountBase.h"
#include "game_object_fixture.h"
#include "particle_file_fixture.h"
#include "picture.h"

using namespace qfscene;
using qfapp::TempDir;
using qfapp::WriteAll;
using qfapp::WritePng;
using qfscript::RunScript;
using qfscript::ScriptRun;

namespace {
// Colours are 0xAARRGGBB. Black is also what the probes expect where nothing was drawn.
const uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Each test gets its own folder with these pictures, adds what else it needs, and hands the folder
// to RunScript. The script's Report text comes back as run.lines, one entry per line, and that is
// what the tests compare.
class GameObjectScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The even sizes matter to the probes: a 16 x 16 picture centred on 100 covers pixels 92
        // to 107, and the bar covers 32 x 8 until it is turned.
        WritePng(dir / "red.png", 16, 16, kRed);
        WritePng(dir / "green.png", 16, 16, kGreen);
        WritePng(dir / "bar.png", 32, 8, kRed);
    }
    TempDir dir;
};

// Builds one scene of objects set well apart, then checks it in two ways: the Report line for the
// state the script can read, and single pixels of a screenshot for what was really drawn.
TEST_F(GameObjectScene, CreationStateAngleOpacityAndClipping) {
    ScriptApp app = SceneApp(3);
    // Frame 3 is the last of the three, so the picture shows the same moment as the Report line.
    app.shots = {3};
    app.script = R"(
        local function Pic(name) return CreateAnimationByTextureName(name) end
        shown = NewGameObject('shown', Pic('red.png'), 100, 100, 0, 0, 1, 1)
        local clearPic = Pic('red.png') clearPic:SetColor('0x00FFFFFF')
        clear = NewGameObject('clear', clearPic, 150, 100, 0, 0, 1, 1)
        -- Radians: a quarter turn stands the 32 x 8 bar up.
        bar = NewGameObject('bar', Pic('bar.png'), 300, 100, 0, math.pi / 2, 1, 1)
        -- Only the right half of the square lies in the clip rectangle.
        clipped = NewGameObject('clipped', Pic('green.png'), 500, 100, 0, 0, 1, 1)
        clipped:SetClippingRect(500, 0, 100, 768)
        -- Draws nothing, yet applies and resets its clip: the object above it is whole.
        unseen = NewGameObject('unseen', Pic('green.png'), 700, 100, 1, 0, 1, 1)
        unseen:SetOpacity(0) unseen:SetClippingRect(0, 0, 1, 1)
        above = NewGameObject('above', Pic('red.png'), 700, 100, 2, 0, 1, 1)
        -- Own opacity 1 under a parent at 0.5.
        local parent = CreateAutoRegisterEntity() parent:SetOpacity(0.5)
        faded = NewGameObject('faded', Pic('red.png'), 100, 300, 0, 0, 1, 1) faded:AttachTo(parent)
        -- Scaled: 16 x 16 at scale (2, 0.5) covers 32 x 8.
        wide = NewGameObject('wide', Pic('green.png'), 300, 300, 0, 0, 2, 0.5)

        local moving = Pic('red.png') moving:SetFrames(4) moving:SetSpeed(8)
        playing = NewGameObject('playing', moving, 900, 600, 0, 0, 1, 1)
        still = NewGameObject('still', Pic('red.png'), 950, 600, 0, 0, 1, 1)
        function Report()
            return string.format('opacity %g %g | playing %s %s frame %d | angle %g scale %g %g\n',
                shown:GetOpacity(), clear:GetOpacity(), tostring(playing:GetAnimation():IsPlaying()),
                tostring(still:GetAnimation():IsPlaying()), playing:GetAnimation():GetFrame(),
                bar:GetAngle(), wide:GetScaleX(), wide:GetScaleY())
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Frame 1 joins; frames 2 and 3 update: the first update after Play does not advance.
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"opacity 1 0 | playing true false frame 1 | angle 1.5708 scale 2 0.5"}));
    // The probes below read picture 3, so the test stops here if it was not taken.
    ASSERT_EQ(run.pictures.count(3), 1u);

    // Each probe sits on or just beyond an edge, so a shift of one pixel shows. The turned bar at
    // (300, 100) covers x 296 to 303 and y 84 to 115. The clipped square would cover x 492 to 507,
    // but its clip starts at 500. The scaled one at (300, 300) covers x 284 to 315 and y 296 to
    // 303. Half opacity over black turns red 255 into 127, which is 0x7F.
    struct Probe {
        int x, y;
        uint32_t want;
        const char* what;
    } probes[] = {
        {92, 92, kRed, "shown, top left"},
        {107, 107, kRed, "shown, bottom right"},
        {108, 100, kBlack, "shown ends"},
        {150, 100, kBlack, "alpha 0 colour: nothing"},
        {300, 85, kRed, "bar stands up"},
        {300, 114, kRed, "bar stands up, bottom"},
        {288, 100, kBlack, "bar is not lying"},
        {296, 100, kRed, "bar's left edge"},
        {295, 100, kBlack, "bar is 8 wide"},
        {500, 100, kGreen, "clip's left edge"},
        {507, 100, kGreen, "right half"},
        {499, 100, kBlack, "left half clipped"},
        {692, 92, kRed, "above is whole"},
        {707, 107, kRed, "above is whole"},
        {100, 300, 0xFF7F0000, "half the parent's opacity"},
        {284, 296, kGreen, "wide, left end"},
        {315, 303, kGreen, "wide, right end"},
        {300, 295, kBlack, "wide is 8 high"},
        {316, 300, kBlack, "wide is 32 wide"},
    };
    // The tolerance of 2 lets the blended colour round either way; the text names the probe that
    // failed.
    for (const Probe& p : probes) EXPECT_TRUE(qfsupport::Near(run.Pixel(3, p.x, p.y), p.want, 2)) << p.what;
}

// The script takes held before the swap and reads only held afterwards. SetAnimation must
// therefore change the contents of the existing animation: if it put another object in its place,
// held would still report nine frames.
TEST_F(GameObjectScene, SetAnimationKeepsTheObjectScriptsAndEffectorsHold) {
    ScriptApp app = SceneApp(9);
    // Room for nine frames of 8 x 8. One colour will do, since this test reads frame numbers and
    // no pixels.
    WritePng(dir / "strip.png", 72, 8, kRed);
    // The frames list starts at frame 2 and so has eight entries, while steps has nine. In frame 4
    // the swap comes before the reading, which is why the third entry is 0 and not 2. The effector
    // then moves on through 1 and 2 to 3, the last frame of four, and stays there although its
    // last key asks for 8. The manual object has no effector, so it wraps from 3 to 0.
    app.script = R"(
        local function Strip(frames)
            local a = CreateAnimationByTextureName('strip.png') a:SetFrames(frames) return a
        end
        obj = NewGameObject('driven', Strip(9), 100, 100, 0, 0, 1, 1)
        source = NewGameObject('source', Strip(4), 300, 100, 0, 0, 1, 1)
        held = obj:GetAnimation()
        local fx = CreateFramesEffector()
        fx:SetKey(0, 0) fx:SetKey(1, 8) fx:AttachToGameObject(obj) fx:Play()
        -- Paused, so only the script's calls update it.
        manual = NewGameObject('manual', Strip(4), 500, 100, 0, 0, 1, 1)
        manual:GetAnimation():SetSpeed(8) manual:GetAnimation():Play() manual:Stop()
        local frames, steps = {}, {}
        function OnFrame(n)
            if n == 4 then obj:SetAnimation(source:GetAnimation()) end
            if n >= 2 then table.insert(frames, held:GetFrame()) end
            manual:Update(0.125)
            table.insert(steps, manual:GetAnimation():GetFrame())
        end
        function Report()
            return obj:GetName() .. ' frames ' .. held:GetFrames() .. ': ' .. table.concat(frames, ' ') ..
                   '\nmanual ' .. table.concat(steps, ' ') .. '\n'
        end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        // Frames 0 1 (2, replaced in frame 4 by the four-frame copy at its frame 0),
        // which the effector still drives, its last key now the animation's last frame.
        "driven frames 4: 0 1 0 1 2 3 3 3",
        // The first update after Play does not advance; then one frame per 1/8 s.
        "manual 0 1 2 3 0 1 2 3 0",
    };
    EXPECT_EQ(run.lines, want);
}

// Every case asks in both orders and records both answers, so a result that depends on which
// object comes first shows up as an unequal pair. The threshold cases show that a pixel counts
// only when its alpha is strictly above the threshold: opaque pixels (255) hit at 254 and miss at
// 255.
TEST_F(GameObjectScene, IsIntersectTable) {
    // One frame is enough, because the cases are all worked out while the script body runs; Report
    // only joins the rows.
    ScriptApp app = SceneApp(1);
    // Centred on 100 the square covers 95 to 104. One at 109 starts at 104 and shares that column,
    // while one at 110 starts at 105 and shares none.
    WritePng(dir / "square.png", 10, 10, kRed);
    // Alpha 200 lies between the two thresholds tried: 199 gives a hit, 200 does not.
    WritePng(dir / "veil.png", 10, 10, 0xC8FF0000);  // alpha 200
    // Two 10 x 10 halves side by side. The objects stand 5 pixels apart and overlap, so both
    // rectangles of the one texture are needed for a single answer.
    WritePng(dir / "atlas.png", 20, 10, kRed);
    // Turned at (300, 300) the bar covers y 285 to 314 and meets the square at 318, which starts
    // at 313. Lying flat it covers only y 298 to 301 and misses it.
    WritePng(dir / "thin.png", 30, 4, kRed);
    app.script = R"(
        local n = 0
        local function Obj(tex, x, y, angle, rect)
            n = n + 1
            local pic = CreateAnimationByTextureName(tex)
            if rect then pic:SetTextureRect(rect[1], rect[2], rect[3], rect[4]) pic:SetHotSpot(5, 5) end
            return NewGameObject('o' .. n, pic, x, y, 0, angle or 0, 1, 1)
        end
        local rows = {}
        local function Case(name, a, b, threshold)
            table.insert(rows, name .. ' ' .. tostring(IsIntersect(a, b, threshold)) .. ' ' ..
                tostring(IsIntersect(b, a, threshold)))
        end
        -- 10 x 10, hot spot in the middle: at 109 the last column of one meets the
        -- first of the other; at 110 they touch without overlapping.
        local a = Obj('square.png', 100, 100)
        Case('one-column', a, Obj('square.png', 109, 100), 0)
        Case('apart', a, Obj('square.png', 110, 100), 0)
        Case('one-row', a, Obj('square.png', 100, 109), 0)
        Case('far', a, Obj('square.png', 600, 600), 0)
        Case('threshold-254', a, Obj('square.png', 105, 105), 254)
        Case('threshold-255', a, Obj('square.png', 105, 105), 255)
        local v1, v2 = Obj('veil.png', 300, 100), Obj('veil.png', 305, 100)
        Case('veil-199', v1, v2, 199)
        Case('veil-200', v1, v2, 200)
        -- Two pictures cut from one texture.
        Case('atlas', Obj('atlas.png', 100, 200, 0, {0, 0, 10, 10}), Obj('atlas.png', 105, 200, 0, {10, 0, 10, 10}), 0)
        -- The 30 x 4 bar reaches 15 pixels from its centre once turned a quarter.
        local sq = Obj('square.png', 300, 318)
        Case('turned', Obj('thin.png', 300, 300, math.pi / 2), sq, 0)
        Case('lying', Obj('thin.png', 300, 300, 0), sq, 0)
        -- A picture rectangle beyond its texture cannot be locked: no hit, no read.
        Case('unlockable', a, Obj('square.png', 100, 100, 0, {5, 0, 10, 10}), 0)
        function Report() return table.concat(rows, '\n') .. '\n' end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "one-column true true",    "apart false false",         "one-row true true",  "far false false",
        "threshold-254 true true", "threshold-255 false false", "veil-199 true true", "veil-200 false false",
        "atlas true true",         "turned true true",          "lying false false",  "unlockable false false",
    };
    EXPECT_EQ(run.lines, want);
}

// Covers where an attached system is placed, which one the object reports after a second is added,
// and what happens when either side is destroyed. Positions and names are read through the script;
// deletions are seen as a drop in the live entity count.
TEST_F(GameObjectScene, AttachedParticleSystems) {
    ScriptApp app = SceneApp(5);
    WritePng(dir / "white.png", 16, 16, 0xFFFFFFFF);
    WriteAll(dir / "dots.psi", qfparticles::PsiBytes(qfparticles::PsiSettings()));
    app.resources = qfparticles::DotResources();
    // Runs the usual installation and then adds a global Lua function for the live count. The plus
    // sign turns the lambda into an ordinary function pointer, whose signature luabind can deduce.
    app.setup = [](TestApp& a) {
        InstallGameObjects(a);
        luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def(
            "LiveEntities", +[] { return QuorFramework::CCountBase::GetLiveCount(); })];
    };
    // Rows appear in the order they are added: one while the script loads, two in frame 2, three
    // in frame 4. The count is taken just before the reset and the destruction, and compared two
    // frames later because destroyed entities are deleted in a later pass. The system destroyed
    // during loading must be gone before the first count, or the difference would be 4.
    app.script = R"(
        local rows = {}
        local function Row(text) table.insert(rows, text) end
        local screen = CreateAutoRegisterEntity() screen:SetName('screen')
        local function Obj(name, x, y, z)
            local o = NewGameObject(name, CreateAnimationByTextureName('white.png'), x, y, z, 0, 1, 1)
            o:AttachTo(screen)
            return o
        end

        -- Without spread the system stays where it was put: beside the object, at 0, 0.
        plain = Obj('plain', 200, 200, 5)
        plain:ResetParticleSystem()  -- none attached: nothing
        plain:AddParticleSystem('dots.psi', 'dot', false)
        local ps = plain:GetParticleSystem()
        Row(string.format('plain %s parent %s z %g at %g %g', tostring(plain:HasParticleSystem()),
            ps:GetParent():GetName(), ps:GetZ(), ps:GetX(), ps:GetY()))

        -- With spread it follows the object over its picture (16 x 16 around 400, 300).
        spread = Obj('spread', 400, 300, 5)
        spread:AddParticleSystem('dots.psi', 'dot', true)
        first = spread:GetParticleSystem()
        spread:AddParticleSystem('dots.psi', 'dot', true)
        second = spread:GetParticleSystem()

        -- A script destroys the system an object follows.
        dropped = Obj('dropped', 600, 300, 5)
        dropped:AddParticleSystem('dots.psi', 'nosuchsprite', true)
        dropped:GetParticleSystem():Destroy()

        -- Reset and destruction take the system along.
        reset = Obj('reset', 700, 300, 5) reset:AddParticleSystem('dots.psi', 'dot', false)
        gone = Obj('gone', 800, 300, 5) gone:AddParticleSystem('dots.psi', 'dot', false)

        function OnFrame(n)
            if n == 2 then
                local x, y = second:GetX(), second:GetY()
                Row(string.format('spread %s z %g inside %s', tostring(spread:GetParticleSystem() == second),
                    second:GetZ(), tostring(x >= 392 and x <= 408 and y >= 292 and y <= 308)))
                firstAt = first:GetX() .. ' ' .. first:GetY()
                before = LiveEntities()
                reset:ResetParticleSystem() gone:Destroy()
                Row('reset ' .. tostring(reset:HasParticleSystem()))
            end
            if n == 4 then
                -- first stays where it was when the second took over
                Row('first ' .. tostring(first:GetX() .. ' ' .. first:GetY() == firstAt))
                Row('dropped ' .. tostring(dropped:HasParticleSystem()))
                -- the reset system, the destroyed object and its system are gone
                Row('deleted ' .. (before - LiveEntities()))
            end
        end
        function Report() return table.concat(rows, '\n') .. '\n' end
    )";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The depths differ by case: without spread the system has z 0.001 whatever the object's 5,
    // with spread it has the object's z plus 0.1. The three deletions are the reset object's
    // system, the destroyed object and that object's own system.
    const std::vector<std::string> want = {
        "plain true parent screen z 0.001 at 0 0",
        "spread true z 5.1 inside true",
        "reset false",
        "first true",
        "dropped false",
        "deleted 3",
    };
    EXPECT_EQ(run.lines, want);
}
}  // namespace
