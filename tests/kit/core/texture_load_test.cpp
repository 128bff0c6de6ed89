/*
 * Checks how TextureLoad turns a path into a texture, and what it logs when it finds no file. The
 * error tests open a scratch log, make a load fail and compare the rows read back. The picture
 * tests write small images, invalidate the directory cache, load by path and judge the result by
 * its pixels, so each texture must be read before it is freed.
 */
#include <gtest/gtest.h>

#include "Tessel/Core/TextureLoad.h"
#include "image_files.h"
#include "log_rows.h"
#include "platform_fixture.h"
#include "temp_dir.h"

using qfsupport::LogRow;
using qfsupport::OpenScratchLog;
using qfsupport::ReadLogRows;

namespace {

// The log gives the folder with backslashes but repeats the requested path as it was passed, so
// only expected folder names go through here: "a/pics" becomes "a\pics".
std::string Native(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

// The listing is expected in an order that ignores letter case: "b.txt" stands before "Sub", which
// a plain byte comparison would reverse. The whole row list is compared, so an additional row
// fails too.
TEST(TextureLoadErrors, MissingFileWritesTheErrorRowAndTheFolderListing) {
    qfsupport::TempDir tmp;
    const std::string log = tmp / "Log.html";
    OpenScratchLog(log);
    tmp.Write("pics/b.txt", "x");
    tmp.Write("pics/A.bmp", "x");  // a name other than the one asked for
    tmp.MakeFolder("pics/Sub");

    const std::string path = tmp / "pics/Missing.png";
    EXPECT_EQ(TextureLoad(path), 0u);

    const std::string folder = Native(tmp / "pics");
    std::vector<LogRow> want = {
        {"Error", "TextureLoad: Specified wrong texture file name \"" + path +
                      "\" \nfileExists: false\n"
                      "fileExt:\t \"png\"\nfileName:\t \"Missing\"\nfilePath:\t \"" +
                      folder + "\"\n"},
        {"Info", "Folder contents :\n"},
        {"Info", "."},
        {"Info", ".."},
        {"Info", "A.bmp"},
        {"Info", "b.txt"},
        {"Info", "Sub"},
    };
    EXPECT_EQ(ReadLogRows(log), want);
}

TEST(TextureLoadErrors, FolderThatCannotBeListed) {
    qfsupport::TempDir tmp;
    const std::string log = tmp / "Log.html";
    OpenScratchLog(log);
    const std::string path = tmp / "nowhere/Pic";
    EXPECT_EQ(TextureLoad(path), 0u);
    std::vector<LogRow> rows = ReadLogRows(log);
    // Stops here on a wrong count, since the checks below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "TextureLoad: Specified wrong texture file name \"" + path +
                                "\" \nfileExists: false\nfileExt:\t \"\"\nfileName:\t \"Pic\"\nfilePath:\t \"" +
                                Native(tmp / "nowhere") + "\"\n");
    EXPECT_EQ(rows[1], (LogRow{"Error", "FindFirstFile failed. ErrorCode : 2\n"}));
}

class TextureLoadTest : public PlatformTest {
protected:
    // Another name for the fixture's own folder, not a second one.
    const qfsupport::TempDir& tmp = dir_;
};

TEST_F(TextureLoadTest, ExtensionSearchTakesTheLastOfTheListThatExists) {
    // One colour per file format in each group of names, so the colour that comes back tells which
    // file was chosen.
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    // Without an extension: PNG and JPG exist, JPG is later in the list.
    ASSERT_TRUE(WritePngFile(tmp / "Pic.png", 2, 2, SolidPixels(2, 2, red)));
    ASSERT_TRUE(WriteJpeg(tmp / "Pic.jpg", 8, 8, SolidPixels(8, 8, green)));
    // A given extension that does not exist plays no part: the TGA is found.
    ASSERT_TRUE(WriteTga(tmp / "Other.tga", 2, 2, SolidPixels(2, 2, blue)));
    // An existing file is taken as it is.
    ASSERT_TRUE(WritePngFile(tmp / "Exact.png", 2, 2, SolidPixels(2, 2, red)));
    ASSERT_TRUE(WriteTga(tmp / "Exact.tga", 2, 2, SolidPixels(2, 2, blue)));
    qf::InvalidateDirectoryCache();

    struct Case {
        std::string path;
        uint32_t colour;
    } cases[] = {
        {tmp / "Pic", green}, {tmp.folder() + "\\Pic.bmp", green}, {tmp / "Other.png", blue}, {tmp / "Exact.png", red},
        {tmp / "PIC", green},  // letter case is matched by the resolver
    };
    for (const Case& c : cases) {
        HTEXTURE tex = TextureLoad(c.path);
        ASSERT_NE(tex, 0u) << c.path;
        // JPEG is lossy, hence the tolerance of 8; one pixel is enough because each picture has a
        // single colour.
        EXPECT_TRUE(Near(Pixel(tex, 0, 0), c.colour, 8)) << c.path << " gave " << std::hex << Pixel(tex, 0, 0);
        hge_->Texture_Free(tex);
    }
}

TEST_F(TextureLoadTest, ColourJpegTakesItsAlphaFromTheCompanionsRed) {
    // Colour 8 x 8, companion 4 x 4 (half size) with a red ramp: each companion texel
    // stretches over 2 x 2 picture pixels.
    ASSERT_TRUE(WriteJpeg(tmp / "Back.rgb.jpg", 8, 8, SolidPixels(8, 8, 0xFF808080)));
    std::vector<uint32_t> mask(16);
    // The red channel climbs 0, 16, ... 240 while green and blue stay 0.
    for (int i = 0; i < 16; ++i) mask[i] = 0xFF000000u | (uint32_t(i * 16) << 16);
    ASSERT_TRUE(WriteJpeg(tmp / "Back.alpha.jpg", 4, 4, mask));
    qf::InvalidateDirectoryCache();

    // Compression may shift the ramp, so the expected alpha comes from the decoded companion, not
    // from mask. That allows an exact comparison below.
    HTEXTURE companion = hge_->Texture_Load((tmp / "Back.alpha.jpg").c_str());
    ASSERT_NE(companion, 0u);
    int aw, ah;
    std::vector<uint32_t> alphaPx = TexturePixels(companion, aw, ah);
    hge_->Texture_Free(companion);
    ASSERT_EQ(aw, 4);

    HTEXTURE tex = TextureLoad(tmp / "Back");
    ASSERT_NE(tex, 0u);
    int w, h;
    std::vector<uint32_t> px = TexturePixels(tex, w, h);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t p = px[y * 8 + x];
            // Halving both coordinates finds the companion texel: picture pixel (5, 2) maps to
            // column 2, row 1, index 6.
            uint32_t red = (alphaPx[(y / 2) * 4 + x / 2] >> 16) & 0xFF;
            EXPECT_EQ(p >> 24, red) << x << "," << y;
            EXPECT_TRUE(Near(p & 0xFFFFFF, 0x808080, 8)) << std::hex << p;
        }
    }
    // The ramp really reached the alpha: not all one value.
    EXPECT_LT(px[0] >> 24, px[63] >> 24);
    hge_->Texture_Free(tex);

    // Named in full, the colour file is a plain "jpg": no companion, opaque.
    tex = TextureLoad(tmp / "Back.rgb.jpg");
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(Pixel(tex, 7, 7) >> 24, 0xFFu);
    hge_->Texture_Free(tex);
}

// The short name still finds the ".rgb.jpg" file when there is no ".alpha.jpg" beside it, and
// alpha is then 255 throughout the sampled pixel.
TEST_F(TextureLoadTest, ColourJpegWithoutCompanionLoadsOpaque) {
    ASSERT_TRUE(WriteJpeg(tmp / "Solo.rgb.jpg", 8, 8, SolidPixels(8, 8, 0xFF204060)));
    qf::InvalidateDirectoryCache();
    HTEXTURE tex = TextureLoad(tmp / "Solo");
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(Pixel(tex, 3, 3) >> 24, 0xFFu);
    hge_->Texture_Free(tex);
}
