// The font side of the resource cache, on a real (headless) platform in a child process:
// fonts shared by their exact name, the first request deciding plain or colour tags,
// fonts staying cached at count 0, missing files tried again, and the built-in
// "SystemFont" drawing with no font file anywhere.
#include "Tessel/Core/ResourceManager.h"
#include "app_child.h"
#include "engine/Font/hgefont.h"
#include "headless_platform.h"

using namespace qfapp;
using Tessel::CResourceManager;

namespace {

// Both font files describe the same single glyph on a white sheet, so the tests can tell fonts
// apart only by name and by how they were requested.
class FontCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The font files name their bitmap without a folder, and the sheet lies beside them. If it
        // cannot be written, the fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(WritePng(dir / "fonts/sheet.png", 8, 16, 0xFFFFFFFF));
        WriteAll(dir / "fonts/Plain.fnt", "[HGEFONT]\nBitmap=sheet.png\nChar=\"A\",0,0,8,16,1,2\n");
        WriteAll(dir / "fonts/tags.fnt", "[HGEFONT]\nBitmap=sheet.png\nChar=\"A\",0,0,8,16,1,2\n");
    }
    // Runs body with the platform started and the cache made.
    ChildRun Run(const std::function<void(HGE*, CResourceManager&, std::ostream&)>& body) {
        // The order matters: the platform starts before the cache is first asked for, and handles
        // local to body are released when it returns, before the platform stops. A body should
        // therefore keep no handle beyond its own call.
        return InChild(dir, HeadlessEnv(), [&](std::ostream& out) {
            HGE* hge = qfsupport::StartHeadlessPlatform();
            if (!hge) return 2;
            body(hge, CResourceManager::GetInstance(), out);
            qfsupport::StopPlatform(hge);
            return 0;
        });
    }
    TempDir dir;
};

