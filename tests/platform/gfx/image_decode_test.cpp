// The decoders alone (no GL): every format's file cut at every length and with bytes
// changed still decodes or fails cleanly, never reading past its data; and the variants of
// each format the fixture files do not reach.
#include <algorithm>
#include <random>

#include "gl/image_decode.h"
#include "image_fixture.h"

namespace gfxtest {
namespace {

// Feeds byte buffers to DecodeAny and checks the result from three sides: damaged input, the pair
// of error codes, and exact pixels. The first two tests take their bytes from ImageFixtures() and
// cut or alter copies of them; the later ones build files by hand with the header helpers.
// Hand-built files go through CheckDecodes as DecodeRow values, which compares size first and then
// chosen pixels. Each decode starts with a new Image, so nothing left by an earlier call can
// satisfy a check.
TEST(ImageDecode, EveryPrefixOfEveryFixtureFailsCleanlyOrDecodesWhole) {
    for (const ImageFixture& f : ImageFixtures()) {
        SCOPED_TRACE(f.name);
        // The loop stops one byte short of the whole file. A prefix may still decode when the
        // bytes cut off were not needed for the picture, and then it must report the full size.
        for (size_t n = 0; n < f.bytes.size(); ++n) {
            // A copy of exactly n bytes, so a read past the end is caught by the sanitizer.
            std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + long(n));
            qfimg::Image img;
            int c1 = 0, c2 = 0;
            if (qfimg::DecodeAny(cut.data(), cut.size(), img, &c1, &c2)) {
                EXPECT_EQ(img.width, f.width) << n;
                EXPECT_EQ(img.height, f.height) << n;
            } else {
                // Both codes start at 0, so a negative value proves that the failing call wrote
                // each of them.
                EXPECT_LT(c1, 0) << n;
                EXPECT_LT(c2, 0) << n;
                EXPECT_TRUE(img.pixels.empty()) << n;
            }
        }
    }
}

TEST(ImageDecode, ChangedBytesNeverBreakTheDecoders) {
    // The fixed seed gives the same damaged files on every run, so a failing round can be
    // repeated.
    std::mt19937 rng(1234);
    for (const ImageFixture& f : ImageFixtures()) {
        SCOPED_TRACE(f.name);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> b = f.bytes;
            // One to four writes are made. Two may hit the same byte or put back the value already
            // there, so a round can leave the file as it was.
            const int changes = 1 + int(rng() % 4);
            for (int i = 0; i < changes; ++i) b[rng() % b.size()] = uint8_t(rng());
            qfimg::Image img;
            int c1 = 0, c2 = 0;
            if (qfimg::DecodeAny(b.data(), b.size(), img, &c1, &c2)) {
                // A change in the header can alter the size legitimately, so the pixel count is
                // held against the image's own width and height and not against the fixture's.
                EXPECT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
            }
        }
    }
}

TEST(ImageDecode, FailuresNameBothAttempts) {
    // The PNG signature takes 8 bytes and the header chunk 25, so the 40-byte cut used below keeps
    // those 33 bytes whole and breaks off inside the next chunk.
    const Bytes png = MakePng(4, 4, std::vector<uint32_t>(16, 0xFF000000));
    struct Row {
        const char* name;
        Bytes bytes;
        // Expected codes of the first and second attempt, in the order in which DecodeAny reports
        // them.
        int code1, code2;
    } rows[] = {
        {"nothing", {}, qfimg::kErrEmpty, qfimg::kErrEmpty},
        {"a PNG cut short: the PNG reader, then the rest", Bytes(png.begin(), png.begin() + 40), qfimg::kErrCorrupt,
         qfimg::kErrUnknownFormat},
        {"DDS magic alone: the DDS reader first",
         {'D', 'D', 'S', ' ', 1, 2},
         qfimg::kErrCorrupt,
         qfimg::kErrUnknownFormat},
        {"no signature: the TGA reader first", {1, 2, 3, 4, 5}, qfimg::kErrUnknownFormat, qfimg::kErrUnknownFormat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qfimg::Image img;
        int c1 = 0, c2 = 0;
        EXPECT_FALSE(qfimg::DecodeAny(row.bytes.data(), row.bytes.size(), img, &c1, &c2));
        EXPECT_EQ(c1, row.code1);
        EXPECT_EQ(c2, row.code2);
    }
}

TEST(ImageDecode, PngWriterRoundTrips) {
    // The alphas include 0x00, 0x7F and 0x80, and the comparison below is exact, so colour must
    // come back unscaled by alpha.
    std::vector<uint32_t> px = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFABCDEF, 0x7F010203, 0xFF000000};
    std::string png;
    ASSERT_TRUE(qfimg::EncodePng(px.data(), 3, 2, png));
    qfimg::Image img;
    ASSERT_EQ(qfimg::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), img), qfimg::kOk);
    // The four-iterator form of equal also compares the lengths, so a missing or extra pixel fails
    // too.
    EXPECT_TRUE(std::equal(img.pixels.begin(), img.pixels.end(), px.begin(), px.end()));
}

