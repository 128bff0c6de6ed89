// OpenAL Soft's wave-file writer as the sound device, to hear what was played: a
// configuration in a scratch folder (48 kHz stereo; no limiter, dither or HRTF, so the
// samples are the mix itself) that records everything into one file, complete once the
// device closes. OpenAL Soft reads its configuration once, when it starts in a process:
// use Process() before anything opens a device, or hand Environment() to a child. And a
// test fixture on it as this process's device: it opens the device, the test plays, then
// it closes the device and reads back what was heard.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "al/qf_al.h"
#include "sound_files.h"
#include "temp_dir.h"

namespace qfsupport {

class WaveRecorder {
public:
    static constexpr int kRate = 48000;

    WaveRecorder() : dir_("qf_wave_") {
        recording_ = dir_ / "mix.wav";
        conf_ = dir_ / "alsoft.conf";
        std::ofstream(conf_) << "[general]\nfrequency = " << kRate
                             << "\nchannels = stereo\noutput-limiter = false\ndither = false\nhrtf = false\n"
                                "[wave]\nfile = "
                             << recording_ << "\n";
    }

    // The one recorder of this process, set as OpenAL Soft's device on first use.
    static const WaveRecorder& Process() {
        static const WaveRecorder recorder;
        static const bool used = (recorder.Use(), true);
        (void)used;
        return recorder;
    }

    // Points this process's OpenAL Soft at the recorder (before it starts).
    void Use() const {
        for (const auto& kv : Environment()) ::setenv(kv.first.c_str(), kv.second.c_str(), 1);
    }

    // The variables that point OpenAL Soft at this recorder.
    std::vector<std::pair<std::string, std::string>> Environment() const {
        return {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf_}};
    }
    // Where the mix is written (each device opened anew starts the file again).
    const std::string& Recording() const { return recording_; }

private:
    TempDir dir_;
    std::string recording_, conf_;
};

}  // namespace qfsupport

namespace audiotest {

struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

constexpr double kWindow = 0.005;
constexpr double kLoud = 0.02;

class Heard : public ::testing::Test {
protected:
    void SetUp() override {
        qfsupport::WaveRecorder::Process();  // before this process's first device opens
        device_ = qfal::Device::Open();
        ASSERT_TRUE(device_) << "the wave writer must open";
    }
    // Closes the device (so the writer finishes its file) and reads what it wrote.
    Recording Finish() {
        device_.reset();
        Recording r = ReadRecording(qfsupport::WaveRecorder::Process().Recording());
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.rate, qfsupport::WaveRecorder::kRate);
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

}  // namespace audiotest
