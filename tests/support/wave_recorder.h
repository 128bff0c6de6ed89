// OpenAL Soft's wave-file writer as the sound device, to hear what was played: a
// configuration in a scratch folder (48 kHz stereo; no limiter, dither or HRTF, so the
// samples are the mix itself) that records everything into one file, complete once the
// device closes. OpenAL Soft reads its configuration once, when it starts in a process:
// use Process() before anything opens a device, or hand Environment() to a child.
#pragma once

#include <stdlib.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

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
