// Shared pieces of the graphics tests: the headless platform started on the real renderer
// with pixel read-back, and small image files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_text.h"
#include "headless_platform.h"
#include "hge.h"
#include "jpeg_files.h"
#include "picture.h"
#include "png_files.h"

namespace gfxtest {

using Bytes = std::vector<uint8_t>;

inline void WriteBytes(const std::string& path, const Bytes& data) {
    qfsupport::WriteAllMakingFolders(path, std::string(data.begin(), data.end()));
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

inline Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// PNG of ARGB pixels.
inline Bytes MakePng(int w, int h, const std::vector<uint32_t>& argb) {
    return AsBytes(qfsupport::PngBytes(w, h, argb));
}

// A one-colour JPEG (quality 100): every pixel is sample, in the given colour space.
inline Bytes MakeJpegOf(int w, int h, J_COLOR_SPACE space, const std::vector<uint8_t>& sample) {
    return AsBytes(qfsupport::JpegBytesOf(w, h, space, sample));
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
class GfxTest : public qfsupport::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        if (HasFatalFailure()) return;
        BeforeInitiate();
        Start();
    }
    virtual void BeforeInitiate() {}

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
};

using qfsupport::Near;

}  // namespace gfxtest
