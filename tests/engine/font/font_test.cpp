// Bitmap fonts: both file forms with known metrics, widths, the missing-glyph rule, the
// word wrap of the box forms, colour tags, bad files, and glyphs drawn on the real
// renderer at known pixels.
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Tessel/Core/SystemFontData.h"
#include "engine/Font/FontReaders.h"
#include "engine/Font/hgefont.h"
#include "font_fixture.h"
#include "hgesprite.h"

using namespace drawtest;

namespace {

// Checks fonts by writing small font files into a temporary folder, loading them, and comparing
// measured widths and drawn pixels with numbers worked out from the glyph metrics. Most tests take
// a font from Text or Xml, draw inside Draw, then ask LitBox for the bounds of the lit pixels,
// optionally within a region or for one colour. Boxes exclude their right and bottom edges, so an
// 8 x 16 glyph at (101, 100) gives (101, 100, 109, 116). The path and line-count tests need no
// engine.
class FontTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Start();
        // A fatal failure in SetUp makes googletest skip the test body, so no test measures a font
        // whose files were not written.
        ASSERT_TRUE(WriteFonts(dir_.path()));
    }
    std::unique_ptr<hgeFont> Text() { return std::make_unique<hgeFont>(Path("font.fnt").c_str()); }
    std::unique_ptr<hgeFont> Xml() { return std::make_unique<hgeFont>(Path("font.xml").c_str()); }
    // Matches a whole log line, not a part of one.
    bool Logged(const std::string& line) const {
        std::vector<std::string> lines = LogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// The limits leave room for small shifts in colour from blending; tests that need an exact colour
// compare the pixel itself.
bool IsRed(DWORD c) { return GETR(c) > 200 && GETG(c) < 50 && GETB(c) < 50; }
bool IsWhite(DWORD c) { return GETR(c) > 200 && GETG(c) > 200 && GETB(c) > 200; }

TEST_F(FontTest, TextFormWidthsAndHeight) {
    auto font = Text();
    EXPECT_EQ(font->GetHeight(), 16.0f);
    EXPECT_FALSE(font->HasXmlMetrics());
    EXPECT_EQ(font->GetGlyphCount(), 6u);  // A B ? C e-acute blank
    EXPECT_EQ(font->GetSprite(0x1F4), nullptr) << "a code above 255 is skipped";
    EXPECT_EQ(font->GetSprite('Z'), nullptr) << "a Char line without its numbers is skipped";
    // A glyph counts pre + width + post, so A is 1 + 8 + 2 = 11 and "A B" is 11 + 4 + 6 = 21. With
    // multiline the widest line is the result; without it measuring ends at the first line feed or
    // carriage return.
    struct Row {
        const char* text;
        bool multiline;
        float width;
    } rows[] = {
        {"A", true, 11},       {"AB", true, 17},     {"C", true, 5},    // the first C wins
        {"\xC3\xA9", true, 7}, {"A B", true, 21},    {"AZ", true, 16},  // Z drawn as "?"
        {"A\nAB", true, 17},   {"A\nAB", false, 11}, {"AB\n\n\rA", true, 17}, {"A\r\nAB", false, 11}, {"", true, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(font->GetStringWidth(r.text, r.multiline), r.width) << "\"" << r.text << "\" " << r.multiline;
    const std::u16string wide = u"AB";
    EXPECT_EQ(font->GetStringWidth(wide.c_str()), 17.0f);

    font->SetTracking(1.0f);
    // Tracking is added after each glyph, the last one too: 17 + 2 x 1.
    EXPECT_EQ(font->GetStringWidth("AB"), 19.0f);
    font->SetTracking(0.0f);
    font->SetScale(2.0f);
    font->SetProportion(1.5f);
    // Scale and proportion both multiply the width: 11 x 2 x 1.5.
    EXPECT_EQ(font->GetStringWidth("A"), 33.0f);
}

TEST_F(FontTest, WithoutQuestionMarkAMissingGlyphCountsAndDrawsNothing) {
    WriteFile(Path("noq.fnt"), "[HGEFONT]\nBitmap=sheet.png\nChar=\"A\",0,0,8,16,1,2\n");
    hgeFont font(Path("noq.fnt").c_str());
    EXPECT_EQ(font.GetStringWidth("AZA"), 22.0f);
    Draw([&] { font.Render(100, 100, HGETEXT_LEFT, "AZA"); });
    // Both A's, side by side: the Z neither drew nor moved the pen.
    EXPECT_EQ(LitBox(), MakeBox(101, 100, 120, 116));
}

TEST_F(FontTest, XmlFormUsesOffsetsAndAdvances) {
    auto font = Xml();
    EXPECT_TRUE(font->HasXmlMetrics());
    // The height is that of the tallest glyph, here the second C with 20.
    EXPECT_EQ(font->GetHeight(), 20.0f);
    EXPECT_EQ(font->GetStringWidth("A"), 10.0f);
    EXPECT_EQ(font->GetStringWidth("AC"), 19.0f) << "the later C replaced the earlier";
    EXPECT_EQ(font->GetStringWidth("AB"), 10.0f) << "B's page is missing and there is no \"?\"";
    font->SetTracking(1.0f);
    EXPECT_EQ(font->GetStringWidth("AC"), 21.0f);

    font->SetScale(2.0f);
    Draw([&] { font->Render(100, 100, HGETEXT_LEFT, "AA"); });
    // Offsets times the scale: 4 right and 6 down; the pen moves (1 + 10) * 2.
    EXPECT_EQ(LitBox(0, 0, 121, 768), MakeBox(104, 106, 120, 138));
    // The second pen position is 100 + 22 = 122, and the scaled offset of 4 gives 126. The two
    // regions meet at x = 121, in the gap between the glyphs, so each box holds one A.
    EXPECT_EQ(LitBox(121, 0, 1024, 768), MakeBox(126, 106, 142, 138));
}

TEST_F(FontTest, XmlFontNamedWithoutAFolderFindsItsPagesBesideIt) {
    ::setenv("QF_GAME_DIR", dir_.path().c_str(), 1);
    qf::ReloadHooks();
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // The working directory belongs to the whole process, so it changes only around the
    // constructor, which reads the files. It is restored before the checks, so a failed one cannot
    // leave later tests in the temporary folder.
    ASSERT_EQ(::chdir(dir_.folder().c_str()), 0);
    hgeFont font("font.xml");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(font.HasXmlMetrics());
    EXPECT_EQ(font.GetStringWidth("A"), 10.0f);
}

// SheetPath cuts after the last backslash and looks for a forward slash only when there is none,
// which is why "data\x/a.fnt" loses its "x/". PagePath joins folder and page with a forward slash
// even when the font was named with a backslash.
TEST(FontPaths, SheetsAndPagesBesideTheFontFile) {
    EXPECT_EQ(qffont::SheetPath("data\\fonts\\a.fnt", "a.png"), "data\\fonts\\a.png");
    EXPECT_EQ(qffont::SheetPath("data/fonts/a.fnt", "a.png"), "data/fonts/a.png");
    EXPECT_EQ(qffont::SheetPath("data\\x/a.fnt", "a.png"), "data\\a.png") << "the last backslash first";
    EXPECT_EQ(qffont::SheetPath("a.fnt", "a.png"), "a.png");
    EXPECT_EQ(qffont::PagePath("data/FontUnicode/a.xml", "a_0.png"), "data/FontUnicode/a_0.png");
    EXPECT_EQ(qffont::PagePath("data\\a.xml", "a_0.png"), "data/a_0.png");
    EXPECT_EQ(qffont::PagePath("a.xml", "a_0.png"), "a_0.png") << "not a path from the root";
}

TEST_F(FontTest, TextFormDrawsAtThePenWithScaleAndAlignment) {
    auto font = Text();
    font->SetScale(2.0f);
    struct Row {
        int align;
        Box box;
    } rows[] = {
        {HGETEXT_LEFT, MakeBox(102, 50, 118, 82)},   // pre 1 x 2
        {HGETEXT_RIGHT, MakeBox(80, 50, 96, 82)},    // 100 - 22
        {HGETEXT_CENTER, MakeBox(91, 50, 107, 82)},  // 100 - 11
    };
    // At scale 2 A is 22 wide with a pre of 2. Right alignment starts the pen at 78 and the glyph
    // at 80; centring starts them at 89 and 91.
    for (const Row& r : rows) {
        Draw([&] { font->Render(100, 50, r.align, "A"); });
        EXPECT_EQ(LitBox(), r.box) << "align " << r.align;
    }
    // An odd width is halved and truncated: 11 / 2 -> 5.
    font->SetScale(1.0f);
    Draw([&] { font->Render(100, 50, HGETEXT_CENTER, "A"); });
    // The pen starts at 100 - 5 = 95 and pre 1 moves the glyph to 96; rounding 5.5 up would put it
    // at 95.
    EXPECT_EQ(LitBox(), MakeBox(96, 50, 104, 66));
}

TEST_F(FontTest, EveryLineIsAlignedByItsOwnWidth) {
    auto font = Text();
    // Lines are 16 high, so each check below looks at one band of 16 rows; a single box over all
    // of them would hide a misaligned line. The first line ends at 298, not 300, because of A's
    // post of 2.
    Draw([&] { font->Render(300, 100, HGETEXT_RIGHT, "A\nAB\nB"); });
    EXPECT_EQ(LitBox(0, 100, 1024, 116), MakeBox(290, 100, 298, 116));  // 300 - 11, then pre 1
    EXPECT_EQ(LitBox(0, 116, 1024, 132), MakeBox(284, 116, 300, 132));  // 300 - 17
    EXPECT_EQ(LitBox(0, 132, 1024, 148), MakeBox(294, 132, 300, 148));  // 300 - 6
}

TEST_F(FontTest, CarriageReturnEndsALineAsTheWidthSays) {
    auto font = Text();
    // A lone return and a return with a line feed each end exactly one line; counting both
    // characters would put B at 132.
    for (const char* text : {"A\rB", "A\r\nB"}) {
        Draw([&] { font->Render(100, 100, HGETEXT_LEFT, text); });
        EXPECT_EQ(LitBox(0, 100, 1024, 116), MakeBox(101, 100, 109, 116)) << "no \"?\" for the return";
        EXPECT_EQ(LitBox(0, 116, 1024, 768), MakeBox(100, 116, 106, 132)) << "B one line down";
    }
}

TEST_F(FontTest, MissingGlyphDrawsTheQuestionMark) {
    auto font = Text();
    Draw([&] { font->Render(100, 100, HGETEXT_LEFT, "AZ"); });
    // A at 101..109, then the "?" (4 x 10) at 111.
    EXPECT_EQ(LitBox(110, 0, 1024, 768), MakeBox(111, 100, 115, 110));
}

TEST_F(FontTest, InvalidUtf8DrawsTheValidPrefix) {
    auto font = Text();
    // The literal is split because a hex escape takes every hex digit after it, and "\xFFA" would
    // swallow the A. Decoding stops at the bad byte, so that last A is neither measured nor drawn.
    const char* text =
        "AB\xFF"
        "A";
    EXPECT_EQ(font->GetStringWidth(text), 17.0f);
    EXPECT_NO_THROW(Draw([&] { font->Render(100, 100, HGETEXT_LEFT, text); }));
    EXPECT_EQ(LitBox(), MakeBox(101, 100, 117, 116));
}

TEST_F(FontTest, PrintfCutInsideASequenceDrawsWhatCameBefore) {
    auto font = Text();
    std::string text;
    for (int i = 0; i < 1500; ++i) text += "\xC3\xA9";  // 3000 bytes; the cut at 2047 splits one
    EXPECT_NO_THROW(Draw([&] { font->printf(1000, 300, HGETEXT_RIGHT, "%s", text.c_str()); }));
    // The 2047 bytes kept hold 1023 whole letters and half of another. At 7 each they are 7161
    // wide and begin far off the left edge, so only the last 100 pixels before x = 1000 are
    // checked.
    EXPECT_EQ(LitBox(900, 0, 1024, 768, IsRed), MakeBox(900, 300, 1000, 316));
    // A "%" in the text itself is no directive.
    Draw([&] { font->printf(100, 100, HGETEXT_LEFT, "%s", "A%sA"); });
    EXPECT_EQ(LitBox(100, 100, 110, 116).empty, false);
}

TEST_F(FontTest, BadHeaderLogsAndLeavesAnEmptyFont) {
    WriteFile(Path("bad.fnt"), "[HGEFONT2]\nBitmap=sheet.png\nChar=\"A\",0,0,8,16,1,2\n");
    hgeFont font(Path("bad.fnt").c_str());
    EXPECT_TRUE(Logged("Font " + Path("bad.fnt") + " has incorrect format."));
    EXPECT_EQ(font.GetGlyphCount(), 0u);
    EXPECT_EQ(font.GetHeight(), 0.0f);
    EXPECT_EQ(font.GetStringWidth("AAA"), 0.0f);
    // Every width is 0 in an empty font, so nothing exceeds even a box 1 wide and no line is
    // broken.
    EXPECT_EQ(font.GetLineCount(1.0f, "%s", "A A"), 1);
    Draw([&] { font.Render(100, 100, HGETEXT_LEFT, "AAA"); });
    EXPECT_TRUE(LitBox().empty);
}

TEST_F(FontTest, XmlWithAMissingPageGoesToTheTextReader) {
    WriteFile(Path("nopage.xml"), "<font><pages><page id=\"0\" file=\"gone.png\"/></pages></font>");
    hgeFont font(Path("nopage.xml").c_str());
    // The text reader gets the same file and rejects its first line, so a broken XML font ends in
    // the same message as a bad text font.
    EXPECT_TRUE(Logged("Font " + Path("nopage.xml") + " has incorrect format."));
    EXPECT_FALSE(font.HasXmlMetrics());
    EXPECT_EQ(font.GetGlyphCount(), 0u);
}

// A file that cannot be opened also yields an empty font, but without the message about its
// format.
TEST_F(FontTest, UnreadableFileIsNoFormatError) {
    hgeFont font(Path("nothere.fnt").c_str());
    EXPECT_FALSE(Logged("Font " + Path("nothere.fnt") + " has incorrect format."));
    EXPECT_EQ(font.GetGlyphCount(), 0u);
}

TEST_F(FontTest, BitmapLineIsReadToItsEndAndTrimmed) {
    ASSERT_TRUE(WriteSheet(Path("my sheet.png")));
    // Blanks around the "=" and at the end of the line are dropped, while the one inside the file
    // name is kept.
    WriteFile(Path("spaced.fnt"), "[HGEFONT]\nBitmap = my sheet.png  \t\nChar=\"A\",0,0,8,16,1,2\n");
    hgeFont spaced(Path("spaced.fnt").c_str());
    EXPECT_EQ(spaced.GetGlyphCount(), 1u);
    std::string longName(5000, 'x');
    WriteFile(Path("long.fnt"), "[HGEFONT]\nBitmap=" + longName + ".png\nChar=\"A\",0,0,8,16,1,2\n");
    hgeFont missing(Path("long.fnt").c_str());
    EXPECT_EQ(missing.GetGlyphCount(), 0u) << "a sheet that does not load ends the reading";
}

TEST_F(FontTest, FontOnAGivenTexture) {
    HTEXTURE tex = hge_->Texture_Load(Path("sheet.png").c_str());
    ASSERT_NE(tex, 0u);
    // The Bitmap line is passed over, since the sheet is already given. The two A lines differ in
    // width, 5 and 11, to show which one counts; in a font file it would be the first, as C shows
    // above.
    auto font = std::make_unique<hgeFont>(tex,
                                          "[HGEFONT]\nBitmap=elsewhere.png\nChar=\"A\",20,0,5,16,0,0\n"
                                          "Char=\"A\",0,0,8,16,1,2\n");
    EXPECT_EQ(font->GetName(), "SystemFont");
    EXPECT_EQ(font->GetStringWidth("A"), 11.0f) << "on the given texture a later definition wins";
    ASSERT_NE(font->GetSprite('A'), nullptr);
    EXPECT_EQ(font->GetSprite('A')->GetTexture(), tex);
    font.reset();
    // The handle is dead once the font is gone, so the caller must not free it or go on using it.
    EXPECT_EQ(hge_->Texture_GetWidth(tex), 0) << "the font frees its texture";
}

TEST_F(FontTest, TheBuiltInSystemFont) {
    HTEXTURE tex =
        hge_->Texture_Load(reinterpret_cast<const char*>(Tessel::kSystemFontPng), DWORD(Tessel::kSystemFontPngSize));
    ASSERT_NE(tex, 0u);
    hgeFont font(tex, Tessel::kSystemFontDescription);
    // 224 is the number of codes from the blank, 0x20, up to 0xFF; the loop below looks at both
    // ends of that range and two codes between.
    EXPECT_EQ(font.GetGlyphCount(), 224u);
    EXPECT_EQ(font.GetHeight(), 32.0f);
    for (int code : {int(' '), int('"'), 0x7F, 0xFF}) EXPECT_NE(font.GetSprite(code), nullptr) << code;
    Draw([&] { font.Render(100, 100, HGETEXT_LEFT, "Hi"); });
    Box box = LitBox();
    EXPECT_FALSE(box.empty);
    // Allows the H to begin up to two pixels left of the pen.
    EXPECT_GE(box.x1, 98);
    EXPECT_GE(box.y1, 100);
    EXPECT_LE(box.y2, 132);
}

TEST_F(FontTest, SettingsReachEveryGlyph) {
    auto font = Text();
    font->SetColor(0x80112233);
    font->SetZ(0.25f);
    font->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    // Looks at the sprites rather than the font's own getters, and at all four corners, because a
    // setter that only stored its value in the font would leave the glyphs unchanged.
    for (int code : {int('A'), int('B'), int('?'), 0xE9}) {
        hgeSprite* spr = font->GetSprite(code);
        ASSERT_NE(spr, nullptr);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(spr->GetColor(v), 0x80112233u);
            EXPECT_EQ(spr->GetZ(v), 0.25f);
        }
        EXPECT_EQ(spr->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND);
    }
}

TEST_F(FontTest, FontBlocksOfTheResourceScriptLoadThroughTheFont) {
    // The loader is installed before the script is used, so that the Font block is read by this
    // font class.
    hgeFont::InstallResourceLoader();
    UseResources("Font Main\n{\n filename=" + Path("font.fnt") +
                 "\n tracking=1\n spacing=1.5\n scale=2\n color=FF00FF00\n}\n");
    hgeFont* font = engine_->GetResourceManager()->GetFont("Main");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetHeight(), 16.0f);
    EXPECT_EQ(font->GetTracking(), 1.0f);
    EXPECT_EQ(font->GetSpacing(), 1.5f);
    EXPECT_EQ(font->GetScale(), 2.0f);
    EXPECT_EQ(font->GetColor(), 0xFF00FF00u);
    // Tracking is scaled along with the glyph: (11 + 1) x 2.
    EXPECT_EQ(font->GetStringWidth("A"), 24.0f);
}

// ---------------------------------------------------------------- box forms

TEST_F(FontTest, WordWrapLineCounts) {
    auto font = Text();
    struct Row {
        const char* text;
        float w;
        int lines;
    } rows[] = {
        {"AAA BBB", 40, 2},                    // 33 fits, 55 does not: the blank becomes a line feed
        {"AAA BBB", 100, 1}, {"AAAA", 10, 1},  // one word wider than the box stays on one line
        {"AAAA B", 40, 3},                     // a line feed written after a first word counts twice
        {"A B C", 1, 5},     {"A\nB", 100, 2}, {"A\n\nB", 100, 3}, {"", 10, 1},
    };
    // "A B C" in a box 1 wide gives 5 because both blanks become line feeds and each counts twice:
    // 1 + 2 + 2. Line feeds already in the text count once, so "A\n\nB" gives 3.
    for (const Row& r : rows) EXPECT_EQ(font->GetLineCount(r.w, "%s", r.text), r.lines) << r.text << " in " << r.w;
    EXPECT_EQ(font->GetLineCount(100, "%s %d", "A", 5), 1);
}

TEST_F(FontTest, BoxFormPlacesTheWrappedTextByBothAlignments) {
    auto font = Text();
    // Two lines, 32 high, at the bottom of a 40 x 100 box centred on x = 120.
    Draw([&] { font->printfb(100, 100, 40, 100, HGETEXT_CENTER | HGETEXT_BOTTOM, "%s", "AAA BBB"); });
    EXPECT_EQ(LitBox(0, 0, 1024, 184), MakeBox(105, 168, 135, 184));    // 120 - 16, pre 1
    EXPECT_EQ(LitBox(0, 184, 1024, 768), MakeBox(111, 184, 129, 200));  // 120 - 9
    Draw([&] { font->printfb(100, 100, 40, 100, HGETEXT_LEFT | HGETEXT_MIDDLE, "%s", "AAA BBB"); });
    // The left edge is B's, which has no pre and starts at 100, while A would start at 101. The
    // right edge is the third A's: 100 + 22 + 1 + 8 = 131.
    EXPECT_EQ(LitBox(), MakeBox(100, 134, 131, 166));  // 100 + (100 - 32) / 2
    Draw([&] { font->printfb(100, 100, 10, 100, HGETEXT_LEFT, "%s", "AAAA"); });
    EXPECT_EQ(LitBox(), MakeBox(101, 100, 142, 116)) << "a word wider than the box, on one line";
}

TEST_F(FontTest, BoxFormFormatsNarrowThenConverts) {
    auto font = Text();
    // The arguments are UTF-8 bytes, joined first and decoded afterwards. Taken byte by byte, C3
    // and A9 would be two missing glyphs and draw white question marks; decoded, two red letters
    // of 7 fill 100 to 114.
    Draw([&] { font->printfb(100, 100, 200, 50, HGETEXT_LEFT, "%s%s", "\xC3\xA9", "\xC3\xA9"); });
    EXPECT_EQ(LitBox(0, 0, 1024, 768, IsRed), MakeBox(100, 100, 114, 116));
}

TEST_F(FontTest, BoxFormKeepsAtMost4095CodeUnits) {
    auto font = Text();
    std::string text;
    // The text would be 6000 units long. The 2047 line feeds that fit make 2048 lines.
    for (int i = 0; i < 3000; ++i) text += "\xC3\xA9\n";  // two code units each
    // 4095 units: 2047 pairs and one more letter.
    EXPECT_EQ(font->GetLineCount(1000, "%s", text.c_str()), 2048);
    std::string astral;
    for (int i = 0; i < 3000; ++i) astral += "\xF0\x9F\x98\x80";  // a surrogate pair each
    // An odd limit falls inside a surrogate pair, leaving 2047 pairs and a lone first half, which
    // must not make the measuring throw.
    EXPECT_NO_THROW(font->GetLineCount(1000, "%s", astral.c_str()));
}

// ---------------------------------------------------------------- colour tags

TEST_F(FontTest, ColourCodesColourTheFollowingGlyphs) {
    CFormat_hgeFont font(Path("font.fnt").c_str());
    Draw([&] { font.Render(100, 200, HGETEXT_LEFT, "^1AB^0A"); });
    EXPECT_TRUE(IsRed(At(105, 208)));    // A at 101..109
    EXPECT_TRUE(IsRed(At(114, 208)));    // B at 111..117
    EXPECT_TRUE(IsWhite(At(122, 208)));  // A at 118..126 in the font colour
    EXPECT_EQ(LitBox(), MakeBox(101, 200, 126, 216)) << "the codes themselves draw nothing";

    // The same colour written in decimal and in hex: 255, 128, 0 and ff, 80, 0 both give FFFF8000.
    // The second A covers 112 to 120, so x = 116 is inside it.
    Draw([&] { font.Render(100, 200, HGETEXT_LEFT, "^[color:RGB:255, 128, 0]A^[color:RGB:ff, 80, 0]A"); });
    EXPECT_EQ(At(105, 208), 0xFFFF8000u);
    EXPECT_EQ(At(116, 208), 0xFFFF8000u);

    // The codes keep the current alpha.
    font.SetColor(0x80FFFFFF);
    Draw([&] { font.Render(100, 200, HGETEXT_LEFT, "^1A"); });
    // Red 255 at alpha 0x80 over black comes out at about 128, with 1 allowed for rounding; a code
    // that reset the alpha would give 255.
    EXPECT_NEAR(int(GETR(At(105, 208))), 128, 1);
    EXPECT_EQ(GETG(At(105, 208)), 0u);
}

TEST_F(FontTest, UnknownCodesAndCodesAtTheEnd) {
    CFormat_hgeFont font(Path("font.fnt").c_str());
    // "^x" drops the "^" only; "^[" of no tag draws the "^" (as "?") and the "[" (as "?").
    Draw([&] { font.Render(100, 100, HGETEXT_LEFT, "^AB^"); });
    EXPECT_EQ(LitBox(), MakeBox(101, 100, 117, 116));
    Draw([&] { font.Render(100, 100, HGETEXT_LEFT, "^[x"); });
    // Each "?" is 4 wide with post 1, so they start at 100, 105 and 110 and the last ends at 114.
    EXPECT_EQ(LitBox(), MakeBox(100, 100, 114, 110));  // "?" "?" "?"
}

TEST_F(FontTest, StripTags) {
    CFormat_hgeFont font(Path("font.fnt").c_str());
    // Stripping differs from drawing: a digit after "^" stays in the result, though drawing
    // consumes it as a colour. A colour tag without its closing bracket takes the rest of the text
    // with it, and an unknown tag is kept whole.
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"^1word^0x", "1word0x"},
        {"a^[color:RGB:1, 2, 3]b", "ab"},
        {"a^[color:RGB:ff, 0, 0]b", "ab"},
        {"a^[color:RGB:1, 2, 3", "a"},
        {"a^[nope]b", "a^[nope]b"},
        {"^xy", "xy"},
        {"end^", "end"},
        {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(font.StripTags(r.in), r.out) << r.in;
}

// Only line feeds count, with no wrapping involved; an empty text is one line, and a feed at the
// very end opens another.
TEST(CountLines, IsOnePlusTheLineFeeds) {
    EXPECT_EQ(CountLines(""), 1);
    EXPECT_EQ(CountLines("no feed"), 1);
    EXPECT_EQ(CountLines("a\nb"), 2);
    EXPECT_EQ(CountLines("\n\n"), 3);
}

}  // namespace
