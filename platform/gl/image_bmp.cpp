// Windows and OS/2 bitmaps: 1/2/4/8-bit palettes, RLE4/RLE8, 16/24/32-bit with or without
// bit fields, bottom-up and top-down. 32-bit without an alpha mask is opaque.
#include <algorithm>
#include <cstring>

#include "gl/image_decode.h"
#include "gl/image_util.h"
#include "qf_image.h"

namespace qfimg {
namespace {

// Turns bitmap files into ARGB pixels with the top row first, and writes such pixels out as 24-bit
// bitmaps. DecodeBmp reads the header into a Bmp, adds channel masks or a palette, checks the data
// offset and only then allocates the picture. It then hands over to DecodeRle or DecodeRaw, which
// rely on those checks and place rows by topDown. The encoder shares no state with the decoder.
enum { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Borrows the file bytes, which must outlive it. Sizes are 64-bit so that negating a height or
// multiplying by bpp cannot overflow. Palette entries from paletteCount on are not initialised, so
// each index is compared with the count before use.
struct Bmp {
    const uint8_t* d;
    size_t size;
    long long width = 0, height = 0;
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    uint32_t palette[256];
    int paletteCount = 0;
    MaskChannel r, g, b, a;
};

// Needs pos within the file and out already allocated and filled, because skipped pixels are not
// written. Each step reads a pair: a nonzero first byte is a run, a zero one introduces a row end,
// picture end, jump or literal run.
int DecodeRle(const Bmp& bmp, size_t pos, Image& out) {
    const uint8_t* d = bmp.d;
    const size_t size = bmp.size;
    const bool four = bmp.compression == kRle4;
    long long x = 0, y = 0;
    const long long w = bmp.width, h = bmp.height;
    // Runs may go past the right edge. Those pixels are dropped, yet x still advances, so nothing
    // wraps into the next row.
    auto put = [&](uint32_t index) {
        if (x < w && y < h) {
            long long row = bmp.topDown ? y : h - 1 - y;
            out.pixels[size_t(row * w + x)] = int(index) < bmp.paletteCount ? bmp.palette[index] : 0xFF000000u;
        }
        ++x;
    };
    while (y < h) {
        // pos never passes size, because each advance is checked first, so this unsigned
        // subtraction cannot wrap.
        if (size - pos < 2) return kErrCorrupt;
        uint32_t n = d[pos], c = d[pos + 1];
        pos += 2;
        if (n > 0) {
            // In the 4-bit form the two halves of c alternate: n = 5 with c = 0x12 gives 1, 2, 1,
            // 2, 1.
            for (uint32_t i = 0; i < n; ++i) put(four ? ((i & 1) ? (c & 15) : (c >> 4)) : c);
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            if (size - pos < 2) return kErrCorrupt;
            // The jump is relative and may leave the picture; a y of h or more simply ends the
            // loop.
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
        } else {
            size_t bytes = four ? (c + 1) / 2 : c;
            // Literal data is padded to an even length: five 4-bit pixels take 3 bytes and occupy
            // 4.
            size_t padded = (bytes + 1) & ~size_t(1);
            if (size - pos < padded) return kErrCorrupt;
            for (uint32_t i = 0; i < c; ++i)
                put(four ? ((i & 1) ? (d[pos + i / 2] & 15) : (d[pos + i / 2] >> 4)) : d[pos + i]);
            pos += padded;
        }
    }
    return kOk;
}

// Rows are padded to 4 bytes, but the last may come without its padding. A 24-bit picture of 3 x 2
// has a stride of 12 and a last row of 9, so 21 bytes are enough.
bool RawDataFits(const Bmp& bmp, size_t pos) {
    const long long w = bmp.width, h = bmp.height;
    const long long stride = ((w * bmp.bpp + 31) / 32) * 4;
    const long long lastRow = (w * bmp.bpp + 7) / 8;
    return pos <= bmp.size && (long long)(bmp.size - pos) >= stride * (h - 1) + lastRow;
}

int DecodeRaw(const Bmp& bmp, size_t pos, Image& out) {
    const long long w = bmp.width, h = bmp.height;
    const long long stride = ((w * bmp.bpp + 31) / 32) * 4;
    if (!RawDataFits(bmp, pos)) return kErrCorrupt;
    for (long long fy = 0; fy < h; ++fy) {
        const uint8_t* s = bmp.d + pos + fy * stride;
        // Files store the bottom row first unless marked top-down, so file row 0 normally goes to
        // output row h - 1.
        uint32_t* dst = &out.pixels[size_t((bmp.topDown ? fy : h - 1 - fy) * w)];
        switch (bmp.bpp) {
            case 1:
            case 2:
            case 4:
            case 8: {
                const int per = 8 / bmp.bpp;
                const uint32_t m = (1u << bmp.bpp) - 1;
                for (long long x = 0; x < w; ++x) {
                    // The leftmost pixel sits in the highest bits. At 2 bits per pixel, x = 1
                    // gives a shift of 8 - 2 * 2 = 4.
                    int shift = 8 - bmp.bpp * (int(x % per) + 1);
                    uint32_t idx = (s[x / per] >> shift) & m;
                    // An index beyond the palette becomes opaque black instead of reading an unset
                    // entry.
                    dst[x] = int(idx) < bmp.paletteCount ? bmp.palette[idx] : 0xFF000000u;
                }
                break;
            }
            case 24:
                for (long long x = 0; x < w; ++x, s += 3) dst[x] = PackArgb(255, s[2], s[1], s[0]);
                break;
            case 16:
            case 32: {
                const int bytes = bmp.bpp / 8;
                for (long long x = 0; x < w; ++x, s += bytes) {
                    uint32_t v = bytes == 2 ? ReadU16(s) : ReadU32(s);
                    uint32_t alpha = bmp.a.present() ? bmp.a.Extract(v) : 255;
                    dst[x] = PackArgb(alpha, bmp.r.Extract(v), bmp.g.Extract(v), bmp.b.Extract(v));
                }
                break;
            }
            default: return kErrUnsupported;
        }
    }
    return kOk;
}

}  // namespace

// Reports an unknown format only when the BM mark is missing; later failures say corrupt or
// unsupported. If decoding fails after allocation, out is reset to an empty image.
int DecodeBmp(const uint8_t* d, size_t size, Image& out) {
    if (size < 2 || d[0] != 'B' || d[1] != 'M') return kErrUnknownFormat;
    if (size < 18) return kErrCorrupt;
    Bmp bmp;
    bmp.d = d;
    bmp.size = size;
    const uint32_t offBits = ReadU32(d + 10);
    const uint32_t hdr = ReadU32(d + 14);
    // With the whole header known to lie in the file, each field below needs only a test of hdr.
    // The colour count ends at byte 50, hence hdr >= 36.
    if (hdr < 12 || hdr > size - 14) return kErrCorrupt;
    uint32_t clrUsed = 0;
    int entry = 4;
    if (hdr == 12) {  // OS/2 core header
        bmp.width = ReadU16(d + 18);
        bmp.height = ReadU16(d + 20);
        bmp.bpp = int(ReadU16(d + 24));
        // Palette entries have 3 bytes here and 4 in the later headers.
        entry = 3;
    } else {
        if (hdr < 16) return kErrUnsupported;
        bmp.width = ReadS32(d + 18);
        bmp.height = ReadS32(d + 22);
        bmp.bpp = int(ReadU16(d + 28));
        if (hdr >= 20) bmp.compression = ReadU32(d + 30);
        if (hdr >= 36) clrUsed = ReadU32(d + 46);
        if (hdr == 64 && bmp.compression >= kBitFields) return kErrUnsupported;  // OS/2 Huffman, RLE24
    }
    // A negative height marks rows stored from the top down.
    if (bmp.height < 0) {
        bmp.topDown = true;
        bmp.height = -bmp.height;
    }
    size_t pos = 14 + hdr;

    switch (bmp.compression) {
        case kRgb:
            if (bmp.bpp != 1 && bmp.bpp != 2 && bmp.bpp != 4 && bmp.bpp != 8 && bmp.bpp != 16 && bmp.bpp != 24 &&
                bmp.bpp != 32)
                return kErrUnsupported;
            // Without masks in the file, 16-bit pixels are read as 5-5-5: 0x7C00 covers bits 10 to
            // 14, and the top bit is ignored.
            if (bmp.bpp == 16) {
                bmp.r = MaskChannel(0x7C00);
                bmp.g = MaskChannel(0x03E0);
                bmp.b = MaskChannel(0x001F);
            } else if (bmp.bpp == 32) {
                bmp.r = MaskChannel(0xFF0000);
                bmp.g = MaskChannel(0xFF00);
                bmp.b = MaskChannel(0xFF);
            }
            break;
        case kRle8:
            if (bmp.bpp != 8) return kErrCorrupt;
            break;
        case kRle4:
            if (bmp.bpp != 4) return kErrCorrupt;
            break;
        case kBitFields:
        case kAlphaBitFields: {
            if (bmp.bpp != 16 && bmp.bpp != 32) return kErrCorrupt;
            const uint8_t* m;
            bool withAlpha;
            // Longer headers contain the masks at file offset 54. With shorter ones they follow
            // the header, so pos has to step over them.
            if (hdr >= 52) {
                m = d + 14 + 40;
                withAlpha = hdr >= 56;
            } else {
                withAlpha = bmp.compression == kAlphaBitFields;
                size_t bytes = withAlpha ? 16 : 12;
                if (size - pos < bytes) return kErrCorrupt;
                m = d + pos;
                pos += bytes;
            }
            bmp.r = MaskChannel(ReadU32(m));
            bmp.g = MaskChannel(ReadU32(m + 4));
            bmp.b = MaskChannel(ReadU32(m + 8));
            if (withAlpha) bmp.a = MaskChannel(ReadU32(m + 12));
            break;
        }
        default: return kErrUnsupported;  // embedded JPEG or PNG, or unknown
    }

    if (bmp.bpp <= 8) {
        // A count of 0 means a full palette, such as 16 entries at 4 bits. The cap keeps a larger
        // claim inside the array.
        long long count = clrUsed ? clrUsed : (1LL << bmp.bpp);
        if (count > 256) count = 256;
        if ((long long)(size - pos) < count * entry) {
            // Some writers list fewer entries than they claim; take what is there.
            count = (long long)(size - pos) / entry;
        }
        for (long long i = 0; i < count; ++i) {
            const uint8_t* p = d + pos + i * entry;
            bmp.palette[i] = PackArgb(255, p[2], p[1], p[0]);
        }
        bmp.paletteCount = int(count);
    }

    const bool rle = bmp.compression == kRle8 || bmp.compression == kRle4;
    // Sizes out of range skip this test and are left to AllocateImage, which also keeps the
    // products in RawDataFits small. RLE data has no length known in advance, so DecodeRle checks
    // it as it reads.
    if (bmp.width > 0 && bmp.height > 0 && bmp.width <= kMaxSide && bmp.height <= kMaxSide &&
        (offBits >= size || (!rle && !RawDataFits(bmp, offBits))))
        return kErrCorrupt;  // checked before the pixels are allocated
    int rc = AllocateImage(out, bmp.width, bmp.height);
    if (rc != kOk) return rc;
    if (offBits >= size) rc = kErrCorrupt;
    else if (rle) {
        std::fill(out.pixels.begin(), out.pixels.end(), 0u);  // pixels a run skips stay transparent
        rc = DecodeRle(bmp, offBits, out);
    } else rc = DecodeRaw(bmp, offBits, out);
    if (rc != kOk) out = Image();
    return rc;
}

// Drops alpha. On failure it returns false with out empty.
bool EncodeBmp(const uint32_t* pixels, int width, int height, std::string& out) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    // Rounds a row up to 4 bytes: a width of 5 needs 15 and takes 16.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    const size_t dataSize = stride * size_t(height);
    const size_t total = 54 + dataSize;
    // Keeps the sizes within the header's 32-bit fields.
    if (total > 0x7FFFFFFF) return false;
    // The zero fill also supplies the row padding and the header fields not set below, such as
    // compression 0.
    out.assign(total, '\0');
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char((v >> 8) & 0xFF);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, uint32_t(total));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, uint32_t(dataSize));
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        // The positive height in the header promises bottom-up rows, so file row 0 is the
        // picture's last.
        const uint32_t* src = pixels + size_t(height - 1 - y) * width;
        char* dst = &out[54 + size_t(y) * stride];
        for (int x = 0; x < width; ++x) {
            dst[x * 3 + 0] = char(src[x] & 0xFF);
            dst[x * 3 + 1] = char((src[x] >> 8) & 0xFF);
            dst[x * 3 + 2] = char((src[x] >> 16) & 0xFF);
        }
    }
    return true;
}

}  // namespace qfimg

// Gives code outside qfimg the same encoder, with the same result on failure.
bool qf::EncodeBmp(const uint32_t* pixels, int width, int height, std::string& out) {
    return qfimg::EncodeBmp(pixels, width, height, out);
}
