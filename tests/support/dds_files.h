// DDS files of one colour, uncompressed 32-bit A8R8G8B8 (the plain form every DDS
// reader takes).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace qfsupport {

// Writes a w x h picture of one ARGB colour; the folder must exist. False when the file
// cannot be written.
inline bool WriteSolidDds(const std::string& path, int w, int h, uint32_t argb) {
    std::string bytes = "DDS ";
    auto put = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    put(124);                       // header size
    put(0x1 | 0x2 | 0x4 | 0x1000);  // caps, height, width, pixel format
    put(uint32_t(h));
    put(uint32_t(w));
    put(uint32_t(w) * 4);  // pitch
    put(0);                // depth
    put(1);                // mip levels
    for (int i = 0; i < 11; ++i) put(0);
    put(32);          // pixel format size
    put(0x40 | 0x1);  // RGB with alpha
    put(0);           // no FourCC
    put(32);
    put(0x00FF0000);
    put(0x0000FF00);
    put(0x000000FF);
    put(0xFF000000u);
    put(0x1000);  // caps: texture
    for (int i = 0; i < 4; ++i) put(0);
    for (int i = 0; i < w * h; ++i) put(argb);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

}  // namespace qfsupport