// Decoder variants the fixture files do not reach.
struct DecodeRow {
    const char* name;
    Bytes bytes;
    int width, height;
    std::vector<std::pair<int, uint32_t>> pixels;  // index (row after row, top first), ARGB
};

// An ASSERT in this helper leaves only the helper, so after a bad row the caller goes on to the
// next one. The size is asserted before the pixels are read, which keeps the indices given in the
// row inside the image. The tolerance of 1 allows for rounding in interpolated colours.
void CheckDecodes(const DecodeRow& row) {
    SCOPED_TRACE(row.name);
    qfimg::Image img;
    int c1 = 0, c2 = 0;
    ASSERT_TRUE(qfimg::DecodeAny(row.bytes.data(), row.bytes.size(), img, &c1, &c2)) << c1 << " " << c2;
    ASSERT_EQ(img.width, row.width);
    ASSERT_EQ(img.height, row.height);
    for (auto [i, argb] : row.pixels) EXPECT_TRUE(Near(img.pixels[size_t(i)], argb, 1)) << "pixel " << i;
}

TEST(ImageDecode, BlockCompressedVariants) {
    std::vector<DecodeRow> rows;
    {
        // Equal end points are the three-colour form in DXT1: index 2 is their mean and
        // index 3 transparent black.
        Bytes b = DdsHeader(4, 4, FourCC("DXT1"));
        Put16(b, 0x07E0);
        Put16(b, 0x07E0);
        // Indices are two bits per pixel from the low end: 0xE4 is 11 10 01 00 in binary, so
        // pixels 0 to 3 take indices 0, 1, 2 and 3.
        Put32(b, 0xE4);
        rows.push_back({"DXT1, c0 == c1", b, 4, 4, {{0, 0xFF00FF00}, {1, 0xFF00FF00}, {2, 0xFF00FF00}, {3, 0}}});
    }
    {
        // DXT3 colour blocks always have four colours, whatever the order of the end points.
        Bytes b = DdsHeader(4, 4, FourCC("DXT3"));
        // These 64 bits are the explicit alpha, four bits per pixel, and make the block opaque.
        for (int i = 0; i < 4; ++i) Put16(b, 0xFFFF);
        // Blue is below red as a number, which in DXT1 would choose the three-colour form. Here
        // index 2 must be two thirds blue and one third red: 170 and 85, or 0xFF5500AA.
        Put16(b, 0x001F);
        Put16(b, 0xF800);
        Put32(b, 0xE4);
        rows.push_back(
            {"DXT3, c0 < c1", b, 4, 4, {{0, 0xFF0000FF}, {1, 0xFFFF0000}, {2, 0xFF5500AA}, {3, 0xFFAA0055}}});
    }
    {
        // DXT5 with a0 <= a1: four steps between, then 0 and 255.
        Bytes b = DdsHeader(4, 4, FourCC("DXT5"));
        // With end points 0 and 100 the steps are 20, 40, 60 and 80, which are the alphas 0x14,
        // 0x28, 0x3C and 0x50 expected for pixels 2 to 5.
        b.push_back(0);
        b.push_back(100);
        uint64_t bits = 0;
        // Pixel i gets alpha index i, three bits each; the 48 bits are then written low byte
        // first.
        for (int i = 0; i < 8; ++i) bits |= uint64_t(i) << (3 * i);
        for (int i = 0; i < 6; ++i) b.push_back(uint8_t(bits >> (8 * i)));
        Put16(b, 0xFFFF);
        Put16(b, 0xFFFF);
        Put32(b, 0);
        rows.push_back({"DXT5, a0 <= a1",
                        b,
                        4,
                        4,
                        {{0, 0x00FFFFFF},
                         {1, 0x64FFFFFF},
                         {2, 0x14FFFFFF},
                         {3, 0x28FFFFFF},
                         {4, 0x3CFFFFFF},
                         {5, 0x50FFFFFF},
                         {6, 0x00FFFFFF},
                         {7, 0xFFFFFFFF}}});
    }
    {
        // A 5 x 5 image spans four blocks; pixel (4, 4) comes from the last one.
        Bytes b = DdsHeader(5, 5, FourCC("DXT1"));
        // Blocks run left to right, then down, so block 1 holds pixel (4, 0) and block 3 holds
        // pixel (4, 4), index 4 * 5 + 4 = 24.
        for (int blk = 0; blk < 4; ++blk) {
            Put16(b, blk == 3 ? 0xF800 : 0x001F);
            Put16(b, 0);
            Put32(b, 0);
        }
        rows.push_back({"DXT1 5 x 5", b, 5, 5, {{0, 0xFF0000FF}, {24, 0xFFFF0000}, {4, 0xFF0000FF}}});
    }
    for (const DecodeRow& row : rows) CheckDecodes(row);
}

