// PNG files through libpng's simplified API. Pixels are ARGB words (little-endian
// BGRA bytes), top row first.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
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

// A file of the pixels written row by row with libpng's full API (8-bit RGBA); false
// when it cannot be written.
inline bool WritePngFile(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t p = px[size_t(y) * w + x];
            row[x * 4 + 0] = (p >> 16) & 0xFF;
            row[x * 4 + 1] = (p >> 8) & 0xFF;
            row[x * 4 + 2] = p & 0xFF;
            row[x * 4 + 3] = p >> 24;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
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
