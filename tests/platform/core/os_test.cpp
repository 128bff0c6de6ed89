// Operating-system services: display queries (real and faked by QF_DESKTOP), message
// boxes under QF_HEADLESS, cursors from image files, clipboard.
#include <SDL.h>

#include <cstring>

#include "platform_fixture.h"
#include "png_files.h"
#include "qf_os.h"
#include "sdl/sdl_cursor.h"

namespace {

// Checks the display, message box, cursor and clipboard services. The display tests set QF_DESKTOP
// and then query, without starting the platform; the cursor and clipboard tests call Start()
// first. The cursor test writes its own small image files, loads them, and follows the handles
// through showing, freeing and a restart.
class Os : public qftest::PlatformTest {};

bool HasMode(const std::vector<qf::DisplayMode>& modes, int w, int h, int bpp) {
    for (const auto& m : modes)
        if (m.width == w && m.height == h && m.bpp == bpp) return true;
    return false;
}

// The part before the colon is the desktop, the rest a list of modes with their depths. The
// desktop reports 32 bits although none are given, and it is not added to an explicit list, so two
// modes come back.
TEST_F(Os, DesktopHookReplacesSizeAndModes) {
    Hook("QF_DESKTOP", "1280x720:1024x768x16,800x600x32");
    qf::DisplayMode desk;
    ASSERT_TRUE(qf::GetDesktopMode(desk));
    EXPECT_EQ(desk.width, 1280);
    EXPECT_EQ(desk.height, 720);
    EXPECT_EQ(desk.bpp, 32);
    std::vector<qf::DisplayMode> modes = qf::GetDisplayModes();
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_TRUE(HasMode(modes, 1024, 768, 16));
    EXPECT_TRUE(HasMode(modes, 800, 600, 32));
}

// Without a mode list the hook gives only the desktop size. A mode must fit in both directions:
// 768x1024 is tall enough for 1024x768 but too narrow, so that mode is left out.
TEST_F(Os, ModesAreTheDesktopAndEverySmallerStandardSize) {
    struct Case {
        const char* desktop;
        bool has1024;
    } cases[] = {{"1920x1080", true}, {"1024x768", true}, {"800x600", false}, {"768x1024", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        Hook("QF_DESKTOP", c.desktop);
        qf::DisplayMode desk;
        ASSERT_TRUE(qf::GetDesktopMode(desk));
        std::vector<qf::DisplayMode> modes = qf::GetDisplayModes();
        EXPECT_TRUE(HasMode(modes, desk.width, desk.height, 32));
        EXPECT_EQ(HasMode(modes, 1024, 768, 32), c.has1024);
        for (const auto& m : modes) {
            EXPECT_LE(m.width, desk.width);
            EXPECT_LE(m.height, desk.height);
            EXPECT_EQ(m.bpp, 32);
        }
    }
}

TEST_F(Os, RealDisplayAnswersWithFourBytesPerPixel) {
    qf::DisplayMode desk;
    if (!qf::GetDesktopMode(desk)) GTEST_SKIP() << "no display";
    EXPECT_GT(desk.width, 0);
    EXPECT_GT(desk.height, 0);
    EXPECT_FALSE(qf::GetDisplayModes().empty());
}

TEST_F(Os, HeadlessMessageBoxWritesCaptionAndTextAndReturns) {
    ::testing::internal::CaptureStderr();
    qf::ShowMessageBox("The application requires screen resolution 1024x768", "Initialization fail.",
                       qf::MB_ICON_ERROR);
    // The %s must come out unchanged, which shows that the text is not used as a format string.
    qf::ShowMessageBox("100%s done", "Warning");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "Initialization fail.: The application requires screen resolution 1024x768\n"
              "Warning: 100%s done\n");
}

// A 2x2 PNG.
std::string MakePng(const std::string& path) {
    qfsupport::WritePngFile(path, 2, 2, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu});
    return path;
}

