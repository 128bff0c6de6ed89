// Colour cursors from PNG files: the picture the window gets (every pixel, straight
// alpha, top row first), the hot spot as given or kept inside the picture, and the
// window's choice of shape when shown. (The headless video driver makes no system
// cursors, so what SDL would be handed is read from the cursor object.)
#include <cstdint>
#include <vector>

#include "platform_fixture.h"
#include "png_files.h"
#include "qf_os.h"
#include "sdl/sdl_cursor.h"

namespace {

class CursorPng : public qftest::PlatformTest {
protected:
    // 5 x 3, no two pixels alike, alpha opaque, half, faint and none.
    static std::vector<uint32_t> Picture() {
        std::vector<uint32_t> px;
        const uint32_t alphas[3] = {0xFF, 0x80, 0x10};
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 5; ++x)
                px.push_back((alphas[y] << 24) | ((40 * x + 20) << 16) | ((70 * y + 10) << 8) | (x * 50 + y));
        px[4] = 0x00123456;  // top right: fully transparent
        return px;
    }
    std::string WritePicture(const std::string& name) {
        const std::string path = Path(name);
        EXPECT_TRUE(qfsupport::WritePngFile(path, 5, 3, Picture()));
        return path;
    }
};

TEST_F(CursorPng, KeepsEveryPixelInPlace) {
    HCURSOR c = qf::CreateCursorFromFile(WritePicture("pointer.png"), 0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->systemArrow);
    EXPECT_EQ(c->width, 5);
    EXPECT_EQ(c->height, 3);
    const std::vector<uint32_t> want = Picture();
    ASSERT_EQ(c->argb.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] >> 24 == 0) EXPECT_EQ(c->argb[i] >> 24, 0u) << "pixel " << i;
        else EXPECT_EQ(c->argb[i], want[i]) << "pixel " << i;
    }
    qf::FreeCursor(c);
}

TEST_F(CursorPng, HotSpotIsTheGivenPixelKeptInsideThePicture) {
    const std::string path = WritePicture("pointer.png");
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {
        {0, 0, 0, 0}, {3, 1, 3, 1}, {4, 2, 4, 2}, {5, 3, 4, 2}, {-1, 1, 0, 1}, {100, -100, 4, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << k.x << "," << k.y);
        HCURSOR c = qf::CreateCursorFromFile(path, k.x, k.y);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->hotX, k.wantX);
        EXPECT_EQ(c->hotY, k.wantY);
        qf::FreeCursor(c);
    }
}

// A palette picture with a transparent entry and a grey one come out as ARGB too.
TEST_F(CursorPng, PaletteAndGreyPicturesBecomeArgb) {
    struct Case {
        const char* name;
        int colorType;
    } cases[] = {{"palette", PNG_COLOR_TYPE_PALETTE}, {"grey", PNG_COLOR_TYPE_GRAY}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = Path(std::string(k.name) + ".png");
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, 2, 1, 8, k.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color palette[2] = {{0xFF, 0x00, 0x00}, {0x00, 0x80, 0xFF}};
        png_byte alpha[1] = {0};  // entry 0 transparent
        if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_PLTE(png, info, palette, 2);
            png_set_tRNS(png, info, alpha, 1, nullptr);
        }
        png_write_info(png, info);
        png_byte row[2] = {0, 1};
        if (k.colorType == PNG_COLOR_TYPE_GRAY) row[0] = 0x40, row[1] = 0xC0;
        png_write_row(png, row);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);

        HCURSOR c = qf::CreateCursorFromFile(path, 1, 0);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->argb.size(), 2u);
        if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
            EXPECT_EQ(c->argb[0] >> 24, 0u);
            EXPECT_EQ(c->argb[1], 0xFF0080FFu);
        } else {
            EXPECT_EQ(c->argb[0], 0xFF404040u);
            EXPECT_EQ(c->argb[1], 0xFFC0C0C0u);
        }
        EXPECT_EQ(c->hotX, 1);
        qf::FreeCursor(c);
    }
}

TEST_F(CursorPng, ShownItIsTheWindowsCursor) {
    Start();
    HCURSOR c = qf::CreateCursorFromFile(WritePicture("pointer.png"), 2, 1);
    ASSERT_NE(c, nullptr);
    hge_->System_SetState(HGE_HIDEMOUSE, false);
    hge_->System_SetCursor(c);
    EXPECT_EQ(Impl()->CurrentCursor(), c);
    qf::FreeCursor(c);  // the window falls back to the arrow
    EXPECT_EQ(Impl()->CurrentCursor(), qf::GetSystemArrowCursor());
}

}  // namespace
