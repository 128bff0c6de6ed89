// Output streams on OpenAL Soft's null device (it mixes in real time, plays nothing):
// play, stop, reset, natural end, repeat, position as a clock, release.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "al/qf_al.h"
#include "sound_files.h"

using namespace audiotest;

namespace {

// Holds output streams to one set of rules across four kinds of sound, then checks how devices are
// shared and kept alive. For each kind the Streams fixture opens a device, builds a tone in
// memory, decodes it and opens a stream on it; the tests then drive that stream in real time.
// Positions and lengths are counted in frames, which Seconds() turns into time with the kind's
// rate. The time limits are loose because sleeps and the mixer both add delay.
struct Kind {
    const char* name;
    bool streaming;
    int rate;
    int format;
};

// Printed by its name in test listings.
void PrintTo(const Kind& c, std::ostream* os) { *os << c.name; }

// Buffered and streamed playback each get both sample rates. The names become test name suffixes,
// so they must be unique and use only letters, digits and underscores.
const Kind kKinds[] = {
    {"buffered_44k_wav", false, 44100, kWav},
    {"buffered_48k_ogg", false, 48000, kOgg},
    {"streamed_44k_ogg", true, 44100, kOgg},
    {"streamed_48k_flac", true, 48000, kFlac},
};

class Streams : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        device_ = qfal::Device::Open("", "global=false");
        // A fatal failure in SetUp makes the framework skip the test body, so no test uses a null
        // device_.
        ASSERT_TRUE(device_) << "the null device must open";
    }
    // Gives null when the tone cannot be decoded, so callers assert on the result before using it.
    qfal::OutputStreamPtr Open(double seconds) {
        const Kind& k = GetParam();
        std::string bytes = ToneBytes(Tone{k.rate, 2, seconds, 441, 0.5f, k.format});
        qfal::SampleSourcePtr src = qfal::SampleSource::OpenMemory(bytes.data(), bytes.size());
        if (!src) return nullptr;
        return device_->openStream(src, k.streaming);
    }
    double Seconds(int64_t frames) const { return double(frames) / GetParam().rate; }

    // Outlives the streams, because a test body's locals are destroyed before the fixture.
    qfal::DevicePtr device_;
};

TEST_P(Streams, StopKeepsThePositionAndPlayGoesOnFromIt) {
    qfal::OutputStreamPtr s = Open(2.0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->isStreaming(), GetParam().streaming);
    EXPECT_EQ(s->getSampleRate(), GetParam().rate);
    // Two seconds at 44100 is 88200: a frame covers both channels, so the channel count does not
    // double the length.
    EXPECT_EQ(s->getLength(), 2 * GetParam().rate);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->getPosition(), 0);

    s->play();
    EXPECT_TRUE(s->isPlaying());
    Sleep(0.25);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    const int64_t held = s->getPosition();
    // The sleep was 0.25 s; the range allows for a slow start and a late wake-up.
    EXPECT_GT(Seconds(held), 0.1);
    EXPECT_LT(Seconds(held), 0.6);
    Sleep(0.1);
    EXPECT_EQ(s->getPosition(), held);  // halted, not rewound

    s->play();
    s->play();  // a second play changes nothing
    Sleep(0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->getPosition(), held);
    EXPECT_LT(Seconds(s->getPosition() - held), 0.4);
}

TEST_P(Streams, ResetRewindsAndAPlayingSoundGoesOnFromTheStart) {
    qfal::OutputStreamPtr s = Open(2.0);
    ASSERT_TRUE(s);
    s->play();
    Sleep(0.3);
    s->reset();
    EXPECT_TRUE(s->isPlaying());
    // Not exactly zero, because the sound plays on between the reset and this reading. After
    // stop() below, zero is exact.
    EXPECT_LT(Seconds(s->getPosition()), 0.06);
    s->stop();
    s->reset();
    EXPECT_EQ(s->getPosition(), 0);
    EXPECT_FALSE(s->isPlaying());
    s->setPosition(GetParam().rate);  // one second in
    EXPECT_EQ(s->getPosition(), GetParam().rate);
    s->play();
    Sleep(0.05);
    EXPECT_GE(s->getPosition(), GetParam().rate);
}

