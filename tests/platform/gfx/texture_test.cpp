// Textures through the platform: loading every format from a file and from memory,
// locking, writable locks reaching the screen, bad files, and pictures written by
// QF_SHOTS and System_Snapshot.
#include <cstdlib>

#include "gl/image_decode.h"
#include "image_fixture.h"
#include "qf_hooks.h"

namespace gfxtest {
namespace {

using Textures = GfxTest;

// Drives the platform's texture calls and judges them either by the texels a lock returns or by
// the frame read back from the screen. Load tests first write bytes to a path from Path() and then
// load them. Drawing tests go through Gfx_BeginScene, Gfx_Clear, Gfx_RenderQuad and Gfx_EndScene,
// and At() is consulted after Read() has fetched the frame. The shots test hands its state to
// plain callback functions through g_hge and g_frame, so both are set before System_Start.
int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aaa" holds
    // "aa" twice.
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

TEST_F(Textures, EveryFormatLoadsWithItsKnownPixels) {
    for (const ImageFixture& f : ImageFixtures()) {
        SCOPED_TRACE(f.name);
        const std::string path = Path(f.file);
        WriteBytes(path, f.bytes);
        for (bool fromMemory : {false, true}) {
            SCOPED_TRACE(fromMemory ? "from memory" : "from the file");
            // A non-zero size makes the first argument a block of bytes instead of a path, so both
            // passes decode the same picture.
            HTEXTURE tex =
                fromMemory ? hge_->Texture_Load(reinterpret_cast<const char*>(f.bytes.data()), DWORD(f.bytes.size()))
                           : hge_->Texture_Load(path.c_str());
            ASSERT_NE(tex, 0u) << hge_->System_GetErrorMessage();
            // Both sizes must equal the picture's own, which also allows f.width to serve as the
            // row pitch when the probes are looked up below.
            for (bool original : {false, true}) {
                EXPECT_EQ(hge_->Texture_GetWidth(tex, original), f.width);
                EXPECT_EQ(hge_->Texture_GetHeight(tex, original), f.height);
            }
            const DWORD* p = hge_->Texture_Lock(tex, true);
            ASSERT_NE(p, nullptr);
            for (const Probe& probe : f.probes)
                EXPECT_TRUE(Near(p[probe.y * f.width + probe.x], probe.argb, probe.tolerance))
                    << "at " << probe.x << "," << probe.y;
            hge_->Texture_Unlock(tex);
            hge_->Texture_Free(tex);
        }
    }
}

TEST_F(Textures, LoadedPixelsAreWhatIsDrawn) {
    // The DXT5 block drawn 1:1 over white: opaque blue, then blue at alpha 219/255.
    for (const ImageFixture& f : ImageFixtures()) {
        if (std::string(f.file) != "dxt5.dds") continue;
        WriteBytes(Path(f.file), f.bytes);
        HTEXTURE tex = hge_->Texture_Load(Path(f.file).c_str());
        ASSERT_NE(tex, 0u);
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0xFFFFFFFF);
        // Four pixels across four texels on each axis, so pixel (10 + x, 10 + y) shows texel (x,
        // y).
        hgeQuad q = Quad(10, 10, 14, 14, tex, BLEND_DEFAULT);
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
        EXPECT_EQ(At(10, 10), 0xFF0000FFu);
        EXPECT_EQ(At(11, 10), 0xFFFFFFFFu);
        // Over white, red and green keep 255 - 219 = 36 = 0x24, while blue gets 219 + 36 = 255.
        // The tolerance of 1 leaves room for rounding.
        EXPECT_TRUE(Near(At(12, 10), 0xFF2424FF, 1));
    }
}

TEST_F(Textures, CreateIsZeroFilledAndLockRulesHold) {
    HTEXTURE tex = hge_->Texture_Create(8, 4);
    ASSERT_NE(tex, 0u);
    // This address is kept after the unlock as the base for the offsets in the table, so later
    // locks must hand out the same storage.
    DWORD* whole = hge_->Texture_Lock(tex, true);
    ASSERT_NE(whole, nullptr);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(whole[i], 0u) << i;
    EXPECT_EQ(hge_->Texture_Lock(tex, true), nullptr) << "already locked";
    hge_->Texture_Unlock(tex);

    // One lock request and where its pointer must land. For the rectangle at (3, 2) that is 2 * 8
    // + 3 = 19, counted with the texture's width of 8 and not the rectangle's 4. With width 0 the
    // left and top are ignored, so the offset is 0.
    struct Row {
        const char* name;
        HTEXTURE tex;
        int left, top, width, height;
        long offset;  // from the first texel, or -1 for null
    } rows[] = {
        {"texture 0", 0, 0, 0, 0, 0, -1},
        {"whole texture", tex, 0, 0, 0, 0, 0},
        {"width 0 is the whole texture", tex, 3, 2, 0, 2, 0},
        {"a rectangle: pitch is the texture width", tex, 3, 2, 4, 2, 2 * 8 + 3},
        {"the last texel", tex, 7, 3, 1, 1, 3 * 8 + 7},
        {"sticking out on the right", tex, 6, 0, 4, 1, -1},
        {"sticking out below", tex, 0, 3, 1, 2, -1},
        {"negative left", tex, -1, 0, 2, 2, -1},
        {"negative size", tex, 2, 2, -1, 1, -1},
        {"a freed texture's handle", 0xFFFFF, 0, 0, 0, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DWORD* p = hge_->Texture_Lock(row.tex, true, row.left, row.top, row.width, row.height);
        // A refused lock leaves nothing to unlock. A granted one must be released, or the next row
        // using this texture would get null for being already locked.
        if (row.offset < 0) {
            EXPECT_EQ(p, nullptr);
        } else {
            EXPECT_EQ(p, whole + row.offset);
            hge_->Texture_Unlock(row.tex);
        }
    }
    EXPECT_EQ(hge_->Texture_Create(0, 4), 0u);
    EXPECT_EQ(hge_->Texture_Create(4, -1), 0u);

    // A freed handle stays dead even when its slot is used again.
    hge_->Texture_Free(tex);
    // The same size is asked for again right after the free, yet the new handle must differ, so
    // that the old one cannot reach the new texture.
    HTEXTURE again = hge_->Texture_Create(8, 4);
    ASSERT_NE(again, 0u);
    EXPECT_NE(again, tex);
    EXPECT_EQ(hge_->Texture_Lock(tex), nullptr);
    EXPECT_EQ(hge_->Texture_GetWidth(tex), 0);
}

TEST_F(Textures, WritableLockChangesWhatIsDrawnAfterUnlock) {
    HTEXTURE tex = Solid(0xFFFF0000);
    // Captures tex by reference and redraws the same quad over a fresh clear, so a difference
    // between two calls comes from the texture's contents.
    auto draw = [&] {
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0xFF000000);
        hgeQuad q = Quad(0, 0, 80, 80, tex, BLEND_DEFAULT);  // each texel 10 x 10 pixels
        hge_->Gfx_RenderQuad(&q);
        hge_->Gfx_EndScene();
        Read();
    };
    draw();
    EXPECT_EQ(At(35, 35), 0xFFFF0000u);

    // The pointer starts at texel (2, 2), but rows are still 8 texels apart, hence p[y * 8 + x].
    // The writes cover columns 2 to 5 and rows 2 to 4.
    DWORD* p = hge_->Texture_Lock(tex, false, 2, 2, 4, 3);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) p[y * 8 + x] = 0xFF00FF00;
    hge_->Texture_Unlock(tex);
    draw();
    // The first two samples are opposite corners of the written rectangle; the other three lie
    // just right of it, below it and diagonally before it, so a shifted or oversized update would
    // show.
    EXPECT_EQ(At(25, 25), 0xFF00FF00u);  // texel (2, 2)
    EXPECT_EQ(At(55, 45), 0xFF00FF00u);  // texel (5, 4)
    EXPECT_EQ(At(65, 25), 0xFFFF0000u);  // texel (6, 2)
    EXPECT_EQ(At(25, 55), 0xFFFF0000u);  // texel (2, 5)
    EXPECT_EQ(At(15, 15), 0xFFFF0000u);

