/*
 * Works out what kind of image a block of bytes holds and runs readers over it until one succeeds.
 * DecodeAny passes the format from Sniff to ReaderFor and tries that reader; if it fails, the
 * others run in a fixed order on the same bytes and the same output image. AllocateImage serves
 * the far end of that path: the DDS, JPEG, PNG and TGA readers call it once they know the
 * dimensions and before they write pixels.
 */
#include "gl/image_decode.h"

#include <cstring>
#include <new>

namespace qfimg {

int AllocateImage(Image& out, long long width, long long height) {
    if (width <= 0 || height <= 0) return kErrCorrupt;
    // The sides are tested first, so the product stays small. 4096 x 4096 is exactly the pixel
    // limit and passes; 16384 x 16384 passes the side test but not this one.
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return kErrTooLarge;
    try {
        out.pixels.resize(static_cast<size_t>(width * height));
    } catch (const std::bad_alloc&) {
        out.pixels.clear();
        return kErrTooLarge;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return kOk;
}

static bool PlausibleTga(const uint8_t* d, size_t size) {
    if (size < 18) return false;
    int cmType = d[1], imType = d[2], cmBits = d[7], bpp = d[16];
    int w = d[12] | (d[13] << 8), h = d[14] | (d[15] << 8);
    if (cmType > 1 || w == 0 || h == 0) return false;
    switch (imType) {
        case 1:
        case 9:
            if (cmType != 1 || (bpp != 8 && bpp != 16)) return false;
            return cmBits == 15 || cmBits == 16 || cmBits == 24 || cmBits == 32;
        case 2:
        case 10: return bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
        case 3:
        case 11: return bpp == 8 || bpp == 16;
        default: return false;
    }
}

Format Sniff(const uint8_t* d, size_t size) {
    if (size >= 4 && std::memcmp(d, "DDS ", 4) == 0) return Format::Dds;
    static const uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(d, pngSig, 8) == 0) return Format::Png;
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return Format::Jpeg;
    if (size >= 2 && d[0] == 'B' && d[1] == 'M') return Format::Bmp;
    // TGA comes last because its test only weighs header fields, which other data could match by
    // chance.
    if (PlausibleTga(d, size)) return Format::Tga;
    return Format::Unknown;
}

namespace {
using DecodeFn = int (*)(const uint8_t*, size_t, Image&);

DecodeFn ReaderFor(Format f) {
    switch (f) {
        case Format::Png: return DecodePng;
        case Format::Jpeg: return DecodeJpeg;
        case Format::Bmp: return DecodeBmp;
        case Format::Dds: return DecodeDds;
        default: return DecodeTga;
    }
}
}  // namespace

bool DecodeAny(const uint8_t* data, size_t size, Image& out, int* code1, int* code2) {
    int c1 = kErrEmpty, c2 = kErrEmpty;
    if (data && size > 0) {
        DecodeFn first = ReaderFor(Sniff(data, size));
        c1 = first(data, size, out);
        if (c1 == kOk) {
            if (code1) *code1 = kOk;
            if (code2) *code2 = kOk;
            return true;
        }
        // Second attempt: every other reader. Report the most telling failure: the first
        // reader that recognised the data, else "unknown format".
        static const DecodeFn all[] = {DecodePng, DecodeJpeg, DecodeBmp, DecodeTga, DecodeDds};
        c2 = kErrUnknownFormat;
        for (DecodeFn fn : all) {
            if (fn == first) continue;
            int c = fn(data, size, out);
            if (c == kOk) {
                // Success on a fallback still reports why the first reader failed.
                if (code1) *code1 = c1;
                if (code2) *code2 = kOk;
                return true;
            }
            // Only the first telling code is kept: if PNG answers unknown, TGA corrupt and DDS
            // unknown, c2 ends as corrupt.
            if (c != kErrUnknownFormat && c2 == kErrUnknownFormat) c2 = c;
        }
    }
    out = Image();
    if (code1) *code1 = c1;
    if (code2) *code2 = c2;
    return false;
}

}  // namespace qfimg
