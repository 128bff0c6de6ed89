// Test sounds made on the spot (libsndfile writes them), a scratch folder, and the
// analysis of what OpenAL Soft's wave-file writer recorded.
#pragma once

#include <sndfile.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace audiotest {

// A scratch folder, removed with its contents afterwards.
class Scratch : public qfsupport::TempDir {
public:
    Scratch();
    const std::string& Path() const { return folder(); }
    // Writes raw bytes to a file in the folder; returns its path.
    std::string WriteBytes(const std::string& name, const std::string& bytes) const;
};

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
std::string WriteTone(const std::string& path, const Tone& tone);
// The bytes of such a file.
std::string ToneBytes(const Tone& tone);
std::string ReadBytes(const std::string& path);

// A recording read back: frames of the first channel, as floats, at its rate.
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> left;
    std::vector<float> right;
    bool ok = false;

    // Root mean square of the left channel over [from, from + seconds).
    double Rms(double from, double seconds) const;
    // RMS of consecutive windows of the given length over the whole recording.
    std::vector<double> WindowRms(double window) const;
    // Start of the first and end of the last window louder than threshold, in seconds;
    // -1 when nothing is.
    double FirstLoud(double window, double threshold) const;
    double LastLoud(double window, double threshold) const;
    // Dominant frequency of the left channel over a stretch, by zero crossings.
    double Frequency(double from, double seconds) const;
};
Recording ReadRecording(const std::string& path);

// Waits until pred holds or the time is up; true when it held.
bool WaitFor(const std::function<bool()>& pred, double seconds);
inline void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace audiotest
