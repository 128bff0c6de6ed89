// Test sounds made on the spot (libsndfile writes them) and the analysis of what OpenAL
// Soft's wave-file writer recorded.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "qf_files.h"
#include "temp_dir.h"

namespace audiotest {

using qfsupport::TempDir;

struct Tone {
    int rate = 44100;
    int channels = 1;
    double seconds = 0.2;
    double frequency = 441.0;
    float amplitude = 0.5f;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    float noise = 0.0f;  // amplitude of pseudo-random noise added (makes big Ogg files)
};

constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;

// Writes a sine tone (every channel the same); returns the path, "" on failure.
inline std::string WriteTone(const std::string& path, const Tone& t) {
    SF_INFO info{};
    info.samplerate = t.rate;
    info.channels = t.channels;
    info.format = t.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return "";
    const long frames = std::lround(t.seconds * t.rate);
    std::vector<float> buf(static_cast<size_t>(frames) * t.channels);
    const double pi = std::acos(-1.0);
    unsigned seed = 12345;
    for (long i = 0; i < frames; ++i) {
        float v = t.amplitude * static_cast<float>(std::sin(2 * pi * t.frequency * i / t.rate));
        if (t.noise > 0) {
            seed = seed * 1103515245u + 12345u;
            v += t.noise * (static_cast<float>((seed >> 8) & 0xFFFF) / 32768.0f - 1.0f);
        }
        for (int c = 0; c < t.channels; ++c) buf[static_cast<size_t>(i) * t.channels + c] = v;
    }
    sf_writef_float(f, buf.data(), frames);
    sf_close(f);
    qf::InvalidateDirectoryCache();
    return path;
}

inline std::string ReadBytes(const std::string& path) { return qfsupport::ReadAll(path); }

// The bytes of such a file.
inline std::string ToneBytes(const Tone& tone) {
    TempDir s;
    std::string p = WriteTone(s / "tone", tone);
    return p.empty() ? std::string() : ReadBytes(p);
}

// A recording read back: frames of the first channel, as floats, at its rate.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> left;
    std::vector<float> right;
    bool ok = false;

    // Root mean square of the left channel over [from, from + seconds).
    double Rms(double from, double seconds) const {
        long a = std::lround(from * rate), b = std::lround((from + seconds) * rate);
        a = std::max(0L, a);
        b = std::min(static_cast<long>(left.size()), b);
        if (b <= a) return 0.0;
        double sum = 0;
        for (long i = a; i < b; ++i) sum += double(left[static_cast<size_t>(i)]) * left[static_cast<size_t>(i)];
        return std::sqrt(sum / double(b - a));
    }
    // RMS of consecutive windows of the given length over the whole recording.
    std::vector<double> WindowRms(double window) const {
        std::vector<double> out;
        double total = rate ? double(left.size()) / rate : 0.0;
        for (double t = 0; t + window <= total; t += window) out.push_back(Rms(t, window));
        return out;
    }
    // Start of the first and end of the last window louder than threshold, in seconds;
    // -1 when nothing is.
    double FirstLoud(double window, double threshold) const {
        std::vector<double> w = WindowRms(window);
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i] > threshold) return double(i) * window;
        return -1;
    }
    double LastLoud(double window, double threshold) const {
        std::vector<double> w = WindowRms(window);
        for (size_t i = w.size(); i-- > 0;)
            if (w[i] > threshold) return double(i + 1) * window;
        return -1;
    }
    // Dominant frequency of the left channel over a stretch, by zero crossings.
    double Frequency(double from, double seconds) const {
        long a = std::max(0L, std::lround(from * rate));
        long b = std::min(static_cast<long>(left.size()), std::lround((from + seconds) * rate));
        long crossings = 0;
        for (long i = a + 1; i < b; ++i)
            if ((left[static_cast<size_t>(i - 1)] < 0) != (left[static_cast<size_t>(i)] < 0)) ++crossings;
        double span = double(b - a) / rate;
        return span > 0 ? crossings / (2.0 * span) : 0.0;
    }
};

inline Recording ReadRecording(const std::string& path) {
    Recording r;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return r;
    r.rate = info.samplerate;
    r.channels = info.channels;
    std::vector<float> buf(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        sf_count_t n = sf_readf_float(f, buf.data(), 4096);
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) {
            r.left.push_back(buf[static_cast<size_t>(i * info.channels)]);
            r.right.push_back(buf[static_cast<size_t>(i * info.channels + (info.channels > 1 ? 1 : 0))]);
        }
    }
    sf_close(f);
    r.ok = true;
    return r;
}

inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Waits until pred holds or the time is up; true when it held.
inline bool WaitFor(const std::function<bool()>& pred, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        Sleep(0.002);
    }
    return pred();
}

}  // namespace audiotest
