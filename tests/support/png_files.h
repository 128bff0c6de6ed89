// PNG files through libpng's simplified API: the one PNG reader and writer of the tests.
// Pixels are ARGB words (little-endian BGRA bytes), top row first.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "file_text.h"

namespace qfsupport {

// The file's pixels; empty (and w = h = 0) when it cannot be read.
inline std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> px;
    w = h = 0;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return px;
    img.format = PNG_FORMAT_BGRA;
    px.resize(size_t(img.width) * img.height);
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) px.clear();
    w = int(img.width);
    h = int(img.height);
    return px;
}

// The bytes of a PNG of pixels in one of libpng's formats (PNG_FORMAT_BGRA for ARGB
// words, PNG_FORMAT_GRAY for one byte a pixel); "" when it cannot be made.
inline std::string PngBytesOf(int w, int h, png_uint_32 format, const void* pixels) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels, 0, nullptr)) return std::string();
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, &out[0], &size, 0, pixels, 0, nullptr)) return std::string();
    out.resize(size);
    return out;
}

// The bytes of a PNG of ARGB pixels.
inline std::string PngBytes(int w, int h, const std::vector<uint32_t>& argb) {
    return PngBytesOf(w, h, PNG_FORMAT_BGRA, argb.data());
}

// A PNG file of the pixels, its folder made if needed; false when it cannot be written.
inline bool WritePngFile(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
    const std::string bytes = PngBytes(w, h, argb);
    if (bytes.empty()) return false;
    return WriteAllMakingFolders(path, bytes);
}

// A PNG file whose pixels a function of (x, y) gives.
inline bool WritePngFile(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = pixel(x, y);
    return WritePngFile(path, w, h, px);
}

// A PNG file of one colour.
inline bool WriteSolidPng(const std::string& path, int w, int h, uint32_t argb) {
    return WritePngFile(path, w, h, std::vector<uint32_t>(size_t(w) * h, argb));
}

}  // namespace qfsupport
