// No sound card: OpenAL Soft is told to use a driver that does not exist, so no device
// opens, and every operation of the audio manager must do nothing harmlessly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/Audio/AudioManager.h"
#include "engine/Core/HtmlLog.h"
#include "sound_files.h"

using namespace audiotest;
using QuorFramework::AudioManager;

namespace {

// Before OpenAL Soft reads its configuration (at the first device call).
const bool kNoDriver = [] {
    ::setenv("ALSOFT_DRIVERS", "qf-no-such-driver", 1);
    return true;
}();

TEST(NoDevice, EveryManagerOperationIsAHarmlessNoOp) {
    ASSERT_TRUE(kNoDriver);
    TempDir dir;
    CHtmlLog::Instance().Reset();
    CHtmlLog::Instance().SetPath(dir / "Log.html");
    ASSERT_TRUE(CHtmlLog::Instance().Open());
    std::string good = WriteTone(dir / "good.wav", Tone{});
    std::string bad = dir.Write("bad.wav", "not a sound");

    AudioManager audio;
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.GetDevice());

    // Loads report success and load nothing; bad files write no row.
    for (const std::string& path : {good, bad, dir / "missing.ogg"}) {
        EXPECT_TRUE(audio.LoadSound("s", path, 1.0f));
        EXPECT_TRUE(audio.LoadMusic("m", path, 1.0f));
        EXPECT_TRUE(audio.LoadAmbientSound("a", path, 1.0f));
    }
    EXPECT_FALSE(audio.IsSoundLoaded("s"));
    EXPECT_FALSE(audio.IsMusicLoaded("m"));
    EXPECT_FALSE(audio.IsAmbientSoundLoaded("a"));
    EXPECT_EQ(audio.GetSound("s"), nullptr);
    EXPECT_EQ(audio.FindSound("s"), nullptr);
    EXPECT_EQ(audio.GetMusic("m"), nullptr);
    EXPECT_EQ(audio.FindMusic("m"), nullptr);
    EXPECT_EQ(audio.GetAmbientSound("a"), nullptr);

    int fired = 0;
    audio.PlaySound("s", true);
    audio.StopSound("s");
    audio.PlayMusic("m", true);
    audio.PlayMusicWithCallback("m", false, [&] { ++fired; });
    audio.StopMusic("m", true);
    audio.TerminateMusic("m");
    audio.PlayAmbientSound("a", true);
    audio.StopAmbientSound("a", false);
    audio.TerminateAmbientSound("a");
    audio.PauseMusic();
    audio.ResumeMusic();
    audio.UnloadSound("s");
    audio.UnloadMusic("m");
    audio.UnloadAmbientSound("a");
    for (int i = 0; i < 5; ++i) audio.Update(0.1f);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(audio.GetCurrentMusicTrackName(), "");
    EXPECT_EQ(audio.GetCurrentAmbientTrackName(), "");
    EXPECT_EQ(audio.GetTrackCount(), 0u);

    // The setters still store.
    audio.SetSoundVolume(0.3f);
    audio.SetMusicVolume(2.0f);
    audio.SetFadeRate(0.001f);
    EXPECT_FLOAT_EQ(audio.GetSoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.GetFadeRate(), 0.01f);
    audio.ReleaseAll();

    EXPECT_EQ(ReadBytes(dir / "Log.html").find("Can't load"), std::string::npos);
    CHtmlLog::Instance().Reset();
}

}  // namespace