TEST_P(Streams, NaturalEndStopsAndRewinds) {
    qfal::OutputStreamPtr s = Open(0.15);
    ASSERT_TRUE(s);
    s->play();
    ASSERT_TRUE(WaitFor([&] { return !s->isPlaying(); }, 2.0));
    EXPECT_EQ(s->getPosition(), 0);
    // A later play starts at the beginning and plays the whole sound again.
    auto start = std::chrono::steady_clock::now();
    // Without the rewind this second play would end almost at once. The 0.15 s tone must take more
    // than 0.12 s by the wall clock.
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(Seconds(s->getPosition()), 0.05);
    ASSERT_TRUE(WaitFor([&] { return !s->isPlaying(); }, 2.0));
    double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(played, 0.12);
}

TEST_P(Streams, RepeatKeepsPlayingAcrossTheEndUntilSwitchedOff) {
    qfal::OutputStreamPtr s = Open(0.1);
    ASSERT_TRUE(s);
    s->setRepeat(true);
    EXPECT_TRUE(s->getRepeat());
    s->play();
    int64_t maxPos = 0;
    bool wrapped = false;
    int64_t last = 0;
    // 450 ms covers about four passes of the 0.1 s tone, and a reading lower than the one before
    // shows that it wrapped.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(450);
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_TRUE(s->isPlaying());
        int64_t p = s->getPosition();
        EXPECT_LE(p, s->getLength());
        if (p < last) wrapped = true;
        last = p;
        maxPos = std::max(maxPos, p);
        Sleep(0.003);
    }
    EXPECT_TRUE(wrapped);
    // Switching repeat off does not cut the sound: it runs to its end, then stops and rewinds as a
    // sound without repeat does.
    s->setRepeat(false);
    EXPECT_TRUE(WaitFor([&] { return !s->isPlaying(); }, 2.0));
    EXPECT_EQ(s->getPosition(), 0);
}

// The movie player reads the position every frame as its clock: it must move with
// time in steps much finer than the mixer's updates (about 23 ms), and never backwards.
TEST_P(Streams, PositionIsAClockOfMillisecondSteps) {
    qfal::OutputStreamPtr s = Open(2.0);
    ASSERT_TRUE(s);
    const double rate = GetParam().rate;
    s->play();
    Sleep(0.15);  // past the start and the device's latency
    std::vector<double> offsets, stepErrors;
    // Below any real position, so the first reading passes the order check and adds no step error.
    int64_t last = -1;
    double lastT = 0;
    size_t distinct = 0;
    auto t0 = std::chrono::steady_clock::now();
    auto end = t0 + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end) {
        int64_t p = s->getPosition();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_GE(p, last) << "the clock went back";
        // Both differences are in seconds: at 48000, an advance of 48 frames over 1 ms gives an
        // error of 0.
        if (last >= 0) stepErrors.push_back(std::fabs((p - last) / rate - (t - lastT)));
        if (p != last) ++distinct;
        last = p;
        lastT = t;
        offsets.push_back(p / rate - t);
        Sleep(0.001);
    }
    ASSERT_GT(offsets.size(), 50u);
    // From one reading to the next the position moves as the time does.
    std::sort(stepErrors.begin(), stepErrors.end());
    // The median ignores the few readings where the thread was held up. A clock that moved only
    // with the mixer would stand still between most readings and be wrong by about the 1 ms sleep.
    EXPECT_LT(stepErrors[stepErrors.size() / 2], 0.00025);
    EXPECT_GT(distinct, offsets.size() / 3);
    // And against the wall clock it keeps a steady offset (a few milliseconds on an
    // idle machine; the bound leaves room for a loaded one).
    std::sort(offsets.begin(), offsets.end());
    // Drops the lowest and highest five percent: with 300 readings it compares entries 285 and 15.
    // The multiplication must come first, as 95 / 100 is 0 in integers.
    double spread = offsets[offsets.size() * 95 / 100] - offsets[offsets.size() * 5 / 100];
    EXPECT_LT(spread, 0.020) << "spread " << spread;
}

// The feeder keeps a streamed sound going while the main thread does not call at all.
TEST_P(Streams, PlaysOnWhileTheCallerIsBusy) {
    qfal::OutputStreamPtr s = Open(2.0);
    ASSERT_TRUE(s);
    s->play();
    Sleep(1.0);
    EXPECT_TRUE(s->isPlaying());
    // Leaves 0.15 s for start-up; a stream that ran out of queued data would fall further behind.
    EXPECT_GT(Seconds(s->getPosition()), 0.85);
}

