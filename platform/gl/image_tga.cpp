// Truevision TGA: colour-mapped, true-colour and grey images, raw or run-length coded,
// in any of the four corner orders.
#include "gl/image_decode.h"
#include "gl/image_util.h"

namespace qfimg {
namespace {

// Header fields that Pixel needs to decode one stored pixel. map points into the input data, so it
// is valid only during the decode.
struct Tga {
    int bpp = 0;
    int alphaBits = 0;
    int type = 0;  // 1 mapped, 2 true colour, 3 grey
    const uint8_t* map = nullptr;
    int mapFirst = 0, mapLength = 0, mapBits = 0;
};

// A 15/16/24/32-bit colour value (little-endian bytes) to ARGB.
uint32_t ColourValue(const uint8_t* s, int bits, bool useAlpha) {
    switch (bits) {
        case 15:
        case 16: {
            uint32_t v = ReadU16(s);
            uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Bit 15 is alpha only in 16-bit values whose header claims alpha bits: 0x7C00 is then
            // fully transparent red, but opaque red without the claim.
            uint32_t a = (bits == 16 && useAlpha) ? ((v & 0x8000) ? 255 : 0) : 255;
            return PackArgb(a, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        }
        case 24: return PackArgb(255, s[2], s[1], s[0]);
        default: return PackArgb(useAlpha ? s[3] : 255, s[2], s[1], s[0]);
    }
}

uint32_t Pixel(const Tga& t, const uint8_t* s) {
    if (t.type == 3) {
        uint32_t l = s[0];
        uint32_t a = t.bpp == 16 ? s[1] : 255;
        return PackArgb(a, l, l, l);
    }
    if (t.type == 1) {
        // Stored indices count from mapFirst: with mapFirst 16, index 20 is entry 4 of the map. An
        // index outside the map yields opaque black instead of a read beyond it.
        int idx = int(t.bpp == 16 ? ReadU16(s) : s[0]) - t.mapFirst;
        if (idx < 0 || idx >= t.mapLength) return 0xFF000000u;
        return ColourValue(t.map + size_t(idx) * ((t.mapBits + 7) / 8), t.mapBits, t.alphaBits > 0 || t.mapBits == 32);
    }
    // The fourth byte of 32-bit data is taken as alpha even when the header claims none; DecodeTga
    // corrects the result at its end if all those bytes were 0.
    return ColourValue(s, t.bpp, t.alphaBits > 0 || t.bpp == 32);
}

}  // namespace

int DecodeTga(const uint8_t* d, size_t size, Image& out) {
    if (size < 18) return kErrUnknownFormat;
    const int idLength = d[0], cmType = d[1], imType = d[2];
    // TGA has no signature, so an implausible header is reported as unknown rather than corrupt,
    // which lets DecodeAny prefer another reader's answer.
    if (cmType > 1) return kErrUnknownFormat;
    Tga t;
    // Bit 3 marks run-length coding and the low bits give the kind: 10 is coded true colour. The
    // range test below masks out only bit 3, so 17 is refused although its low bits read 1.
    t.type = imType & 7;
    const bool rle = (imType & 8) != 0;
    if ((imType & ~8) < 1 || (imType & ~8) > 3) return kErrUnknownFormat;
    t.mapFirst = int(ReadU16(d + 3));
    t.mapLength = int(ReadU16(d + 5));
    t.mapBits = d[7];
    const int w = int(ReadU16(d + 12)), h = int(ReadU16(d + 14));
    t.bpp = d[16];
    const int desc = d[17];
    t.alphaBits = desc & 15;
    const bool topDown = (desc & 0x20) != 0, rightToLeft = (desc & 0x10) != 0;

    switch (t.type) {
        case 1:
            if (cmType != 1 || (t.bpp != 8 && t.bpp != 16)) return kErrUnknownFormat;
            if (t.mapBits != 15 && t.mapBits != 16 && t.mapBits != 24 && t.mapBits != 32) return kErrUnknownFormat;
            break;
        case 2:
            if (t.bpp != 15 && t.bpp != 16 && t.bpp != 24 && t.bpp != 32) return kErrUnknownFormat;
            break;
        default:
            if (t.bpp != 8 && t.bpp != 16) return kErrUnknownFormat;
            break;
    }
    if (w == 0 || h == 0) return kErrUnknownFormat;

    size_t pos = 18 + size_t(idLength);
    if (cmType == 1) {
        // A map beside true-colour data is skipped, whatever its entries.
        size_t mapBytes = size_t(t.mapLength) * ((t.mapBits + 7) / 8);
        // pos is compared first because size - pos would wrap if the ID field ran past the end.
        if (pos > size || size - pos < mapBytes) return kErrCorrupt;
        t.map = d + pos;
        pos += mapBytes;
    }
    if (pos > size) return kErrCorrupt;

    // Rounds up, so a 15-bit pixel takes 2 bytes.
    const size_t bytes = size_t((t.bpp + 7) / 8);
    const size_t total = size_t(w) * size_t(h);
    // Checked before the pixels are allocated: raw data must all be there, and a run
    // packet of 1 + bytes gives at most 128 pixels.
    if (!rle && size - pos < total * bytes) return kErrCorrupt;
    if (rle && (size - pos) * 128 < total) return kErrCorrupt;
    int rc = AllocateImage(out, w, h);
    if (rc != kOk) return rc;

    // 32-bit data whose header claims no alpha, with every alpha byte 0, is opaque.
    bool allAlphaZero = true;
    // Takes a pixel's position in file order and places it top row first. In a 4 x 3 bottom-up
    // image, i = 1 is column 1 of the last row, pixels[9]; stored right to left as well, it goes
    // to pixels[10].
    auto store = [&](size_t i, uint32_t c) {
        size_t fx = i % size_t(w), fy = i / size_t(w);
        size_t x = rightToLeft ? size_t(w) - 1 - fx : fx;
        size_t y = topDown ? fy : size_t(h) - 1 - fy;
        out.pixels[y * size_t(w) + x] = c;
        if (c >> 24) allAlphaZero = false;
    };

    if (!rle) {
        if (size - pos < total * bytes) {
            out = Image();
            return kErrCorrupt;
        }
        for (size_t i = 0; i < total; ++i) store(i, Pixel(t, d + pos + i * bytes));
    } else {
        size_t i = 0;
        while (i < total) {
            if (pos >= size) {
                out = Image();
                return kErrCorrupt;
            }
            const int header = d[pos++];
            size_t count = size_t(header & 0x7F) + 1;
            // A packet may cross row ends, since i counts through the whole image, but it is cut
            // at the last pixel so that store stays within the buffer.
            if (count > total - i) count = total - i;
            // The top bit marks a run: 0x83 repeats one stored pixel 4 times, while 0x03 is
            // followed by 4 separate pixels.
            if (header & 0x80) {
                if (size - pos < bytes) {
                    out = Image();
                    return kErrCorrupt;
                }
                uint32_t c = Pixel(t, d + pos);
                pos += bytes;
                for (size_t k = 0; k < count; ++k) store(i++, c);
            } else {
                if (size - pos < count * bytes) {
                    out = Image();
                    return kErrCorrupt;
                }
                // The length test above used the shortened count, so pixels beyond the image need
                // not be present.
                for (size_t k = 0; k < count; ++k, pos += bytes) store(i++, Pixel(t, d + pos));
            }
        }
    }
    // If even one alpha byte was not 0, the alpha is taken as real and left alone.
    if (t.type == 2 && t.bpp == 32 && t.alphaBits == 0 && allAlphaZero)
        for (uint32_t& p : out.pixels) p |= 0xFF000000u;
    return kOk;
}

}  // namespace qfimg
