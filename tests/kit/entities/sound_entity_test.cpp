// Sound entities driven by scripts: looping until stopped, held by the entity's stop and
// played on by its go from where they were, the volume rule with the sound master, and
// what the entity leaves behind when it goes.
#include "Tessel/AppKit/Entities/SoundEntity.h"
#include "sound_fixture.h"

using namespace soundtest;
using QuorFramework::CSoundTrack;
using Tessel::CSoundEntity;

namespace {

class SoundEntities : public SoundScene {
protected:
    // Runs the frames and counts the restarts: back at the start, then on again.
    int Restarts(CSoundTrack* track, int frames) {
        int restarts = 0;
        bool rewound = false;
        float last = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Frame();
            const float p = track->GetPosition();
            if (p + 0.02f < last) rewound = true;
            if (rewound && p > 0.02f) {
                ++restarts;
                rewound = false;
            }
            last = p;
        }
        return restarts;
    }
};

TEST_F(SoundEntities, ACyclicSoundRestartsUntilStoppedOrPaused) {
    LoadSound("beep", 0.1);
    struct Case {
        const char* play;
        const char* then;  // "" leaves it
        bool cycles;
    } cases[] = {
        {"s:PlaySound(true)", "s:StopSound()", true},
        {"s:PlaySound(true)", "s:PauseSound()", true},
        {"s:PlaySound(false)", "", false},
        {"s:SetCyclic(true) s:PlaySound(false)", "", false},  // PlaySound sets the flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.play) + " then " + c.then);
        Lua(std::string("s = CreateSoundEntity('beep') ") + c.play);
        CSoundEntity* s = LuaObject<CSoundEntity>("s");
        ASSERT_NE(s, nullptr);
        CSoundTrack* track = s->GetTrack();
        ASSERT_NE(track, nullptr);
        const int restarts = Restarts(track, 50);
        // Half a second of a tenth of a second's sound.
        if (c.cycles) {
            EXPECT_GE(restarts, 3);
        } else {
            EXPECT_EQ(restarts, 0);
            EXPECT_FALSE(LuaTrue("s:IsPlaying()"));
        }
        // The track itself never cycles: the entity does, so the track's fades run.
        EXPECT_FALSE(track->IsCyclic());
        if (*c.then) {
            Lua(c.then);
            RunFor(0.3);
            EXPECT_FALSE(LuaTrue("s:IsPlaying()"));
        }
        Lua("s:Destroy()");
        Frame();
    }
    EXPECT_TRUE(console.empty());
}

TEST_F(SoundEntities, TheEntitysStopHoldsTheSoundAndGoPlaysItOnFromThere) {
    LoadSound("long", 2.0);
    LoadSound("short", 0.1);  // over before the stop
    struct Case {
        const char* sound;
        const char* between;  // script lines between the entity's Stop and Go
        bool held;            // the stop halted a playing stream
        bool resumes;
    } cases[] = {
        {"long", "", true, true},
        {"long", "s:StopSound()", true, false},
        {"long", "s:PauseSound()", true, false},
        {"short", "", false, false},  // already ended when stopped: not restarted (0.1 s)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sound) + " " + c.between);
        Lua(std::string("s = CreateSoundEntity('") + c.sound + "') s:PlaySound(false)");
        CSoundEntity* s = LuaObject<CSoundEntity>("s");
        ASSERT_NE(s, nullptr);
        CSoundTrack* track = s->GetTrack();
        RunFor(0.2);
        Lua("s:Stop()");
        EXPECT_FALSE(LuaTrue("s:IsPlaying()"));
        EXPECT_EQ(s->IsHeldByPause(), c.held);
        EXPECT_FALSE(track->IsPaused());  // halted under the track, not paused by it
        EXPECT_FALSE(s->IsPaused());      // nor is the entity itself paused
        const float heldAt = track->GetPosition();
        if (c.held) {
            EXPECT_GT(heldAt, 0.1f);
        }
        RunFor(0.2);
        if (c.held && !*c.between) {
            EXPECT_NEAR(track->GetPosition(), heldAt, 0.01f);
        }
        if (*c.between) Lua(c.between);
        Lua("s:Go()");
        const auto resumed = std::chrono::steady_clock::now();
        EXPECT_FALSE(s->IsHeldByPause());
        RunFor(0.15);
        const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - resumed).count();
        EXPECT_EQ(LuaTrue("s:IsPlaying()"), c.resumes);
        if (c.resumes) {
            // On from where it was held, not from the start.
            EXPECT_GT(track->GetPosition(), heldAt + 0.07f);
            EXPECT_LT(track->GetPosition(), heldAt + since + 0.05);
        }
        Lua("s:Destroy()");
        Frame();
    }
}

