// Music entities driven by scripts: end callbacks to a global function and to a
// script object's method, looping without one, a destroyed entity whose callback never
// comes, failing callbacks, and the music playing apart from the entity's pause.
#include "Tessel/AppKit/Entities/MusicEntity.h"
#include "sound_fixture.h"

using namespace soundtest;
using QuorFramework::CMusicTrack;
using Tessel::CMusicEntity;

namespace {

class MusicScene : public SoundScene {
protected:
    void SetUp() override {
        SoundScene::SetUp();
        LoadMusic("tune", 0.4);
        Lua("ended = 0\n"
            "function OnEnd() ended = ended + 1 endedAt = clock end\n"
            "listener = { calls = 0 }\n"
            "function listener:Done() self.calls = self.calls + 1 endedAt = clock selfIsListener = (self == listener) "
            "end\n"
            "m = CreateMusicEntity('tune')\n");
        entity = LuaObject<CMusicEntity>("m");
        start = std::chrono::steady_clock::now();
        ASSERT_NE(entity, nullptr);
        track = entity->GetTrack();
        ASSERT_NE(track, nullptr);
    }
    // Frames for at least that long; the script's clock is the time since the set-up,
    // as the device plays it.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.01) {
            const double clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Lua("clock = " + std::to_string(clock));
            Frame();
        }
    }
    double EndedAt() { return std::stod(LuaText("endedAt or -1")); }

    CMusicEntity* entity = nullptr;
    CMusicTrack* track = nullptr;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TEST_F(MusicScene, TheEndCallsTheFunctionOnceAboutAFifthOfASecondEarlyWhenFading) {
    Lua("m:PlayMusic(true, 'OnEnd')");
    Play(0.6);
    EXPECT_EQ(LuaText("ended"), "1");
    // 0.4 s of music; with the default rates the call comes 0.2 s before the end.
    EXPECT_GT(EndedAt(), 0.12);
    EXPECT_LT(EndedAt(), 0.3);
    EXPECT_FALSE(LuaTrue("m:IsPlaying()"));        // played once
    EXPECT_EQ(audio->GetCurrentMusic(), nullptr);  // apart from the current music

    // Started again without a callback it loops.
    Lua("m:PlayMusic(false)");
    Play(0.6);
    EXPECT_TRUE(LuaTrue("m:IsPlaying()"));
    EXPECT_EQ(LuaText("ended"), "1");
    EXPECT_TRUE(console.empty());
}

TEST_F(MusicScene, TheEndCallsTheObjectsMethodWithTheObjectAsSelf) {
    Lua("m:PlayMusic(false, 'Done', listener)");
    Play(0.6);
    EXPECT_EQ(LuaText("listener.calls"), "1");
    EXPECT_EQ(LuaText("selfIsListener"), "true");
    // Without fading the call comes at the end itself.
    EXPECT_GT(EndedAt(), 0.35);
    EXPECT_FALSE(LuaTrue("m:IsPlaying()"));
    EXPECT_TRUE(console.empty());
}

TEST_F(MusicScene, ADestroyedEntityStopsItsMusicAtOnceAndItsCallbackNeverRuns) {
    for (const char* play : {"m:PlayMusic(true, 'OnEnd')", "m:PlayMusic(true, 'Done', listener)"}) {
        SCOPED_TRACE(play);
        Lua(std::string("m = CreateMusicEntity('tune') ") + play);
        CMusicEntity* m = LuaObject<CMusicEntity>("m");
        Play(0.1);
        ASSERT_TRUE(track->GetStream()->isPlaying());
        Lua("m:Destroy() m = nil");
        Frame();  // deleted: halted and rewound, no fade-out
        EXPECT_FALSE(track->GetStream()->isPlaying());
        EXPECT_FLOAT_EQ(track->GetPosition(), 0.0f);
        EXPECT_FALSE(track->IsFading());
        EXPECT_FALSE(track->HasCallback());
        Play(0.5);
        EXPECT_EQ(LuaText("ended"), "0");
        EXPECT_EQ(LuaText("listener.calls"), "0");
        (void)m;
    }
    // The first entity of the fixture is still there.
    EXPECT_EQ(manager->GetEntities().size(), 1u);
}

TEST_F(MusicScene, AFailingCallbackIsReportedAndTheMusicGoesOn) {
    struct Case {
        const char* setup;
        const char* play;
        const char* message;
    } cases[] = {
        {"function Broken() error('end failed') end", "m:PlayMusic(false, 'Broken')", "end failed"},
        {"", "m:PlayMusic(false, 'NoSuchFunction')", "nil"},
        {"", "m:PlayMusic(false, 'NoSuchMethod', listener)", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        console.clear();
        Lua(c.setup);
        Lua(c.play);
        Play(0.5);
        ASSERT_EQ(console.size(), 1u);
        EXPECT_NE(console[0].find(c.message), std::string::npos) << console[0];
        Lua("m:PlayMusic(false)");
        Play(0.5);
        EXPECT_TRUE(LuaTrue("m:IsPlaying()"));
        Lua("m:StopMusic(false)");
    }
}

TEST_F(MusicScene, TheEntitysOwnPauseLeavesTheMusicAndTheOperationsReachTheTrack) {
    Lua("m:PlayMusic(false) m:Stop()");
    Play(0.1);
    EXPECT_TRUE(LuaTrue("m:IsPlaying()"));
    Lua("m:Go() m:SetVolume(2)");
    EXPECT_FLOAT_EQ(track->GetVolume(), 1.0f);
    Lua("m:SetVolume(-1)");
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.0f);
    Lua("m:SetVolume(0.25)");
    audio->SetMusicVolume(0.5f);
    Frame();
    // No master volume in the entity's own rule (the track applies it once).
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(track->GetStream()->getVolume(), 0.12f);

    Lua("m:PauseMusic()");
    EXPECT_TRUE(track->IsPaused());
    EXPECT_FALSE(LuaTrue("m:IsPlaying()"));
    Lua("m:PlayMusic(false)");
    EXPECT_TRUE(LuaTrue("m:IsPlaying()"));
    Lua("m:StopMusic(false)");
    EXPECT_FALSE(LuaTrue("m:IsPlaying()"));
    EXPECT_FLOAT_EQ(track->GetPosition(), 0.0f);
    Lua("m:SetFadingRate(0)");
    EXPECT_EQ(LuaText("m:GetFadingRate()"), "0.0099999997764826");
    EXPECT_EQ(LuaText("m:IsFading()"), "false");  // StopMusic(false) cleared it

    Lua("n = CreateMusicEntity('no such music') n:PlayMusic(true, 'OnEnd') n:StopMusic(true) n:PauseMusic()\n"
        "n:SetVolume(0.5) n:SetFadingRate(3)");
    EXPECT_EQ(LuaText("n:IsPlaying()"), "false");
    EXPECT_EQ(LuaText("n:GetFadingRate()"), "1");
    EXPECT_EQ(LuaText("n:IsFading()"), "false");
    Frame();
    EXPECT_TRUE(manager->GetRenderList().empty());
    EXPECT_TRUE(console.empty());
}

TEST_F(MusicScene, AProgramCallbackTakesAnyCallable) {
    int calls = 0;
    entity->PlayMusic(false, [&] { ++calls; });
    Play(0.6);
    EXPECT_EQ(calls, 1);
}

}  // namespace