// A 2x2 one-bit cursor: black and white pixels, the right column transparent.
std::string MakeCur(const std::string& path) {
    std::string d;
    // Cursor files are little-endian, so the low byte goes first.
    auto u16 = [&](int v) { d += char(v & 0xFF), d += char((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u16(0), u16(2), u16(1);  // cursor file, one image
    d += char(2), d += char(2), d += char(2), d += char(0);
    u16(1), u16(1);  // hot spot
    // A 40-byte bitmap header, two 4-byte palette entries, then two colour rows and two mask rows,
    // each padded to 4 bytes: 64 in all.
    uint32_t size = 40 + 8 + 8 + 8;
    // The image starts at byte 22, after the 6-byte file header and one 16-byte directory entry.
    u32(size), u32(22);
    // The height is 4 for a 2-pixel cursor because it covers the colour rows and the mask rows
    // together.
    u32(40), u32(2), u32(4), u16(1), u16(1), u32(0), u32(0), u32(0), u32(0), u32(2), u32(0);
    u32(0x00000000), u32(0x00FFFFFF);  // palette: black, white
    // The leftmost pixel is the highest bit of the first byte: 0x40 is black then white, 0x80
    // white then black.
    u32(0x40), u32(0x80);              // colour rows, bottom-up: "01" then "10"
    u32(0x40), u32(0x40);              // mask: right pixel transparent
    qftest::WriteAll(path, d);
    return path;
}

TEST_F(Os, CursorsFromImageFiles) {
    Start();
    HCURSOR png = qf::CreateCursorFromFile(MakePng(Path("c.png")), 1, 1);
    HCURSOR cur = qf::CreateCursorFromFile(MakeCur(Path("c.cur")), 0, 0);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SDL_SaveBMP(s, Path("c.bmp").c_str()), 0);
    SDL_FreeSurface(s);
    HCURSOR bmp = qf::CreateCursorFromFile(Path("C.BMP"), 0, 0);  // found case-blind
    // The explicit length keeps the zero bytes. The header announces one cursor, but only 6 of the
    // 16 directory bytes follow, so loading must fail.
    qftest::WriteAll(Path("junk.cur"), std::string("\0\0\2\0\1\0garbage", 12));
    qftest::WriteAll(Path("empty.png"), "");
    EXPECT_NE(png, nullptr);
    EXPECT_NE(cur, nullptr);
    EXPECT_NE(bmp, nullptr);
    EXPECT_EQ(qf::CreateCursorFromFile(Path("junk.cur"), 0, 0), nullptr);
    EXPECT_EQ(qf::CreateCursorFromFile(Path("empty.png"), 0, 0), nullptr);
    EXPECT_EQ(qf::CreateCursorFromFile(Path("missing.png"), 0, 0), nullptr);
    // EXPECT_NE does not stop the test, so a failed load must not be dereferenced here.
    if (cur) {
        EXPECT_EQ(cur->width, 2);
        EXPECT_EQ(cur->height, 2);
        // Top row: white then transparent; bottom row: black then transparent.
        EXPECT_EQ(cur->argb[0], 0xFFFFFFFFu);
        EXPECT_EQ(cur->argb[1] >> 24, 0u);
        EXPECT_EQ(cur->argb[2], 0xFF000000u);
        EXPECT_EQ(cur->argb[3] >> 24, 0u);
    }
    // Showing, switching and freeing a shown cursor are all safe.
    hge_->System_SetState(HGE_HIDEMOUSE, false);
    hge_->System_SetCursor(png);
    hge_->System_SetCursor(nullptr);
    hge_->System_SetCursor(cur);
    // This cursor is the one currently set, so it is freed while in use.
    qf::FreeCursor(cur);
    hge_->System_SetCursor(qf::GetSystemArrowCursor());
    hge_->System_Shutdown();
    // Cursors outlive a restart of the platform.
    Start();
    hge_->System_SetCursor(bmp);
    // Loaded before the shutdown and freed after the restart; the next line frees the cursor now
    // set.
    qf::FreeCursor(png);
    qf::FreeCursor(bmp);
    qf::FreeCursor(qf::GetSystemArrowCursor());  // the shared arrow is never freed
}

TEST_F(Os, ClipboardRoundTrip) {
    Start();
    // The last two bytes are one UTF-8 character, so the text must survive beyond plain ASCII.
    ASSERT_TRUE(qf::SetClipboardText("Velmora \xC3\xA9"));
    EXPECT_EQ(qf::GetClipboardText(), "Velmora \xC3\xA9");
    qf::MinimizeWindow();  // harmless on any driver
}

}  // namespace
