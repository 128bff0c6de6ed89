// One small file per format and variant, each with pixels whose ARGB value is known.
#pragma once

#include "gfx_fixture.h"

namespace gfxtest {

// Builds a set of small picture files in memory, together with what a correct decoder must make of
// them. ImageFixtures() assembles each file from header helpers and raw bytes and returns the list
// by value, so a caller may change its copy freely. A Probe names one pixel, with y counted down
// from the top even where the file stores its rows bottom-up. Its tolerance is 0 where the format
// gives the colour exactly and above 0 for JPEG and for interpolated block colours.
struct Probe {
    int x, y;
    uint32_t argb;
    int tolerance;
};

struct ImageFixture {
    const char* name;
    // Differs for every fixture and carries the extension of its format, so the files can lie side
    // by side in one directory.
    const char* file;
    Bytes bytes;
    int width, height;
    std::vector<Probe> probes;
};

// Low byte first gives blue, green, red, the order of 24-bit pixels in BMP and TGA: 0x102030
// becomes 30 20 10.
inline Bytes Bgr(uint32_t rgb) { return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)}; }

inline std::vector<ImageFixture> ImageFixtures() {
    std::vector<ImageFixture> out;

    out.push_back({"PNG with alpha",
                   "rgba.png",
                   MakePng(3, 2, {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0x00000000, 0xFFFFFFFF, 0xFF123456}),
                   3,
                   2,
                   {{0, 0, 0xFFFF0000, 0}, {1, 0, 0x8000FF00, 0}, {2, 1, 0xFF123456, 0}}});

    {
        // Each grey value must be repeated in red, green and blue, with full alpha because the
        // format stores none.
        const uint8_t grey[2] = {0x40, 0xC0};
        out.push_back({"PNG grey",
                       "grey.png",
                       AsBytes(qfsupport::PngBytesOf(2, 1, PNG_FORMAT_GRAY, grey)),
                       2,
                       1,
                       {{0, 0, 0xFF404040, 0}, {1, 0, 0xFFC0C0C0, 0}}});
    }

    // The colour 200, 100, 50 is 0xC86432. JPEG is lossy, hence the tolerance of 3 on a probe in
    // the middle of the flat picture.
    out.push_back({"JPEG", "photo.jpg", MakeJpeg(16, 16, 200, 100, 50), 16, 16, {{8, 8, 0xFFC86432, 3}}});

    {
        // r0 is the top row, red then green, and r1 the bottom one, blue then white. Four
        // different colours make a flip in either direction visible.
        Bytes r0 = Bgr(0xFF0000), r1 = Bgr(0x0000FF);
        Bytes a = Bgr(0x00FF00), b = Bgr(0xFFFFFF);
        r0.insert(r0.end(), a.begin(), a.end());
        r1.insert(r1.end(), b.begin(), b.end());
        out.push_back({"BMP 24-bit bottom-up",
                       "rgb24.bmp",
                       MakeBmp(2, 2, 24, 0, {}, {r0, r1}),
                       2,
                       2,
                       {{0, 0, 0xFFFF0000, 0}, {1, 0, 0xFF00FF00, 0}, {0, 1, 0xFF0000FF, 0}, {1, 1, 0xFFFFFFFF, 0}}});
    }
    {
        // Entry 0 is 0x302010 and entry 1 is 0xA0B0C0; the RLE8 file below uses the same palette.
        Bytes palette;
        for (uint32_t c : {0x302010u, 0xA0B0C0u}) {
            Bytes e = Bgr(c);
            palette.insert(palette.end(), e.begin(), e.end());
            palette.push_back(0);
        }
        out.push_back({"BMP 8-bit palette, top-down",
                       "pal8.bmp",
                       MakeBmp(3, 1, 8, 0, palette, {{1, 0, 1}}, true),
                       3,
                       1,
                       {{0, 0, 0xFFA0B0C0, 0}, {1, 0, 0xFF302010, 0}}});
        // RLE8, 4 x 2: bottom row a run of four index 1; top row three literal pixels
        // (0, 1, 0, padded to a word) and a run of one index 0.
        Bytes rle = {4, 1, 0, 0, 0, 3, 0, 1, 0, 0, 1, 0, 0, 1};
        // Compression 1 is RLE8. In the data above, the pair 0 0 ends the bottom row, 0 3 opens
        // the three literals and the closing 0 1 ends the bitmap.
        Bytes file = MakeBmp(4, 2, 8, 1, palette, {}, false);
        file.insert(file.end(), rle.begin(), rle.end());
        // MakeBmp wrote no pixel rows; fix the file size for the appended RLE data.
        const uint32_t total = uint32_t(file.size());
        // The size field is four bytes at offset 2, low byte first. Two bytes are enough here
        // because the file is far shorter than 65536 bytes.
        file[2] = uint8_t(total);
        file[3] = uint8_t(total >> 8);
        out.push_back({"BMP RLE8",
                       "rle8.bmp",
                       file,
                       4,
                       2,
                       {{0, 1, 0xFFA0B0C0, 0},
                        {3, 1, 0xFFA0B0C0, 0},
                        {0, 0, 0xFF302010, 0},
                        {1, 0, 0xFFA0B0C0, 0},
                        {3, 0, 0xFF302010, 0}}});
    }
    {
        Bytes masks;
        // With compression 3 the red, green and blue masks stand where a palette would, so they
        // are passed in its place.
        Put32(masks, 0xF800);
        Put32(masks, 0x07E0);
        Put32(masks, 0x001F);
        Bytes row;
        Put16(row, 0xF800);
        Put16(row, 0x07E0);
        out.push_back({"BMP 16-bit 565 bit fields",
                       "rgb565.bmp",
                       MakeBmp(2, 1, 16, 3, masks, {row}),
                       2,
                       1,
                       {{0, 0, 0xFFFF0000, 0}, {1, 0, 0xFF00FF00, 0}}});
    }
    {
        Bytes b = TgaHeader(2, 2, 2, 32, 8);  // bottom-up, 8 alpha bits
        // Written low byte first, an ARGB value becomes blue, green, red, alpha, as TGA stores it.
        // The first two values form the bottom row, y = 1.
        for (uint32_t c : {0xFF0000FFu, 0x80FFFFFFu, 0xFFFF0000u, 0x4000FF00u}) Put32(b, c);
        out.push_back({"TGA 32-bit bottom-up",
                       "rgba.tga",
                       b,
                       2,
                       2,
                       {{0, 1, 0xFF0000FF, 0}, {1, 1, 0x80FFFFFF, 0}, {0, 0, 0xFFFF0000, 0}, {1, 0, 0x4000FF00, 0}}});
    }
    {
        Bytes b = TgaHeader(10, 3, 1, 24, 0x20);  // run-length, top-down
        Bytes red = Bgr(0xFF0000), blue = Bgr(0x0000FF);
        // 0x81 is a run of two pixels; the 0x00 further down has no run bit and opens a literal
        // packet of one pixel.
        b.push_back(0x81);
        b.insert(b.end(), red.begin(), red.end());
        b.push_back(0x00);
        b.insert(b.end(), blue.begin(), blue.end());
        out.push_back({"TGA RLE 24-bit",
                       "rle.tga",
                       b,
                       3,
                       1,
                       {{0, 0, 0xFFFF0000, 0}, {1, 0, 0xFFFF0000, 0}, {2, 0, 0xFF0000FF, 0}}});
    }
    {
        // Type 1 with a map of two 24-bit entries, which comes before the pixel indices. The
        // indices are 1 then 0, so the colours appear in the opposite order to the map.
        Bytes b = TgaHeader(1, 2, 1, 8, 0x20, 2, 24);
        Bytes c0 = Bgr(0x112233), c1 = Bgr(0x445566);
        b.insert(b.end(), c0.begin(), c0.end());
        b.insert(b.end(), c1.begin(), c1.end());
        b.push_back(1);
        b.push_back(0);
        out.push_back({"TGA colour-mapped", "mapped.tga", b, 2, 1, {{0, 0, 0xFF445566, 0}, {1, 0, 0xFF112233, 0}}});
    }
    {
        // Two DXT1 blocks: four colours (red, blue and two between), then the three-colour
        // form whose index 3 is transparent black.
        Bytes b = DdsHeader(8, 4, FourCC("DXT1"));
        // Red is above blue as a number, which selects the four-colour form. Index 2 is then two
        // thirds red and one third blue, 0xFFAA0055.
        Put16(b, 0xF800);
        Put16(b, 0x001F);
        Put32(b, 0xE4);  // first row: indices 0, 1, 2, 3
        // The end points are swapped, which selects the three-colour form. Pixel (4, 0) has index
        // 3 and pixel (5, 0) index 0, blue.
        Put16(b, 0x001F);
        Put16(b, 0xF800);
        Put32(b, 0x03);  // pixel 0: index 3
        out.push_back({"DDS DXT1",
                       "dxt1.dds",
                       b,
                       8,
                       4,
                       {{0, 0, 0xFFFF0000, 0},
                        {1, 0, 0xFF0000FF, 0},
                        {2, 0, 0xFFAA0055, 1},
                        {0, 1, 0xFFFF0000, 0},
                        {4, 0, 0x00000000, 0},
                        {5, 0, 0xFF0000FF, 0}}});
    }
    {
        Bytes b = DdsHeader(4, 4, FourCC("DXT3"));
        // The lowest four bits belong to pixel 0. A four-bit alpha is widened by 17, so 8 becomes
        // 136, or 0x88.
        Put16(b, 0xFF8F);  // pixels 0 and 1: alpha 15, then 8 (136)
        for (int i = 0; i < 3; ++i) Put16(b, 0xFFFF);
        Put16(b, 0x07E0);
        Put16(b, 0x0000);
        Put32(b, 0);
        out.push_back({"DDS DXT3", "dxt3.dds", b, 4, 4, {{0, 0, 0xFF00FF00, 0}, {1, 0, 0x8800FF00, 0}}});
    }
    {
        Bytes b = DdsHeader(4, 4, FourCC("DXT5"));
        b.push_back(255);                               // alpha 0
        b.push_back(0);                                 // alpha 1
        // Three bits per pixel from the low end: 0x88 gives 000, 001, and then 10 with a 0 from
        // the next byte, index 2. As alpha 0 is above alpha 1 there are six steps between, and
        // index 2 is 6 * 255 / 7, about 219 or 0xDB.
        const uint8_t bits[6] = {0x88, 0, 0, 0, 0, 0};  // pixels 0, 1, 2: indices 0, 1, 2
        b.insert(b.end(), bits, bits + 6);
        Put16(b, 0x001F);
        Put16(b, 0x0000);
        Put32(b, 0);
        out.push_back(
            {"DDS DXT5", "dxt5.dds", b, 4, 4, {{0, 0, 0xFF0000FF, 0}, {1, 0, 0x000000FF, 0}, {2, 0, 0xDB0000FF, 1}}});
    }
    {
        // No FourCC: the layout comes from the bit count and the masks, here red, green, blue and
        // alpha.
        Bytes b = DdsHeader(2, 1, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
        Put32(b, 0x80112233);
        Put32(b, 0xFF445566);
        out.push_back({"DDS A8R8G8B8", "argb.dds", b, 2, 1, {{0, 0, 0x80112233, 0}, {1, 0, 0xFF445566, 0}}});
    }
    {
        // No alpha mask is given, so the pixels must come out opaque.
        Bytes b = DdsHeader(2, 1, 0, 16, 0xF800, 0x07E0, 0x001F);
        Put16(b, 0xF800);
        Put16(b, 0x001F);
        out.push_back({"DDS R5G6B5", "rgb565.dds", b, 2, 1, {{0, 0, 0xFFFF0000, 0}, {1, 0, 0xFF0000FF, 0}}});
    }
    return out;
}

}  // namespace gfxtest
