// The decoders alone (no GL): every format's file cut at every length and with bytes
// changed still decodes or fails cleanly, never reading past its data.
#include <algorithm>
#include <random>

#include "gl/image_decode.h"
#include "image_fixtures.h"

namespace gfxtest {
namespace {

// Runs the image decoders on memory buffers: fixture files cut short, fixture files with bytes
// overwritten, hand-made broken inputs, and a PNG the encoder has just written. DecodeAny reports
// through its result, the image and two error codes, and the tests hold these together: success
// means full dimensions, failure means two negative codes and no pixels. A cut file may still
// decode, since a format can end in bytes its decoder doesn't need.
TEST(ImageDecode, EveryPrefixOfEveryFixtureFailsCleanlyOrDecodesWhole) {
    for (const ImageFixture& f : ImageFixtures()) {
        SCOPED_TRACE(f.name);
        for (size_t n = 0; n < f.bytes.size(); ++n) {
            // A copy of exactly n bytes, so a read past the end is caught by the sanitizer.
            std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + long(n));
            qfimg::Image img;
            int c1 = 0, c2 = 0;
            if (qfimg::DecodeAny(cut.data(), cut.size(), img, &c1, &c2)) {
                EXPECT_EQ(img.width, f.width) << n;
                EXPECT_EQ(img.height, f.height) << n;
            } else {
                EXPECT_LT(c1, 0) << n;
                EXPECT_LT(c2, 0) << n;
                EXPECT_TRUE(img.pixels.empty()) << n;
            }
        }
    }
}

TEST(ImageDecode, ChangedBytesNeverBreakTheDecoders) {
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (const ImageFixture& f : ImageFixtures()) {
        SCOPED_TRACE(f.name);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> b = f.bytes;
            // One to four writes; two may hit the same place, or write the value already there.
            const int changes = 1 + int(rng() % 4);
            for (int i = 0; i < changes; ++i) b[rng() % b.size()] = uint8_t(rng());
            qfimg::Image img;
            int c1 = 0, c2 = 0;
            if (qfimg::DecodeAny(b.data(), b.size(), img, &c1, &c2)) {
                // Damage may change the dimensions, so only their agreement with the pixel count
                // is checked.
                EXPECT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
            }
        }
    }
}

TEST(ImageDecode, FailuresNameBothAttempts) {
    const Bytes png = MakePng(4, 4, std::vector<uint32_t>(16, 0xFF000000));
    struct Row {
        const char* name;
        Bytes bytes;
        // code1 is from the reader tried first, code2 from the attempt after it. The PNG cut to 40
        // bytes keeps its signature, so its reader says corrupt and the second attempt finds no
        // known format.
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
    // Six pixels for a 3 by 2 image, with opaque, half-transparent and fully transparent values,
    // so that a lost alpha or swapped channel shows.
    std::vector<uint32_t> px = {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFFABCDEF, 0x7F010203, 0xFF000000};
    std::string png;
    ASSERT_TRUE(qfimg::EncodePng(px.data(), 3, 2, png));
    qfimg::Image img;
    ASSERT_EQ(qfimg::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), img), qfimg::kOk);
    // The form with both ends also compares the lengths, so missing or extra pixels fail too.
    EXPECT_TRUE(std::equal(img.pixels.begin(), img.pixels.end(), px.begin(), px.end()));
}

}  // namespace
}  // namespace gfxtest
