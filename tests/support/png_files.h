// PNG files through libpng's simplified API. Pixels are ARGB words (little-endian
// BGRA bytes), top row first.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// A file of one colour; the folder must exist.
inline void WriteSolidPng(const std::string& path, int w, int h, uint32_t argb) {
    std::vector<uint32_t> px(size_t(w) * h, argb);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr);
}

// The bytes of a PNG of the pixels.
inline std::string PngBytes(int w, int h, const std::vector<uint32_t>& argb) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(w);
    img.height = png_uint_32(h);
    img.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, argb.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&img, &out[0], &size, 0, argb.data(), 0, nullptr);
    out.resize(size);
    return out;
}

}  // namespace qfsupport