    // A read-only lock sends nothing back.
    p = hge_->Texture_Lock(tex, true);
    // Changes the locked memory only: texel (0, 0) must still be drawn red.
    p[0] = 0xFF0000FF;
    hge_->Texture_Unlock(tex);
    draw();
    EXPECT_EQ(At(5, 5), 0xFFFF0000u);
}

TEST_F(Textures, FreeingABoundTextureDrawsWhatWasQueuedWithIt) {
    HTEXTURE tex = Solid(0xFF00FF00);
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    hgeQuad q = Quad(0, 0, 20, 20, tex, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
    // The scene is still open, so the first quad may not have been drawn yet; it must come out
    // green all the same.
    hge_->Texture_Free(tex);
    hgeQuad after = Quad(40, 0, 60, 20, tex, BLEND_DEFAULT, 0xFFFF0000);  // a dead handle: untextured
    hge_->Gfx_RenderQuad(&after);
    hge_->Gfx_EndScene();
    Read();
    EXPECT_EQ(At(10, 10), 0xFF00FF00u);
    EXPECT_EQ(At(50, 10), 0xFFFF0000u);
}

TEST_F(Textures, MipmappedTextureDrawsShrunk) {
    const std::string path = Path("mip.jpg");
    // The colour 40, 160, 220 is 0xFF28A0DC, the value expected at the end, give or take 3 for
    // JPEG loss.
    WriteBytes(path, MakeJpeg(64, 64, 40, 160, 220));
    HTEXTURE tex = hge_->Texture_Load(path.c_str(), 0, true);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(hge_->Texture_GetWidth(tex), 64);
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    // Shrinks 64 texels to 8 pixels on each axis. The picture has a single colour, so the expected
    // pixel does not depend on which mip level is sampled.
    hgeQuad q = Quad(0, 0, 8, 8, tex, BLEND_DEFAULT);
    hge_->Gfx_RenderQuad(&q);
    hge_->Gfx_EndScene();
    Read();
    EXPECT_TRUE(Near(At(4, 4), 0xFF28A0DC, 3));
}

// A file that must be refused, with the two HRESULT numbers its error text must carry.
struct BadFile {
    const char* name;
    std::string file;
    Bytes bytes;
    int code1, code2;
};

TEST_F(Textures, BadFilesGiveZeroAndTheErrorTextVerbatim) {
    Bytes png = MakePng(16, 16, std::vector<uint32_t>(256, 0xFF336699));
    Bytes jpeg = MakeJpeg(32, 32, 10, 20, 30);
    Bytes dxt5 = DdsHeader(8, 8, FourCC("DXT5"));
    dxt5.resize(dxt5.size() + 40);  // four blocks need 64 bytes
    Bytes dx10 = DdsHeader(4, 4, FourCC("DX10"));
    dx10.resize(dx10.size() + 64);
    Bytes hugeBmp = MakeBmp(1, 1, 24, 0, {}, {{0, 0, 0}});
    // Bytes 18 to 21 of a BMP hold the width, lowest byte first: A0 86 01 00 is 0x186A0 = 100 000.
    // The pixel data stays that of a 1 x 1 picture.
    hugeBmp[18] = 0xA0;  // width 100 000
    hugeBmp[19] = 0x86;
    hugeBmp[20] = 0x01;
    const std::string text = "this is not a picture at all\n";
    const BadFile rows[] = {
        {"empty file", "empty.png", {}, -100, -100},
        {"text", "notes.png", Bytes(text.begin(), text.end()), -101, -101},
        {"truncated PNG", "cut.png", Bytes(png.begin(), png.begin() + 60), -102, -101},
        {"truncated JPEG", "cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), -102, -101},
        {"truncated DXT5", "cut.dds", dxt5, -102, -101},
        {"DDS with a DX10 header", "new.dds", dx10, -103, -101},
        {"BMP 100 000 pixels wide", "wide.bmp", hugeBmp, -104, -101},
        {"a name with format directives", "bad%s%n%x%d.png", Bytes(text.begin(), text.end()), -101, -101},
    };
    for (const BadFile& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Path(row.file);
        WriteBytes(path, row.bytes);
        // Built by joining strings, so the row whose name contains %s and %n demands that the name
        // appears unchanged in the message.
        const std::string expected = "Can't create texture, HRESULT1 = " + std::to_string(row.code1) +
                                     ", HRESULT2 = " + std::to_string(row.code2) + "\nFileName: " + path;
        EXPECT_EQ(hge_->Texture_Load(path.c_str()), 0u);
        EXPECT_EQ(std::string(hge_->System_GetErrorMessage()), expected);
        // Each row has its own path, so messages from earlier rows are not counted, and the
        // newline requires the path to end its log line.
        EXPECT_EQ(Count(Log(), expected + "\n"), 1);
    }
    // A memory block has no file name to give.
    EXPECT_EQ(hge_->Texture_Load(text.c_str(), DWORD(text.size())), 0u);
    EXPECT_EQ(std::string(hge_->System_GetErrorMessage()),
              "Can't create texture, HRESULT1 = -101, HRESULT2 = -101\nFileName: (memory)");
}

TEST(TextureDevice, FewerThanTwoTextureUnitsRefuseToStart) {
    qfsupport::TempDir dir;
    const std::string log = dir / "start.log";
    // The limit has to be set before the start, where the units are checked. It is a static
    // setting that outlasts this attempt, so it is reset below for the tests that follow.
    qfgl::GfxDevice::LimitTextureUnitsForTesting(1);
    std::string error;
    EXPECT_EQ(qfsupport::StartHeadlessPlatform(log, &error), nullptr);
    qfgl::GfxDevice::LimitTextureUnitsForTesting(-1);
    EXPECT_EQ(error, "Single pass multitexturing not supported");
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("MaxSimultaneousTextures: 1\nSingle pass multitexturing not supported\n"), std::string::npos)
        << text;
}

// --- pictures written to files ---

HGE* g_hge = nullptr;
int g_frame = 0;
// Indexed by g_frame, which ShotFrame raises before the first use, so entry 0 is only a filler.
// Entry 4 keeps the index in range on the last frame.
const DWORD kFrameColours[] = {0, 0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

// Returning true ends the main loop, here on the fourth call, after the two frames to be captured.
bool ShotFrame() { return ++g_frame >= 4; }
// Fills the screen with the frame's own colour, so a saved picture tells which frame it came from.
bool ShotRender() {
    g_hge->Gfx_BeginScene();
    g_hge->Gfx_Clear(kFrameColours[g_frame]);
    g_hge->Gfx_EndScene();
    return false;
}

// The decoder's result codes are dropped; callers notice a failure by checking the image's width
// and height.
qfimg::Image DecodeFile(const std::string& path) {
    const std::string data = ReadText(path);
    qfimg::Image img;
    int c1 = 0, c2 = 0;
    qfimg::DecodeAny(reinterpret_cast<const uint8_t*>(data.data()), data.size(), img, &c1, &c2);
    return img;
}

TEST_F(Textures, ShotsHookWritesTheNamedFramesAsPng) {
    // The second path lies in a subfolder that this test does not create itself.
    const std::string shot2 = Path("shot2.png"), shot3 = Path("deeper/shot3.png");
    ::setenv("QF_SHOTS", ("2:" + shot2 + ",3:" + shot3).c_str(), 1);
    // Makes the platform read the changed environment. It is called again after the variable is
    // removed, so that later tests take no shots.
    qf::ReloadHooks();
    g_hge = hge_;
    g_frame = 0;
    hge_->System_SetState(HGE_FRAMEFUNC, ShotFrame);
    hge_->System_SetState(HGE_RENDERFUNC, ShotRender);
    EXPECT_TRUE(hge_->System_Start());
    ::unsetenv("QF_SHOTS");
    qf::ReloadHooks();

    const std::string png = ReadText(shot2);
    ASSERT_GE(png.size(), 8u);
    // A PNG signature is 8 bytes long and has its letters at bytes 1 to 3, after a non-text byte.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    for (const auto& [path, colour] :
         {std::make_pair(shot2, kFrameColours[2]), std::make_pair(shot3, kFrameColours[3])}) {
        SCOPED_TRACE(path);
        qfimg::Image img = DecodeFile(path);
        ASSERT_EQ(img.width, 1024);
        ASSERT_EQ(img.height, 768);
        EXPECT_EQ(img.pixels[0], colour);
        // Index 767 * 1024 + 1023 is the last pixel, so both ends of the picture are checked.
        EXPECT_EQ(img.pixels[767 * 1024 + 1023], colour);
    }
    // Frame 1 was not named in QF_SHOTS, so no file may exist for it.
    EXPECT_TRUE(ReadText(Path("shot1.png")).empty());
}

TEST_F(Textures, SnapshotWritesTheLogicalPicture) {
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    hgeQuad q = Quad(0, 0, 10, 5, 0, BLEND_DEFAULT, 0xFF00FF00);  // marks the top-left corner
    hge_->Gfx_RenderQuad(&q);
    hge_->Gfx_EndScene();
    for (const char* name : {"snap.png", "snap.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        ASSERT_TRUE(hge_->System_Snapshot(path.c_str()));
        qfimg::Image img = DecodeFile(path);
        ASSERT_EQ(img.width, 1024);
        ASSERT_EQ(img.height, 768);
        // Pixel (2, 2) lies inside the 10 x 5 mark and (2, 700) far below it; a picture stored
        // upside down would fail here.
        EXPECT_EQ(img.pixels[2 * 1024 + 2], 0xFF00FF00u);
        EXPECT_EQ(img.pixels[700 * 1024 + 2], 0xFF000000u);
    }
    // Shows that the extension chose the format, since DecodeFile would also accept a PNG saved
    // under this name.
    EXPECT_EQ(ReadText(Path("snap.bmp")).substr(0, 2), "BM");
}

}  // namespace
}  // namespace gfxtest
