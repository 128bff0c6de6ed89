// Ambient loops through the audio manager, heard on OpenAL Soft's wave-file writer:
// faded in and out, stopped and terminated at once, and switched for another loop with
// and without a cross-fade. Times in the recording are measured from the first sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>

#include "engine/Audio/AudioManager.h"
#include "wave_recording.h"

using namespace audiotest;
using QuorFramework::AudioManager;

namespace {

constexpr double kLow = 450.0, kHigh = 600.0;  // the two loops' pitches

class AmbientHeard : public Heard {
protected:
    void SetUp() override {
        Heard::SetUp();
        if (HasFatalFailure()) return;
        audio_.SetDevice(device_);
        audio_.SetFadeRate(4.0f);  // a whole fade in about a quarter of a second
        // Streamed loops of three seconds, so none comes round within a test.
        ASSERT_TRUE(audio_.LoadAmbientSound("low", WriteTone(dir_ / "low.wav", Tone{44100, 2, 3.0, kLow, 0.3f}), 1));
        ASSERT_TRUE(
            audio_.LoadAmbientSound("high", WriteTone(dir_ / "high.wav", Tone{48000, 2, 3.0, kHigh, 0.3f, kFlac}), 1));
    }
    // Frames of 5 ms, each with the manager's update.
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += 0.005) {
            audio_.Update(0.005f);
            Sleep(0.005);
        }
    }
    bool Playing(const char* name) { return audio_.GetAmbientSound(name)->GetStream()->isPlaying(); }
    // Releases every track and the device (so the writer finishes its file) and reads it.
    Recording Finish() {
        audio_.ReleaseAll();
        audio_.SetDevice(nullptr);
        return Heard::Finish();
    }

    TempDir dir_;
    AudioManager audio_;
};

TEST_F(AmbientHeard, FadesInHoldsAndFadesOutToAHaltWhenStopped) {
    Stopwatch played;
    audio_.PlayAmbientSound("low", true);
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "low");
    Run(0.6);
    audio_.StopAmbientSound("low", true);
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "") << "a stop clears the current loop at once";
    double halted = -1;
    for (int i = 0; i < 200 && halted < 0; ++i) {
        Run(0.005);
        if (!Playing("low")) halted = played.Seconds();
    }
    ASSERT_GT(halted, 0.0) << "the fade-out ends in a halt";
    Sleep(0.2);
    Recording r = Finish();

    const double start = r.FirstLoud(kWindow, 0.002), end = r.LastLoud(kWindow, 0.002);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    EXPECT_NEAR(end - start, halted, 0.04);
    const double full = r.Rms(start + 0.35, 0.2);
    EXPECT_GT(full, 0.1);
    EXPECT_LT(r.Rms(start, 0.04), 0.5 * full);        // rising
    EXPECT_GT(r.Rms(start + 0.3, 0.04), 0.9 * full);  // held
    EXPECT_LT(r.Rms(end - 0.06, 0.04), 0.5 * full);   // falling
    EXPECT_LT(r.Rms(end + 0.02, 0.15), 0.001);        // halted
}

struct HaltCase {
    const char* name;
    bool terminate;       // TerminateAmbientSound; else StopAmbientSound without a fade
    const char* current;  // the current loop afterwards
};

void PrintTo(const HaltCase& c, std::ostream* os) { *os << c.name; }

class AmbientHalt : public AmbientHeard, public ::testing::WithParamInterface<HaltCase> {};

// Both end the sound within a mixer update, at full level, and rewind the loop; only a
// stop gives up the current loop.
TEST_P(AmbientHalt, EndsTheSoundAtOnce) {
    const HaltCase& c = GetParam();
    Stopwatch played;
    audio_.PlayAmbientSound("low", true);  // fading set: terminate halts it all the same
    Run(0.5);
    const double called = played.Seconds();
    if (c.terminate) audio_.TerminateAmbientSound("low");
    else audio_.StopAmbientSound("low", false);
    EXPECT_FALSE(Playing("low"));
    EXPECT_EQ(audio_.GetAmbientSound("low")->GetStream()->getPosition(), 0) << "rewound";
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), c.current);
    Run(0.2);
    EXPECT_FALSE(Playing("low")) << "nothing brings it back";
    Recording r = Finish();

    // The start found as the fade-in leaves silence, the end as the full sound stops.
    const double start = r.FirstLoud(kWindow, 0.002), end = r.LastLoud(kWindow, kLoud);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    EXPECT_NEAR(end - start, called, 0.04);
    const double full = r.Rms(start + 0.3, 0.1);
    EXPECT_GT(full, 0.1);
    EXPECT_GT(r.Rms(end - 0.03, 0.02), 0.8 * full) << "no fade-out before the end";
    EXPECT_LT(r.Rms(end + 0.02, 0.15), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Ways, AmbientHalt,
                         ::testing::Values(HaltCase{"stop_without_fade", false, ""},
                                           HaltCase{"terminate", true, "low"}),
                         [](const ::testing::TestParamInfo<HaltCase>& i) { return std::string(i.param.name); });

struct SwitchCase {
    const char* name;
    bool fade;
    double pitchJustAfter;  // heard over the first 40 ms after the switch
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class AmbientSwitch : public AmbientHeard, public ::testing::WithParamInterface<SwitchCase> {};

// Playing another loop stops the current one: with a fade the old loop is still the
// louder just after the switch and both overlap; without one the new loop takes over
// at once.
TEST_P(AmbientSwitch, TheNewLoopTakesOver) {
    const SwitchCase& c = GetParam();
    Stopwatch played;
    audio_.PlayAmbientSound("low", false);
    Run(0.5);
    const double switched = played.Seconds();
    audio_.PlayAmbientSound("high", c.fade);
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "high");
    Run(0.6);
    EXPECT_FALSE(Playing("low")) << "the old loop has halted";
    EXPECT_TRUE(Playing("high"));
    Recording r = Finish();

    const double start = r.FirstLoud(kWindow, kLoud);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    const double at = start + switched;
    EXPECT_NEAR(r.Frequency(start + 0.1, 0.3), kLow, kLow * 0.02);
    EXPECT_NEAR(r.Frequency(at + 0.01, 0.04), c.pitchJustAfter, c.pitchJustAfter * 0.05);
    EXPECT_NEAR(r.Frequency(at + 0.35, 0.2), kHigh, kHigh * 0.02);
    // No gap at the switch either way (windows over a few beats of the two pitches).
    double quietest = 1;
    for (double t = at - 0.05; t < at + 0.3; t += kWindow) quietest = std::min(quietest, r.Rms(t, 0.02));
    EXPECT_GT(quietest, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Ways, AmbientSwitch,
                         ::testing::Values(SwitchCase{"cross_fade", true, kLow}, SwitchCase{"at_once", false, kHigh}),
                         [](const ::testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

}  // namespace
