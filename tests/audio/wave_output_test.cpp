// What was heard: OpenAL Soft's wave-file writer records the mix while a test plays
// generated tones, and the recording is read back after the device closes.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>

#include "AudioTestSupport.h"
#include "engine/Audio/AudioManager.h"
#include "wave_recorder.h"

using namespace audiotest;
using QuorFramework::AudioManager;
using QuorFramework::CSoundTrack;

namespace {

// The writer is set up before OpenAL Soft starts (one per process).
const qfsupport::WaveRecorder& Wave() { return qfsupport::WaveRecorder::Process(); }
const bool kSetUpEarly = (Wave(), true);

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

constexpr double kWindow = 0.005;
constexpr double kLoud = 0.02;

class Heard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kSetUpEarly);
        device_ = qfal::Device::Open();
        ASSERT_TRUE(device_) << "the wave writer must open";
    }
    // Closes the device (so the writer finishes its file) and reads what it wrote.
    Recording Finish() {
        device_.reset();
        Recording r = ReadRecording(Wave().Recording());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.rate, 48000);
        return r;
    }
    qfal::OutputStreamPtr Open(const Tone& tone, bool streaming) {
        std::string bytes = ToneBytes(tone);
        return device_->openStream(qfal::SampleSource::OpenMemory(bytes.data(), bytes.size()), streaming);
    }
    // Median RMS over the loud stretch, in windows.
    static double Level(const Recording& r, double from, double to) {
        std::vector<double> w;
        for (double t = from; t + kWindow <= to; t += kWindow) w.push_back(r.Rms(t, kWindow));
        if (w.empty()) return 0;
        std::sort(w.begin(), w.end());
        return w[w.size() / 2];
    }
    static double MinLevel(const Recording& r, double from, double to) {
        double m = 1e9;
        for (double t = from; t + kWindow <= to; t += kWindow) m = std::min(m, r.Rms(t, kWindow));
        return m;
    }

    qfal::DevicePtr device_;
};

struct LoopCase {
    const char* name;
    int rate;
    double frequency;  // a whole number of periods in 0.1 s, so the loop is seamless
    int format;
    bool streaming;
};

// Printed by its name in test listings.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class HeardLoop : public Heard, public ::testing::WithParamInterface<LoopCase> {};

// A tone of 0.1 s set to repeat plays on without a gap at its own pitch until stopped,
// then silence.
TEST_P(HeardLoop, ToneStartsLoopsWithoutAGapAndStops) {
    const LoopCase& c = GetParam();
    qfal::OutputStreamPtr s = Open(Tone{c.rate, 2, 0.1, c.frequency, 0.3f, c.format}, c.streaming);
    ASSERT_TRUE(s);
    Sleep(0.1);
    s->setRepeat(true);
    Stopwatch played;
    s->play();
    Sleep(0.5);
    s->stop();
    const double heard = played.Seconds();
    Sleep(0.2);
    Recording r = Finish();

    double start = r.FirstLoud(kWindow, kLoud), end = r.LastLoud(kWindow, kLoud);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    EXPECT_NEAR(end - start, heard, 0.04);
    double level = Level(r, start, end);
    EXPECT_GT(level, 0.1);
    // No gap anywhere across the five loop points.
    EXPECT_GT(MinLevel(r, start + kWindow, end - 2 * kWindow), 0.8 * level);
    // The file's own rate was honoured: the pitch is the tone's.
    EXPECT_NEAR(r.Frequency(start + 0.05, 0.4), c.frequency, c.frequency * 0.02);
    EXPECT_LT(r.Rms(end + 0.02, 0.1), 0.001);  // silence after the stop
}

INSTANTIATE_TEST_SUITE_P(Rates, HeardLoop,
                         ::testing::Values(LoopCase{"buffered_44k", 44100, 450.0, kWav, false},
                                           LoopCase{"buffered_48k", 48000, 600.0, kFlac, false},
                                           LoopCase{"streamed_44k", 44100, 450.0, kFlac, true},
                                           LoopCase{"streamed_48k", 48000, 600.0, kWav, true}),
                         [](const ::testing::TestParamInfo<LoopCase>& i) { return std::string(i.param.name); });

TEST_F(Heard, LastReleaseSilencesAtOnce) {
    qfal::OutputStreamPtr s = Open(Tone{48000, 2, 2.0, 600, 0.3f, kOgg}, true);
    ASSERT_TRUE(s);
    Stopwatch played;
    s->play();
    Sleep(0.3);
    s.reset();
    const double heard = played.Seconds();
    Sleep(0.3);
    Recording r = Finish();
    double start = r.FirstLoud(kWindow, kLoud), end = r.LastLoud(kWindow, kLoud);
    ASSERT_GE(start, 0.0);
    EXPECT_NEAR(end - start, heard, 0.04);
}

// Through the audio manager: a fading sound rises, holds and falls to silence.
TEST_F(Heard, FadingSoundRisesHoldsAndFallsToSilence) {
    Scratch dir;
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
    Scratch dir;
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
