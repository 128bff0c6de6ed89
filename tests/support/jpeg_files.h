// JPEG files through libjpeg: the one JPEG writer of the tests. Pixels are ARGB words,
// top row first; JPEG has no alpha, so it is dropped.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "file_text.h"

namespace qfsupport {

// The bytes of a JPEG in the colour space with the given components per pixel, each row
// filled by row(y, samples).
inline std::string JpegBytesOfRows(int w, int h, J_COLOR_SPACE space, int components, int quality,
                                   const std::function<void(int, unsigned char*)>& row) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> samples(size_t(w) * components);
    while (c.next_scanline < c.image_height) {
        row(int(c.next_scanline), samples.data());
        JSAMPROW p = samples.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(mem), size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// The bytes of an RGB JPEG of ARGB pixels.
inline std::string JpegBytes(int w, int h, const std::vector<uint32_t>& argb, int quality = 100) {
    return JpegBytesOfRows(w, h, JCS_RGB, 3, quality, [&](int y, unsigned char* out) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[size_t(y) * w + x];
            out[x * 3 + 0] = (p >> 16) & 0xFF;
            out[x * 3 + 1] = (p >> 8) & 0xFF;
            out[x * 3 + 2] = p & 0xFF;
        }
    });
}

// The bytes of a JPEG whose every pixel is the sample, in the colour space (one component
// for grey, three for RGB, four for CMYK).
inline std::string JpegBytesOf(int w, int h, J_COLOR_SPACE space, const std::vector<uint8_t>& sample,
                               int quality = 100) {
    const int n = int(sample.size());
    return JpegBytesOfRows(w, h, space, n, quality, [&](int, unsigned char* out) {
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < n; ++i) out[x * n + i] = sample[size_t(i)];
    });
}

// An RGB JPEG file of the pixels, its folder made if needed; false when it cannot be written.
inline bool WriteJpeg(const std::string& path, int w, int h, const std::vector<uint32_t>& argb, int quality = 100) {
    return WriteAllMakingFolders(path, JpegBytes(w, h, argb, quality));
}

}  // namespace qfsupport
