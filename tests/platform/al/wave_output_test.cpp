// What was heard: OpenAL Soft's wave-file writer records the mix while a test plays
// generated tones on the sound layer's streams, and the recording is read back after
// the device closes.
#include <gtest/gtest.h>

#include <ostream>

#include "wave_recording.h"

using namespace audiotest;

namespace {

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

}  // namespace