TEST_P(Streams, VolumeIsClampedAndKept) {
    qfal::OutputStreamPtr s = Open(0.1);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->getVolume(), 1.0f);
    // NaN needs its own row: it fails every comparison, so a plain clamp to 0..1 would let it
    // through, while 0 is expected here.
    struct {
        float in, out;
    } cases[] = {{0.49f, 0.49f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto c : cases) {
        s->setVolume(c.in);
        EXPECT_FLOAT_EQ(s->getVolume(), c.out) << c.in;
    }
}

// Both pointers share one stream, so dropping the first must not silence it. The count must fall
// as soon as the last one goes, though the sound has most of its two seconds left.
TEST_P(Streams, LastReleaseEndsTheSound) {
    const int before = device_->getStreamCount();
    qfal::OutputStreamPtr s = Open(2.0);
    ASSERT_TRUE(s);
    s->play();
    EXPECT_EQ(device_->getStreamCount(), before + 1);
    qfal::OutputStreamPtr other = s;
    s.reset();
    EXPECT_TRUE(other->isPlaying());
    other.reset();
    EXPECT_EQ(device_->getStreamCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Streams, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

TEST(Device, OneDevicePerProcessSharedByEveryOpen) {
    qfal::DevicePtr a = qfal::OpenDevice("", "global=false");
    ASSERT_TRUE(a);
    qfal::DevicePtr b = qfal::OpenDevice();  // a probe, as the movie player does
    EXPECT_EQ(a, b);
    EXPECT_GT(a->getOutputRate(), 0);
    // Both owners must let go before the next open, or it would only get the same device again.
    b.reset();
    a.reset();
    // Closed and opened again.
    qfal::DevicePtr c = qfal::OpenDevice("", "unknown=option,global=false");
    EXPECT_TRUE(c);
}

TEST(Device, StreamsKeepTheDeviceOpen) {
    qfal::OutputStreamPtr s;
    {
        qfal::DevicePtr d = qfal::OpenDevice();
        ASSERT_TRUE(d);
        std::string bytes = ToneBytes(Tone{44100, 1, 0.5, 441, 0.5f, kOgg});
        s = qfal::OpenSound(d, qfal::SampleSource::OpenMemory(bytes.data(), bytes.size()), true);
        ASSERT_TRUE(s);
    }
    // The caller's device pointer is gone by now, so the stream alone keeps the device running.
    s->play();
    EXPECT_TRUE(s->isPlaying());
    Sleep(0.15);
    EXPECT_GT(s->getPosition(), 0);
}

TEST(Device, StreamedOpenLeavesTheCallersSourceAlone) {
    qfal::DevicePtr d = qfal::OpenDevice();
    ASSERT_TRUE(d);
    std::string bytes = ToneBytes(Tone{44100, 1, 0.5, 441, 0.5f, kOgg});
    qfal::SampleSourcePtr src = qfal::SampleSource::OpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(src);
    qfal::OutputStreamPtr streamed = d->openStream(src, true);
    // Opened second on purpose: had the streamed open used up the shared source, this one would
    // come out short.
    qfal::OutputStreamPtr buffered = d->openStream(src, false);
    ASSERT_TRUE(streamed);
    ASSERT_TRUE(buffered);
    EXPECT_EQ(src->getPosition(), 0);
    EXPECT_EQ(buffered->getLength(), src->getLength());
}

TEST(Device, SixChannelSoundPlays) {
    qfal::DevicePtr d = qfal::OpenDevice();
    ASSERT_TRUE(d);
    std::string bytes = ToneBytes(Tone{48000, 6, 0.1, 480, 0.5f, kWav});
    for (bool streaming : {false, true}) {
        // Each mode gets a fresh source over the same bytes, so neither depends on where the other
        // left off.
        qfal::OutputStreamPtr s = d->openStream(qfal::SampleSource::OpenMemory(bytes.data(), bytes.size()), streaming);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getChannelCount(), 6);
        s->play();
        EXPECT_TRUE(WaitFor([&] { return !s->isPlaying(); }, 2.0));
    }
}

}  // namespace
