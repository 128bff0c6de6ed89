// Wave files made on the spot for tests that only need a sound to play for a while.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace qfsupport {

// A mono 16-bit silent wave file of that many samples at 22050 Hz.
inline void WriteSilentWave(const std::string& path, int samples) {
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    const uint32_t data = uint32_t(samples) * 2;
    const std::string wave = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
                             le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
    std::ofstream(path, std::ios::binary) << wave;
}

}  // namespace qfsupport
