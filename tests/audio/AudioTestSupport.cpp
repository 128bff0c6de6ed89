/*
 * Makes the sounds that audio tests play and measures what was recorded. Tones are written through
 * libsndfile, and a recording is read back into separate left and right sample lists. The loudness
 * searches are built on WindowRms, which is built on Rms, so they share its clamping to the
 * recorded range.
 */
#include "AudioTestSupport.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "file_text.h"
#include "qf_files.h"

namespace audiotest {

Scratch::Scratch() : qfsupport::TempDir("qf_audio_", qf::InvalidateDirectoryCache) {}

std::string Scratch::WriteBytes(const std::string& name, const std::string& bytes) const {
    std::string full = *this / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned.
    std::ofstream(full, std::ios::binary) << bytes;
    qf::InvalidateDirectoryCache();
    return full;
}

std::string WriteTone(const std::string& path, const Tone& t) {
    SF_INFO info{};
    info.samplerate = t.rate;
    info.channels = t.channels;
    info.format = t.format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return "";
    // Rounded to whole frames: 0.2 s at 44100 Hz gives 8820.
    const long frames = std::lround(t.seconds * t.rate);
    std::vector<float> buf(static_cast<size_t>(frames) * t.channels);
    const double pi = std::acos(-1.0);
    // A fixed seed makes the noise the same on every run.
    unsigned seed = 12345;
    for (long i = 0; i < frames; ++i) {
        float v = t.amplitude * static_cast<float>(std::sin(2 * pi * t.frequency * i / t.rate));
        if (t.noise > 0) {
            seed = seed * 1103515245u + 12345u;
            // The 16 bits taken from the seed map 0..65535 onto -1 up to just below 1, which the
            // noise amplitude then scales.
            v += t.noise * (static_cast<float>((seed >> 8) & 0xFFFF) / 32768.0f - 1.0f);
        }
        for (int c = 0; c < t.channels; ++c) buf[static_cast<size_t>(i) * t.channels + c] = v;
    }
    sf_writef_float(f, buf.data(), frames);
    sf_close(f);
    qf::InvalidateDirectoryCache();
    return path;
}

std::string ReadBytes(const std::string& path) { return qfsupport::ReadAll(path); }

std::string ToneBytes(const Tone& tone) {
    // The folder goes when this function returns, so the bytes are read into the result before
    // that.
    Scratch s;
    std::string p = WriteTone(s / "tone", tone);
    return p.empty() ? std::string() : ReadBytes(p);
}

Recording ReadRecording(const std::string& path) {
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
            // A mono file has no second channel, so its only one is copied to the right.
            r.right.push_back(buf[static_cast<size_t>(i * info.channels + (info.channels > 1 ? 1 : 0))]);
        }
    }
    sf_close(f);
    r.ok = true;
    return r;
}

double Recording::Rms(double from, double seconds) const {
    long a = std::lround(from * rate), b = std::lround((from + seconds) * rate);
    // A stretch reaching outside the recording is cut to what exists; if nothing is left, the
    // result is 0, which reads as silence.
    a = std::max(0L, a);
    b = std::min(static_cast<long>(left.size()), b);
    if (b <= a) return 0.0;
    double sum = 0;
    for (long i = a; i < b; ++i) sum += double(left[static_cast<size_t>(i)]) * left[static_cast<size_t>(i)];
    return std::sqrt(sum / double(b - a));
}

std::vector<double> Recording::WindowRms(double window) const {
    std::vector<double> out;
    double total = rate ? double(left.size()) / rate : 0.0;
    // A last piece shorter than the window is dropped.
    for (double t = 0; t + window <= total; t += window) out.push_back(Rms(t, window));
    return out;
}

double Recording::FirstLoud(double window, double threshold) const {
    std::vector<double> w = WindowRms(window);
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] > threshold) return double(i) * window;
    return -1;
}

double Recording::LastLoud(double window, double threshold) const {
    std::vector<double> w = WindowRms(window);
    // Testing before decrementing lets the unsigned index reach 0 and stop without wrapping.
    for (size_t i = w.size(); i-- > 0;)
        if (w[i] > threshold) return double(i + 1) * window;
    return -1;
}

double Recording::Frequency(double from, double seconds) const {
    long a = std::max(0L, std::lround(from * rate));
    long b = std::min(static_cast<long>(left.size()), std::lround((from + seconds) * rate));
    long crossings = 0;
    // A sine changes sign twice a period: 450 Hz over 0.4 s gives about 360 crossings, and 360 /
    // (2 x 0.4) is 450.
    for (long i = a + 1; i < b; ++i)
        if ((left[static_cast<size_t>(i - 1)] < 0) != (left[static_cast<size_t>(i)] < 0)) ++crossings;
    double span = double(b - a) / rate;
    return span > 0 ? crossings / (2.0 * span) : 0.0;
}

bool WaitFor(const std::function<bool()>& pred, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        Sleep(0.002);
    }
    // One last look, so a condition met during the final sleep still counts.
    return pred();
}

}  // namespace audiotest
