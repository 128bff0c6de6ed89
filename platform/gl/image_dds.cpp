// DirectDraw surfaces: DXT1/2/3/4/5 blocks and plain pixel formats given by bit masks or
// by a Direct3D format number. Only the top surface is read (the first face of a cube,
// the first slice of a volume); mip levels are made by the renderer when asked.
#include <cstring>

#include "gl/image_decode.h"
#include "gl/image_util.h"

namespace qfimg {
namespace {

// The first character lands in the low byte, matching a little-endian read of the file: 'D', 'X',
// 'T', '1' gives 0x31545844. The uint8_t casts keep a negative char from sign-extending over the
// higher bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Bits of the flag word that DecodeDds reads at offset 80 to choose between a format code and
// explicit masks.
enum : uint32_t {
    kPfAlphaPixels = 0x1,
    kPfAlpha = 0x2,
    kPfFourCC = 0x4,
    kPfRgb = 0x40,
    kPfLuminance = 0x20000,
};

// One plain pixel: its size in bits and where each channel sits once the bytes are joined low byte
// first. With luminance set, DecodePlain takes grey from r and ignores g and b; a stays 0 where
// the format carries no alpha.
struct Masks {
    int bits = 0;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    bool luminance = false;
};

// Plain formats a writer may name by their Direct3D number instead of masks.
bool MasksForD3DFormat(uint32_t fmt, Masks& m) {
    switch (fmt) {
        case 20: m = {24, 0xFF0000, 0xFF00, 0xFF, 0}; return true;                        // R8G8B8
        case 21: m = {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u}; return true;              // A8R8G8B8
        case 22: m = {32, 0xFF0000, 0xFF00, 0xFF, 0}; return true;                        // X8R8G8B8
        case 23: m = {16, 0xF800, 0x07E0, 0x001F, 0}; return true;                        // R5G6B5
        case 24: m = {16, 0x7C00, 0x03E0, 0x001F, 0}; return true;                        // X1R5G5B5
        case 25: m = {16, 0x7C00, 0x03E0, 0x001F, 0x8000}; return true;                   // A1R5G5B5
        case 26: m = {16, 0x0F00, 0x00F0, 0x000F, 0xF000}; return true;                   // A4R4G4B4
        case 28: m = {8, 0, 0, 0, 0xFF}; return true;                                     // A8
        case 30: m = {16, 0x00E0, 0x001C, 0x0003, 0xFF00}; return true;                   // A8R3G3B2
        case 31: m = {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000u}; return true;  // A2B10G10R10
        case 32: m = {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u}; return true;              // A8B8G8R8
        case 33: m = {32, 0xFF, 0xFF00, 0xFF0000, 0}; return true;                        // X8B8G8R8
        // Grey formats keep their mask in r alone; the trailing true makes DecodePlain copy that
        // value to all three colours.
        case 50: m = {8, 0xFF, 0, 0, 0, true}; return true;                               // L8
        case 51: m = {16, 0xFF, 0, 0, 0xFF00, true}; return true;                         // A8L8
        default: return false;
    }
}

uint32_t Expand565(uint32_t c) {
    // The top bits are repeated at the bottom so that full scale stays full scale: 31 becomes 248
    // | 7 = 255, where a plain shift would stop at 248. Green has 6 bits, so 63 becomes 252 | 3 =
    // 255.
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return PackArgb(255, (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}

// Weighted mean of each colour channel, rounded by adding half of den: 255 and 0 at weights 2:1
// give (510 + 1) / 3 = 170. The alpha of c0 and c1 is ignored; the caller supplies the result's
// alpha.
uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1, uint32_t alpha) {
    uint32_t den = w0 + w1;
    auto ch = [&](int shift) {
        return ((((c0 >> shift) & 0xFF) * w0 + ((c1 >> shift) & 0xFF) * w1 + den / 2) / den) << shift;
    };
    return (alpha << 24) | ch(16) | ch(8) | ch(0);
}

// One 4x4 colour block; the three-colour form with transparent black only for DXT1.
void ColourBlock(const uint8_t* b, bool dxt1, uint32_t out[16]) {
    const uint32_t raw0 = ReadU16(b), raw1 = ReadU16(b + 2);
    uint32_t c[4];
    c[0] = Expand565(raw0);
    c[1] = Expand565(raw1);
    // In DXT1 the order of the two endpoints selects the palette: a larger first one means four
    // opaque colours, otherwise there is one midpoint and entry 3 is transparent black. Equal
    // endpoints take the second form.
    if (!dxt1 || raw0 > raw1) {
        c[2] = Mix(c[0], c[1], 2, 1, 255);
        c[3] = Mix(c[0], c[1], 1, 2, 255);
    } else {
        c[2] = Mix(c[0], c[1], 1, 1, 255);
        c[3] = 0;
    }
    const uint32_t bits = ReadU32(b + 4);
    // Two bits per pixel, pixel 0 in the lowest pair, left to right and then down: pixel 5 uses
    // bits 10 and 11.
    for (int i = 0; i < 16; ++i) out[i] = c[(bits >> (2 * i)) & 3];
}

void ExplicitAlpha(const uint8_t* b, uint32_t px[16]) {
    for (int i = 0; i < 16; ++i) {
        // Even pixels take the low nibble of their byte, odd ones the high nibble. Multiplying by
        // 17 spreads 0..15 over 0..255 exactly: 8 gives 136 and 15 gives 255.
        uint32_t a = (b[i / 2] >> ((i & 1) * 4)) & 15;
        px[i] = (px[i] & 0x00FFFFFF) | ((a * 17) << 24);
    }
}

void InterpolatedAlpha(const uint8_t* b, uint32_t px[16]) {
    uint32_t a[8];
    a[0] = b[0];
    a[1] = b[1];
    // A larger first endpoint gives six steps between the two: 255 and 0 make a[2] = (6 * 255 + 3)
    // / 7 = 219 and a[7] = 36. Otherwise there are four steps, and the last two entries are fixed
    // at 0 and 255.
    if (a[0] > a[1]) {
        for (int i = 2; i < 8; ++i) a[i] = ((8 - i) * a[0] + (i - 1) * a[1] + 3) / 7;
    } else {
        for (int i = 2; i < 6; ++i) a[i] = ((6 - i) * a[0] + (i - 1) * a[1] + 2) / 5;
        a[6] = 0;
        a[7] = 255;
    }
    // The 48 index bits are joined first because a 3-bit index can straddle two bytes, as pixel 2
    // does with bits 6 to 8.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) px[i] = (px[i] & 0x00FFFFFF) | (a[(bits >> (3 * i)) & 7] << 24);
}

int DecodeBlocks(const uint8_t* data, size_t avail, int w, int h, uint32_t fourcc, Image& out) {
    const bool dxt1 = fourcc == FourCC('D', 'X', 'T', '1');
    const size_t blockBytes = dxt1 ? 8 : 16;
    // Blocks at the right and bottom edges are stored whole, so the counts round up: 5 pixels take
    // 2 blocks.
    const size_t bw = (size_t(w) + 3) / 4, bh = (size_t(h) + 3) / 4;
    if (avail / blockBytes < bw * bh) return kErrCorrupt;
    int rc = AllocateImage(out, w, h);
    if (rc != kOk) return rc;
    uint32_t px[16];
    for (size_t by = 0; by < bh; ++by) {
        for (size_t bx = 0; bx < bw; ++bx) {
            const uint8_t* b = data + (by * bw + bx) * blockBytes;
            if (dxt1) {
                ColourBlock(b, true, px);
            } else {
                // Alpha fills the first 8 bytes and colour the last 8. Colour has to be decoded
                // first: ColourBlock writes whole pixels with alpha 255, and the alpha step then
                // replaces only the top byte.
                ColourBlock(b + 8, false, px);
                if (fourcc == FourCC('D', 'X', 'T', '2') || fourcc == FourCC('D', 'X', 'T', '3')) ExplicitAlpha(b, px);
                else InterpolatedAlpha(b, px);
            }
            for (int i = 0; i < 16; ++i) {
                size_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // Drops the padding of edge blocks; without the x test it would spill into the
                // following row.
                if (x < size_t(w) && y < size_t(h)) out.pixels[y * size_t(w) + x] = px[i];
            }
        }
    }
    return kOk;
}

int DecodePlain(const uint8_t* data, size_t avail, int w, int h, const Masks& m, bool alphaOnly, Image& out) {
    if (m.bits != 8 && m.bits != 16 && m.bits != 24 && m.bits != 32) return kErrUnsupported;
    const size_t bytes = size_t(m.bits / 8);
    const size_t row = size_t(w) * bytes;
    // The divisor cannot be 0, since DecodeDds refuses a zero width and bits is at least 8 here.
    // Rows are read back to back: 3 pixels of 24 bits take 9 bytes.
    if (avail / row < size_t(h)) return kErrCorrupt;
    int rc = AllocateImage(out, w, h);
    if (rc != kOk) return rc;
    const MaskChannel r(m.r), g(m.g), b(m.b), a(m.a);
    uint32_t* dst = out.pixels.data();
    const uint8_t* s = data;
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i, s += bytes) {
        uint32_t v = s[0];
        // Only the bytes that belong to the pixel are read, so the last 16-bit or 24-bit pixel
        // does not reach past the data.
        if (bytes > 1) v |= uint32_t(s[1]) << 8;
        if (bytes > 2) v |= uint32_t(s[2]) << 16;
        if (bytes > 3) v |= uint32_t(s[3]) << 24;
        uint32_t alpha = a.present() ? a.Extract(v) : 255;
        if (alphaOnly) {
            dst[i] = alpha << 24;
        } else if (m.luminance) {
            uint32_t l = r.Extract(v);
            dst[i] = PackArgb(alpha, l, l, l);
        } else {
            dst[i] = PackArgb(alpha, r.Extract(v), g.Extract(v), b.Extract(v));
        }
    }
    return kOk;
}

}  // namespace

int DecodeDds(const uint8_t* d, size_t size, Image& out) {
    // A missing magic is the only case reported as unknown; later failures mean the data was
    // recognised, which DecodeAny uses to pick its second code.
    if (size < 4 || std::memcmp(d, "DDS ", 4) != 0) return kErrUnknownFormat;
    // 4 bytes of magic and a 124-byte header make 128, so this test must precede the fixed-offset
    // reads below.
    if (size < 128 || ReadU32(d + 4) != 124) return kErrCorrupt;
    const uint32_t height = ReadU32(d + 12), width = ReadU32(d + 16);
    const uint32_t pfFlags = ReadU32(d + 80), fourcc = ReadU32(d + 84);
    if (width == 0 || height == 0) return kErrCorrupt;
    // Bounding the sides while they are unsigned lets the later casts to int keep their values.
    if (width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide)) return kErrTooLarge;
    const uint8_t* data = d + 128;
    const size_t avail = size - 128;
    int rc;
    if (pfFlags & kPfFourCC) {
        Masks m;
        if (fourcc == FourCC('D', 'X', 'T', '1') || fourcc == FourCC('D', 'X', 'T', '2') ||
            fourcc == FourCC('D', 'X', 'T', '3') || fourcc == FourCC('D', 'X', 'T', '4') ||
            fourcc == FourCC('D', 'X', 'T', '5'))
            rc = DecodeBlocks(data, avail, int(width), int(height), fourcc, out);
        else if (MasksForD3DFormat(fourcc, m))
            rc = DecodePlain(data, avail, int(width), int(height), m, fourcc == 28, out);
        else rc = kErrUnsupported;  // DX10 headers, float and other formats
    } else if (pfFlags & (kPfRgb | kPfLuminance | kPfAlpha)) {
        Masks m;
        m.bits = int(ReadU32(d + 88));
        m.r = ReadU32(d + 92);
        m.g = ReadU32(d + 96);
        m.b = ReadU32(d + 100);
        // The alpha mask field counts only when a flag announces alpha; otherwise it is ignored
        // and the pixels come out opaque.
        m.a = (pfFlags & (kPfAlphaPixels | kPfAlpha)) ? ReadU32(d + 104) : 0;
        m.luminance = (pfFlags & kPfLuminance) != 0;
        bool alphaOnly = !(pfFlags & (kPfRgb | kPfLuminance));
        if (m.bits == 32 || m.bits == 24 || m.bits == 16 || m.bits == 8)
            rc = DecodePlain(data, avail, int(width), int(height), m, alphaOnly, out);
        else rc = kErrUnsupported;
    } else {
        rc = kErrUnsupported;
    }
    // A decoder may fail after sizing the image, so a failed call hands back an empty one.
    if (rc != kOk) out = Image();
    return rc;
}

}  // namespace qfimg