TEST_F(SoundEntities, AHoldThatEndedWithoutResumingDoesNotStopLaterCycling) {
    // Stopped by the script while held: the go does not restart it, and a later
    // PlaySound(true) cycles again.
    LoadSound("mid", 0.3);
    Lua("s = CreateSoundEntity('mid') s:PlaySound(false)");
    RunFor(0.1);
    Lua("s:Stop() s:StopSound() s:Go()");
    RunFor(0.1);
    EXPECT_FALSE(LuaTrue("s:IsPlaying()"));
    Lua("s:PlaySound(true)");
    CSoundTrack* track = LuaObject<CSoundEntity>("s")->GetTrack();
    EXPECT_GE(Restarts(track, 50), 1);
}

TEST_F(SoundEntities, VolumesFollowTheEntityRuleWithTheSoundMaster) {
    LoadSound("beep", 0.5);
    audio->SetSoundVolume(0.5f);
    Lua("s = CreateSoundEntity('beep')");
    CSoundEntity* s = LuaObject<CSoundEntity>("s");
    ASSERT_NE(s, nullptr);
    CSoundTrack* track = s->GetTrack();
    auto stream = [&] {
        Frame();  // the track sets its stream volume in its update
        return track->GetStream()->getVolume();
    };
    // A fresh entity's 1.0 is applied as 0.999 x master; the stream then gets
    // 0.999 x 0.5 x fade 0.999 x master 0.5 in whole hundredths.
    Lua("s:SetVolume(1.0)");
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.999f);
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.999f * 0.5f);
    EXPECT_FLOAT_EQ(stream(), 0.24f);
    Lua("s:PlaySound(false)");
    EXPECT_FLOAT_EQ(stream(), 0.24f);

    Lua("s:SetVolume(0)");
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.001f);
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.0005f);
    // The same (clamped) value again does nothing, even with another master now.
    audio->SetSoundVolume(1.0f);
    Lua("s:SetVolume(0) s:SetVolume(-3)");
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.0005f);
    Lua("s:SetVolume(0.5)");
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(stream(), 0.49f);

    Lua("s:SetFadingRate(0) s:SetFading(true)");
    EXPECT_EQ(LuaText("s:GetFadingRate()"), "0.0099999997764826");
    EXPECT_TRUE(LuaTrue("s:IsFading()"));
}

TEST_F(SoundEntities, AnEntityWithoutASoundDoesNothing) {
    Lua("n = CreateSoundEntity('no such sound')\n"
        "n:PlaySound(true) n:SetVolume(0.3) n:SetFading(true) n:SetFadingRate(5) n:Stop() n:Go() n:PauseSound()\n"
        "n:StopSound()\n");
    CSoundEntity* n = LuaObject<CSoundEntity>("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetTrack(), nullptr);
    EXPECT_EQ(LuaText("n:IsPlaying()"), "false");
    EXPECT_EQ(LuaText("n:GetFadingRate()"), "1");
    EXPECT_EQ(LuaText("n:IsFading()"), "false");
    EXPECT_FALSE(n->IsCyclic());  // not stored without a sound
    EXPECT_TRUE(console.empty());
}

TEST_F(SoundEntities, TheManagerOwnsTheEntityWhichIsNeverDrawnAndStopsItsSoundWhenItGoes) {
    LoadSound("long", 2.0);
    Lua("a = CreateSoundEntity('long') a:PlaySound(false)");
    CSoundEntity* a = LuaObject<CSoundEntity>("a");
    ASSERT_NE(a, nullptr);
    CSoundTrack* track = a->GetTrack();
    Lua("a = nil collectgarbage() collectgarbage()");
    Frame();  // joins
    ASSERT_EQ(manager->GetEntities().size(), 1u);
    EXPECT_EQ(manager->GetEntities()[0], a);  // Lua's collector left it alone
    EXPECT_TRUE(manager->GetRenderList().empty());
    EXPECT_TRUE(track->GetStream()->isPlaying());

    // Without fading the sound halts when the entity is deleted; with fading it fades
    // out under the audio manager afterwards.
    a->Destroy();
    Frame();
    EXPECT_FALSE(track->GetStream()->isPlaying());
    EXPECT_FLOAT_EQ(track->GetPosition(), 0.0f);

    Lua("b = CreateSoundEntity('long') b:SetFading(true) b:SetFadingRate(10) b:PlaySound(false)");
    RunFor(0.2);
    Lua("b:Destroy()");
    Frame();
    EXPECT_TRUE(manager->GetEntities().empty());
    EXPECT_TRUE(track->IsFadingOut());
    EXPECT_TRUE(track->GetStream()->isPlaying());
    RunFor(1.0);  // the fade takes half a second at ten times the default rate
    EXPECT_FALSE(track->GetStream()->isPlaying());
}

}  // namespace
