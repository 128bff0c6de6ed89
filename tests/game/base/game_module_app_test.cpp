// The global script module in a headless application of the test's own, where the test
// can do what scripts cannot: make a screen the game manager's current one, and look at
// the texture an animation got, the focus stack and a particle system's particles.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../kit/entities/particle_file_fixture.h"
#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/Singleton.h"
#include "dds_files.h"
#include "hgeparticle.h"
#include "script_app.h"
#include "src/Base/GameManager/GameManager.h"

namespace {

using qfapp::TempDir;
using qfscript::RunScript;
using qfscript::ScriptApp;
using qfscript::ScriptRun;
using Lines = std::vector<std::string>;

CGameManager& Manager() { return Tessel::CSingleton<CGameManager>::Instance(); }

// What only the program sees.
void MakeCurrent(Tessel::CScreenEx* screen) { Manager().SetCurrentScreen(screen); }

// "W x H #AARRGGBB" of the animation's texture (its first texel), "no texture" without.
std::string TextureOf(const Tessel::CAnimation* animation) {
    HGE* hge = QuorFramework::CEngine::Instance()->GetHGE();
    const HTEXTURE tex = animation ? animation->GetTextureHandle().Get() : 0;
    if (!tex) return "no texture";
    const DWORD* px = hge->Texture_Lock(tex, true);
    const DWORD first = px ? px[0] : 0;
    if (px) hge->Texture_Unlock(tex);
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d #%08X", hge->Texture_GetWidth(tex), hge->Texture_GetHeight(tex),
                  unsigned(first));
    return text;
}

bool IsTextureCached(const std::string& name) { return Tessel::CResourceManager::GetInstance().IsTextureCached(name); }

int Alive(const hgeParticleSystem* system) { return system ? system->GetParticlesAlive() : -1; }

// Stands in for the object a script hands a new animation to (the program keeps none).
std::vector<std::unique_ptr<Tessel::CAnimation>>& Adopted() {
    static std::vector<std::unique_ptr<Tessel::CAnimation>> animations;
    return animations;
}
void Adopt(Tessel::CAnimation* animation) { Adopted().emplace_back(animation); }

// The application with the game manager made (running the folder's GameInit.lua) and the
// helpers above; the manager lets its screens go before the shut-down deletes them, as
// the game does.
ScriptRun RunWithManager(const TempDir& dir, ScriptApp app) {
    qfapp::WriteAll(dir / "data/Scripts/GameInit.lua", "initRan = true\n");
    app.setup = [](qfapp::TestApp&) {
        Manager();
        lua_State* L = Tessel::CScriptManager::GetLuaState();
        luabind::module(L)[luabind::def("MakeCurrent", &MakeCurrent), luabind::def("TextureOf", &TextureOf),
                           luabind::def("IsTextureCached", &IsTextureCached), luabind::def("Alive", &Alive),
                           luabind::def("Adopt", &Adopt)];
    };
    app.beforeShutdown = [](qfapp::TestApp&) {
        Manager().ReleaseScreens();
        Adopted().clear();
    };
    return RunScript(dir, app);
}

TEST(GameModuleApp, TimerWithNilCallsFromTheCurrentScreensTimerOnceAfterTheDelay) {
    TempDir dir;
    ScriptApp app;
    app.frames = 14;
    app.dt = "0.25";
    app.script =
        "Emit('GameInit ran ' .. tostring(initRan))\n"
        "frame = 0\n"
        "function OnFrame(f) frame = f end\n"
        "function Fired() Emit('Fired after frame ' .. frame) end\n"
        "screen = CreateScreen() screen:ScreenShow()\n"
        "later = CreateScreen() later:ScreenShow()\n"
        "MakeCurrent(screen)\n"
        "Timer('Fired', 2, nil)\n"
        "TimerDoString('Emit(\"text after frame \" .. frame)', 1, nil)\n"
        // Not the current screen's timer: the calls stay.
        "later:GetTimer():Clear()\n";
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        // nil names the screen current at the call: the first screen's timer no longer
        // matters to the new call.
        if (frame == 10)
            Tessel::CScriptManager::Instance().DoString(
                "MakeCurrent(later)\n"
                "Timer('Fired', 0.5, nil)\n"
                "screen:GetTimer():Clear()\n");
    };
    const ScriptRun run = RunWithManager(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Frames of 0.25 s. Screens made before the first frame join the entity manager in
    // it and move from the second; a timer runs a call in its first update after the
    // delay, in the entity pass, before OnFrame counts that frame.
    EXPECT_EQ(run.lines,
              (Lines{"GameInit ran true", "text after frame 5", "Fired after frame 9", "Fired after frame 12"}));
}

