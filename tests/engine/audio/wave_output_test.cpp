// What was heard through the audio manager: OpenAL Soft's wave-file writer records the
// mix while the manager plays generated tones, and the recording is read back after
// the device closes.
#include <gtest/gtest.h>

#include "engine/Audio/AudioManager.h"
#include "wave_recording.h"

using namespace audiotest;
using QuorFramework::AudioManager;
using QuorFramework::CSoundTrack;

namespace {

// Through the audio manager: a fading sound rises, holds and falls to silence.
TEST_F(Heard, FadingSoundRisesHoldsAndFallsToSilence) {
    TempDir dir;
    AudioManager audio;
    audio.SetDevice(device_);
    ASSERT_TRUE(audio.LoadSound("hum", WriteTone(dir / "hum.wav", Tone{44100, 2, 3.0, 450, 0.3f, kWav}), 1.0f));
    CSoundTrack* s = audio.GetSound("hum");
    s->SetFading(true);
    audio.SetFadeRate(4.0f);  // a full fade in about 0.25 s
    auto run = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.005) {
            audio.Update(0.005f);
            Sleep(0.005);
        }
    };
    Stopwatch played;
    audio.PlaySound("hum", false);
    run(0.6);
    audio.StopSound("hum");
    double halted = -1;
    for (int i = 0; i < 200 && halted < 0; ++i) {
        run(0.005);
        if (!s->GetStream()->isPlaying()) halted = played.Seconds();
    }
    ASSERT_GT(halted, 0.0);
    Sleep(0.25);
    audio.ReleaseAll();
    Recording r = Finish();

    double start = r.FirstLoud(kWindow, 0.002), end = r.LastLoud(kWindow, 0.002);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    EXPECT_NEAR(end - start, halted, 0.04);
    double full = Level(r, start + 0.3, start + 0.55);
    EXPECT_GT(full, 0.1);
    EXPECT_LT(r.Rms(start, 0.04), 0.5 * full);        // rising
    EXPECT_GT(r.Rms(start + 0.3, 0.04), 0.9 * full);  // held
    EXPECT_LT(r.Rms(end - 0.06, 0.04), 0.5 * full);   // falling
    EXPECT_LT(r.Rms(end + 0.02, 0.2), 0.001);         // halted
}

// A change of the master volume reaches a sound that is playing.
TEST_F(Heard, MasterVolumeChangeIsHeard) {
    TempDir dir;
    AudioManager audio;
    audio.SetDevice(device_);
    ASSERT_TRUE(audio.LoadMusic("theme", WriteTone(dir / "theme.ogg", Tone{48000, 2, 2.0, 600, 0.3f, kOgg}), 1.0f));
    audio.SetMusicVolume(1.0f);
    audio.PlayMusic("theme", false);
    auto run = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.01) {
            audio.Update(0.01f);
            Sleep(0.01);
        }
    };
    run(0.4);
    audio.SetMusicVolume(0.5f);
    run(0.4);
    audio.TerminateMusic("theme");
    Sleep(0.1);
    audio.ReleaseAll();
    Recording r = Finish();

    double start = r.FirstLoud(kWindow, kLoud), end = r.LastLoud(kWindow, 0.005);
    ASSERT_GE(start, 0.0);
    double before = Level(r, start + 0.05, start + 0.35);
    double after = Level(r, end - 0.3, end - 0.05);
    EXPECT_NEAR(after / before, 0.49 / 0.99, 0.05);
}

}  // namespace
