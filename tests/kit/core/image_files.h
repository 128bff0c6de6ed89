// Writes small picture files for the texture tests. Pixels are ARGB words, top row first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "png_files.h"

inline std::vector<uint32_t> Solid(int w, int h, uint32_t argb) { return std::vector<uint32_t>(size_t(w) * h, argb); }

inline bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
    return qfsupport::WritePngFile(path, w, h, px);
}

inline bool WriteJpeg(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[size_t(c.next_scanline) * w + x];
            row[x * 3 + 0] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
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