TEST(GameModuleApp, CreateAnimationFallsBackFromPngToDdsWhenThePngGivesNoTexture) {
    TempDir dir;
    std::filesystem::create_directories(dir / "pics");
    // Only the .dds: the name's letter case does not matter.
    ASSERT_TRUE(qfsupport::WriteSolidDds(dir / "pics/upper.dds", 16, 4, 0xFF00FF00));
    // A .png that exists but is no picture, beside a good .dds: only the fall-back finds it.
    qfapp::WriteAll(dir / "pics/broken.png", "not a picture");
    ASSERT_TRUE(qfsupport::WriteSolidDds(dir / "pics/broken.dds", 8, 2, 0xFF0000FF));
    ScriptApp app;
    app.frames = 2;
    app.script =
        "local a = CreateAnimation('pics/UPPER.PNG', 0, 0, 4, 2, 3, 12) Adopt(a)\n"
        "Emit(TextureOf(a) .. ', ' .. a:GetFrames() .. ' frames of ' .. a:GetWidth() .. 'x' .. a:GetHeight() ..\n"
        "    ' at ' .. a:GetSpeed() .. ' fps')\n"
        "Emit('cached lower-case ' .. tostring(IsTextureCached('pics/upper.png')))\n"
        "local b = CreateAnimation('pics/broken.png', 0, 0, 8, 2, 1, 0) Adopt(b)\n"
        "Emit(TextureOf(b))\n"
        // Nothing to be had: still an animation, on no texture.
        "local none = CreateAnimation('pics/none.png', 0, 0, 5, 5, 1, 0) Adopt(none)\n"
        "Emit(TextureOf(none) .. ' ' .. none:GetWidth())\n";
    const ScriptRun run = RunWithManager(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (Lines{"16x4 #FF00FF00, 3 frames of 4x2 at 12 fps", "cached lower-case true", "8x2 #FF0000FF",
                                "no texture 5"}));
    // The resource cache said why there was none.
    EXPECT_NE(run.html.find("pics/none"), std::string::npos);
}

TEST(GameModuleApp, FocusGoesOnTheStackAndComesOff) {
    TempDir dir;
    ScriptApp app;
    app.frames = 2;
    app.script =
        "a = CreateScreen() a:SetName('A')\n"
        "b = CreateScreen() b:SetName('B')\n"
        "SetFocusTo(a) SetFocusTo(b)\n"
        "Emit(FocusTop() .. ' ' .. FocusCount('A'))\n"
        "ReleaseFocus(b)\n"
        "Emit(FocusTop())\n"
        "SetFocusTo(b) ReleaseFocus(a)\n"
        "Emit(FocusTop() .. ' ' .. FocusCount('A'))\n"
        "SetFocusTo(nil) ReleaseFocus(nil)\n"
        "Emit(FocusTop())\n";
    const ScriptRun run = RunWithManager(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (Lines{"B 1", "A", "B 0", "B"}));
}

TEST(GameModuleApp, ParticleSystemsFireStopAndTurnThroughTheirSettings) {
    TempDir dir;
    qfparticles::PsiSettings settings;
    settings.emission = 40;
    qfapp::WriteAll(dir / "spark.psi", qfparticles::PsiBytes(settings));
    ScriptApp app;
    app.frames = 8;
    app.dt = "0.1";
    app.script =
        "e = CreateParticleSystemEntity('spark.psi', '')\n"
        "ps = e:GetParticleSystem()\n"
        "ps.info.fDirection = 1.25\n"
        "Emit(string.format('direction %.2f', ps.info.fDirection))\n"
        "ps:Fire()\n"
        "function OnFrame(f)\n"
        "    if f == 4 then\n"
        "        Emit('alive ' .. tostring(Alive(ps) > 0))\n"
        "        ps:Stop(false)\n"
        "        Emit('kept ' .. tostring(Alive(ps) > 0))\n"
        "        ps:Stop(true)\n"
        "        Emit('killed ' .. Alive(ps))\n"
        "    end\n"
        "end\n";
    const ScriptRun run = RunWithManager(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (Lines{"direction 1.25", "alive true", "kept true", "killed 0"}));
}

}  // namespace
