// Picture files for the texture tests: PNG and JPEG through the shared writers, and a
// plain 32-bit TGA. Pixels are ARGB words, top row first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "jpeg_files.h"
#include "png_files.h"

using qfsupport::WriteJpeg;
using qfsupport::WritePngFile;

inline std::vector<uint32_t> SolidPixels(int w, int h, uint32_t argb) {
    return std::vector<uint32_t>(size_t(w) * h, argb);
}

// Uncompressed 32-bit, top row first.
inline bool WriteTga(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    unsigned char head[18] = {0,
                              0,
                              2,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              (unsigned char)(w & 0xFF),
                              (unsigned char)(w >> 8),
                              (unsigned char)(h & 0xFF),
                              (unsigned char)(h >> 8),
                              32,
                              0x28};
    std::fwrite(head, 1, sizeof head, f);
    for (uint32_t p : px) {
        unsigned char bgra[4] = {(unsigned char)(p & 0xFF), (unsigned char)((p >> 8) & 0xFF),
                                 (unsigned char)((p >> 16) & 0xFF), (unsigned char)(p >> 24)};
        std::fwrite(bgra, 1, 4, f);
    }
    return std::fclose(f) == 0;
}
