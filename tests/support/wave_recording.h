// A test fixture on OpenAL Soft's wave-file writer (wave_recorder.h) as this process's
// device: it opens the device, the test plays, then it closes the device and reads back
// what was heard.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "al/qf_al.h"
#include "sound_files.h"
#include "wave_recorder.h"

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
