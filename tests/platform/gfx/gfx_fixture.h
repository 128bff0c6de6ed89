// Shared pieces of the graphics tests: a platform started headless on the real renderer,
// pixel read-back, a temporary folder, and small image files built byte by byte.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/hge_impl.h"
#include "file_text.h"
#include "gl/gfx_device.h"
#include "hge.h"
#include "picture.h"
#include "png_files.h"

namespace gfxtest {

using Bytes = std::vector<uint8_t>;

inline std::string MakeTempDir() {
    std::string tmpl = ::testing::TempDir() + "qfgfxXXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* dir = ::mkdtemp(buf.data());
    return dir ? std::string(dir) + "/" : std::string();
}

inline void WriteBytes(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline std::string ReadText(const std::string& path) { return qfsupport::ReadAll(path); }

// --- little-endian writers ---
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// PNG of ARGB pixels, written by libpng's own simplified writer.
inline Bytes MakePng(int w, int h, const std::vector<uint32_t>& argb) {
    const std::string png = qfsupport::PngBytes(w, h, argb);
    return Bytes(png.begin(), png.end());
}

// A one-colour JPEG (quality 100): every pixel is sample, in the given colour space.
inline Bytes MakeJpegOf(int w, int h, J_COLOR_SPACE space, const std::vector<uint8_t>& sample) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&c, &mem, &memSize);
    c.image_width = w;
    c.image_height = h;
    c.input_components = int(sample.size());
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < w; ++x) row.insert(row.end(), sample.begin(), sample.end());
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// A solid-colour RGB JPEG (quality 100).
inline Bytes MakeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) { return MakeJpegOf(w, h, JCS_RGB, {r, g, b}); }

// A BMP with a 40-byte header. Rows are given top row first; the file stores them
// bottom-up unless topDown.
inline Bytes MakeBmp(int w, int h, int bpp, uint32_t compression, const Bytes& extraAfterHeader,
                     const std::vector<Bytes>& rowsTopFirst, bool topDown = false) {
    Bytes pixels;
    for (int i = 0; i < h && !rowsTopFirst.empty(); ++i) {
        const Bytes& row = rowsTopFirst[topDown ? i : h - 1 - i];
        pixels.insert(pixels.end(), row.begin(), row.end());
        while (pixels.size() % 4) pixels.push_back(0);
    }
    Bytes b = {'B', 'M'};
    const uint32_t off = 14 + 40 + uint32_t(extraAfterHeader.size());
    Put32(b, off + uint32_t(pixels.size()));
    Put32(b, 0);
    Put32(b, off);
    Put32(b, 40);
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(topDown ? -h : h));
    Put16(b, 1);
    Put16(b, uint32_t(bpp));
    Put32(b, compression);
    Put32(b, uint32_t(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    b.insert(b.end(), extraAfterHeader.begin(), extraAfterHeader.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

inline Bytes TgaHeader(int type, int w, int h, int bpp, int descriptor, int mapLength = 0, int mapBits = 0) {
    Bytes b = {0, uint8_t(mapLength ? 1 : 0), uint8_t(type)};
    Put16(b, 0);
    Put16(b, uint32_t(mapLength));
    b.push_back(uint8_t(mapBits));
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, uint32_t(w));
    Put16(b, uint32_t(h));
    b.push_back(uint8_t(bpp));
    b.push_back(uint8_t(descriptor));
    return b;
}

// A DDS header; fourcc 0 means plain masks.
inline Bytes DdsHeader(int w, int h, uint32_t fourcc, int bits = 0, uint32_t rm = 0, uint32_t gm = 0, uint32_t bm = 0,
                       uint32_t am = 0) {
    Bytes b = {'D', 'D', 'S', ' '};
    Put32(b, 124);
    Put32(b, 0x1007);  // caps, height, width, pixel format
    Put32(b, uint32_t(h));
    Put32(b, uint32_t(w));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 1);
    for (int i = 0; i < 11; ++i) Put32(b, 0);
    Put32(b, 32);
    uint32_t flags = fourcc ? 0x4 : (0x40 | (am ? 0x1 : 0));
    Put32(b, flags);
    Put32(b, fourcc);
    Put32(b, uint32_t(bits));
    Put32(b, rm);
    Put32(b, gm);
    Put32(b, bm);
    Put32(b, am);
    Put32(b, 0x1000);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    return b;
}

constexpr uint32_t FourCC(const char* s) {
    return uint32_t(uint8_t(s[0])) | (uint32_t(uint8_t(s[1])) << 8) | (uint32_t(uint8_t(s[2])) << 16) |
           (uint32_t(uint8_t(s[3])) << 24);
}

// --- the platform, started on the real renderer ---
class GfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
        hge_ = hgeCreate(HGE_VERSION);
        ASSERT_NE(hge_, nullptr);
        hge_->System_SetState(HGE_WINDOWED, true);
        hge_->System_SetState(HGE_SCREENWIDTH, 1024);
        hge_->System_SetState(HGE_SCREENHEIGHT, 768);
        hge_->System_SetState(HGE_TEXTUREFILTER, false);
        logPath_ = dir_ + "test.log";
        hge_->System_SetState(HGE_LOGFILE, logPath_.c_str());
        BeforeInitiate();
        ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
        dev_ = static_cast<HGE_Impl*>(hge_)->Gfx();
        ASSERT_NE(dev_, nullptr);
    }
    void TearDown() override {
        if (hge_) {
            hge_->System_Shutdown();
            hge_->Release();
        }
    }
    virtual void BeforeInitiate() {}

    // The logical picture after the last scene.
    void Read() { qfsupport::ReadPicture(dev_, picture_); }
    DWORD At(int x, int y) const { return picture_[size_t(y) * 1024 + x]; }

    // A quad over (x1, y1)-(x2, y2) with the whole texture.
    static hgeQuad Quad(float x1, float y1, float x2, float y2, HTEXTURE tex, int blend, DWORD color = 0xFFFFFFFF) {
        hgeQuad q;
        hgeQuadInit(q);
        const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            q.v[i] = hgeVertex{xs[i], ys[i], 0.5f, color, us[i], vs[i], us[i], vs[i]};
        }
        q.tex = tex;
        q.blend = blend;
        return q;
    }

    // A texture of one colour.
    HTEXTURE Solid(DWORD argb, int w = 8, int h = 8) {
        HTEXTURE t = hge_->Texture_Create(w, h);
        DWORD* p = hge_->Texture_Lock(t, false);
        if (!p) return 0;
        for (int i = 0; i < w * h; ++i) p[i] = argb;
        hge_->Texture_Unlock(t);
        return t;
    }

    HGE* hge_ = nullptr;
    qfgl::GfxDevice* dev_ = nullptr;
    std::string dir_, logPath_;
    std::vector<DWORD> picture_;
};

using qfsupport::Near;

}  // namespace gfxtest