TEST_F(FontCache, SharedByExactNameAndKeptAtCountZero) {
    ChildRun run = Run([&](HGE*, CResourceManager& cache, std::ostream& out) {
        // A bare pointer that outlives both handles. It serves only to compare addresses, which is
        // meaningful because the entry stays cached in between.
        hgeFont* first = nullptr;
        {
            CResourceManager::FontPtr a = cache.GetFont("fonts/Plain.fnt", true, false);
            // The entry already exists as a plain font, so the request for colour tags is not
            // honoured: the same object comes back and the cast below fails.
            CResourceManager::FontPtr b = cache.GetFont("fonts/Plain.fnt", true, true);  // formatted asked later
            first = a.Get();
            out << "valid=" << a.IsValid() << " same=" << (a.Get() == b.Get())
                << " tags=" << (dynamic_cast<CFormat_hgeFont*>(b.Get()) != nullptr)
                << " glyphs=" << a.Get()->GetGlyphCount() << " count=" << cache.FontCount("fonts/Plain.fnt");
        }
        // The count was 3 for two handles, so one count belongs to the entry itself and was not
        // added again by the second request. With both handles gone, that 1 remains.
        out << " after=" << cache.FontCount("fonts/Plain.fnt") << " cached=" << cache.IsFontCached("fonts/Plain.fnt");
        CResourceManager::FontPtr again = cache.GetFont("fonts/Plain.fnt");
        out << " again=" << (again.Get() == first);
        // Another spelling of the same file is another entry.
        CResourceManager::FontPtr other = cache.GetFont("fonts/plain.fnt");
        out << " otherName=" << (other.IsValid() && other.Get() != first);
        // Formatted first: colour tags for good.
        CResourceManager::FontPtr t1 = cache.GetFont("fonts/tags.fnt", true, true);
        CResourceManager::FontPtr t2 = cache.GetFont("fonts/tags.fnt", true, false);
        // Prints two digits: the first says the font understands tags, the second that the later
        // plain request got the same object.
        out << " tagsFirst=" << (dynamic_cast<CFormat_hgeFont*>(t1.Get()) != nullptr) << (t1.Get() == t2.Get());
        // addRef false: only the handles count.
        { CResourceManager::FontPtr n = cache.GetFont("fonts/sheet.png", false, false); }
        out << " noRef=" << cache.FontCount("fonts/sheet.png");
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "valid=1 same=1 tags=0 glyphs=1 count=3 after=1 cached=1 again=1 otherName=1 tagsFirst=11 noRef=0");
}

// A failed load leaves no entry behind, so the next request goes back to the disk. Once the file
// is there, the same name gives a valid font.
TEST_F(FontCache, MissingFileGivesAnEmptyHandleAndIsTriedAgain) {
    ChildRun run = Run([&](HGE*, CResourceManager& cache, std::ostream& out) {
        CResourceManager::FontPtr none = cache.GetFont("fonts/late.fnt");
        out << "valid=" << none.IsValid() << " value=" << (none.Get() == nullptr)
            << " cached=" << cache.IsFontCached("fonts/late.fnt");
        // Written from inside the child, between the two requests, so that one and the same cache
        // sees the file first missing and then present.
        WriteAll(dir / "fonts/late.fnt", "[HGEFONT]\nBitmap=sheet.png\nChar=\"A\",0,0,8,16,1,2\n");
        CResourceManager::FontPtr now = cache.GetFont("fonts/late.fnt");
        out << " later=" << now.IsValid();
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "valid=0 value=1 cached=0 later=1");
}

// No font file in the folder at all: the built-in font is there and draws.
TEST_F(FontCache, SystemFontDrawsWithoutAnyFile) {
    // The fixture's folder already holds fonts, so this test uses an empty one and starts and
    // stops the platform itself instead of calling Run.
    TempDir empty;
    ChildRun run = InChild(empty, HeadlessEnv(), [&](std::ostream& out) {
        HGE* hge = qfsupport::StartHeadlessPlatform();
        if (!hge) return 2;
        CResourceManager& cache = CResourceManager::GetInstance();
        // Before any request the font is already cached with a count of 1, and that count must
        // still be there after the handle below has gone.
        out << "cached=" << cache.IsFontCached("SystemFont") << " count=" << cache.FontCount("SystemFont");
        {
            CResourceManager::FontPtr font = cache.GetFont("SystemFont");
            hgeFont* f = font.Get();
            // A code of its own tells a missing font from a platform that did not start.
            if (!f) return 3;
            out << " glyphs=" << f->GetGlyphCount() << " name=" << f->GetName()
                << " width=" << (f->GetStringWidth("W") > 0) << " textures=" << cache.IsTextureCached("SystemFont");
            hge->Gfx_BeginScene();
            hge->Gfx_Clear(0xFF000000);
            f->SetColor(0xFFFFFFFF);
            f->Render(100, 100, HGETEXT_LEFT, "Hello");
            hge->Gfx_EndScene();
            std::vector<DWORD> px;
            int w = 0, h = 0;
            // Read only after the scene has ended, when the drawing is complete.
            qfsupport::Renderer(hge)->ReadLogicalPicture(px, w, h);
            int lit = 0, outside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Five letters of at most 32 pixels each: x runs from 100 to 259 and y from
                    // 100 to 139.
                    const bool in = x >= 100 && x < 100 + 5 * 32 && y >= 100 && y < 140;
                    // The mask drops the alpha byte, so the cleared background, 0xFF000000, counts
                    // as unlit.
                    if ((px[size_t(y) * w + x] & 0x00FFFFFF) != 0) (in ? lit : outside) += 1;
                }
            // More than 50 lit pixels prove that text was drawn without fixing the glyph shapes,
            // while even one pixel outside the box fails the test.
            out << " lit=" << (lit > 50) << " outside=" << outside;
        }
        out << " kept=" << cache.FontCount("SystemFont");
        qfsupport::StopPlatform(hge);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "cached=1 count=1 glyphs=224 name=SystemFont width=1 textures=0 lit=1 outside=0 kept=1");
}

}  // namespace