TEST(ImageDecode, BitmapAndTargaVariants) {
    std::vector<DecodeRow> rows;
    {
        Bytes palette;
        for (uint32_t c : {0x000000u, 0xFFFFFFu}) {
            Bytes e = Bgr(c);
            palette.insert(palette.end(), e.begin(), e.end());
            // A BMP palette entry has four bytes, the last one unused.
            palette.push_back(0);
        }
        // 1 bit per pixel, bottom-up: the first file row is the bottom one.
        rows.push_back({"BMP 1-bit",
                        MakeBmp(10, 2, 1, 0, palette, {{0x80, 0x40}, {0x01, 0x00}}),
                        10,
                        2,
                        {{0, 0xFFFFFFFF}, {1, 0xFF000000}, {9, 0xFFFFFFFF}, {17, 0xFFFFFFFF}, {10, 0xFF000000}}});
    }
    {
        Bytes palette;
        for (uint32_t c : {0x102030u, 0x405060u, 0x708090u}) {
            Bytes e = Bgr(c);
            palette.insert(palette.end(), e.begin(), e.end());
            palette.push_back(0);
        }
        // The high half of each byte is the left pixel: 0x21 gives entries 2 and 1, and the high
        // half of 0x00 gives entry 0.
        rows.push_back({"BMP 4-bit top-down",
                        MakeBmp(3, 1, 4, 0, palette, {{0x21, 0x00}}, true),
                        3,
                        1,
                        {{0, 0xFF708090}, {1, 0xFF405060}, {2, 0xFF102030}}});
    }
    {
        Bytes row;
        // Full red, green and blue in 5-5-5. Read as 5-6-5, 0x7C00 would be a mix of red and
        // green, so the wrong layout shows.
        Put16(row, 0x7C00);
        Put16(row, 0x03E0);
        Put16(row, 0x001F);
        rows.push_back({"BMP 16-bit without bit fields is 5-5-5",
                        MakeBmp(3, 1, 16, 0, {}, {row}),
                        3,
                        1,
                        {{0, 0xFFFF0000}, {1, 0xFF00FF00}, {2, 0xFF0000FF}}});
    }
    {
        Bytes row;
        // The top byte is 0 and must not be taken for alpha, or the pixel would vanish.
        Put32(row, 0x00112233);
        rows.push_back(
            {"BMP 32-bit without bit fields is opaque", MakeBmp(1, 1, 32, 0, {}, {row}), 1, 1, {{0, 0xFF112233}}});
    }
    {
        // Bottom-up run-length data whose runs cross rows.
        Bytes b = TgaHeader(10, 2, 2, 24, 0);
        Bytes red = Bgr(0xFF0000), blue = Bgr(0x0000FF);
        // The high bit marks a run and the low seven bits hold its length less one, so 0x82 is
        // three pixels: the bottom row's two and the first of the top row.
        b.push_back(0x82);
        b.insert(b.end(), red.begin(), red.end());
        b.push_back(0x80);
        b.insert(b.end(), blue.begin(), blue.end());
        rows.push_back({"TGA RLE bottom-up across rows",
                        b,
                        2,
                        2,
                        {{2, 0xFFFF0000}, {3, 0xFFFF0000}, {0, 0xFFFF0000}, {1, 0xFF0000FF}}});
    }
    {
        Bytes b = TgaHeader(2, 2, 1, 16, 0x20 | 0x10 | 1);  // right to left, one alpha bit
        // The first pixel in the file lands at x = 1. Its top bit makes it opaque, while the next
        // pixel has that bit clear and keeps its blue with alpha 0.
        Put16(b, 0x8000 | 0x7C00);
        Put16(b, 0x001F);
        rows.push_back({"TGA 16-bit right to left", b, 2, 1, {{1, 0xFFFF0000}, {0, 0x000000FF}}});
    }
    {
        // Type 3 is uncompressed grey, one byte that goes to all three colour channels.
        Bytes b = TgaHeader(3, 2, 1, 8, 0x20);
        b.push_back(0x00);
        b.push_back(0x80);
        rows.push_back({"TGA grey", b, 2, 1, {{0, 0xFF000000}, {1, 0xFF808080}}});
    }
    for (const DecodeRow& row : rows) CheckDecodes(row);
}

TEST(ImageDecode, JpegColourSpaces) {
    // Index 63 is the last pixel of the 8 x 8 picture. In the CMYK row 255 means no ink, so 128 in
    // the second channel halves green alone.
    const DecodeRow rows[] = {
        {"grey", MakeJpegOf(8, 8, JCS_GRAYSCALE, {0x60}), 8, 8, {{0, 0xFF606060}, {63, 0xFF606060}}},
        // CMYK stored inverted, as Adobe writers do.
        {"CMYK", MakeJpegOf(8, 8, JCS_CMYK, {255, 128, 255, 255}), 8, 8, {{0, 0xFFFF80FF}, {63, 0xFFFF80FF}}},
    };
    for (const DecodeRow& row : rows) CheckDecodes(row);
}

}  // namespace
}  // namespace gfxtest
