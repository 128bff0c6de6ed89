// The text entity's measurements and pages as scripts read them: heights and widths
// under the font's, the entity's and the text's own scales, tracking and spacing;
// ExplodeText's pages of sentences and words, none longer than one page; and the shared
// font left as it was after every measurement and draw.
#include <gtest/gtest.h>

#include <sstream>

#include "Tessel/AppKit/Entities/TextEntity.h"
#include "text_font_fixture.h"

using namespace qftext;

namespace {

class TextLayout : public ::testing::Test {
protected:
    TempDir dir;
};

// Letters 10 wide, the blank 6, lines 16 high: at width 100 a line holds two words of
// four letters ("Aaaa Bbbb" is 86, a third word makes 132); at height 32 a page holds
// two lines (a page takes lines until those on it reach the height).
struct PageCase {
    const char* what;
    const char* text;
    float w, h;
    const char* pages;  // each in brackets
};

const PageCase kPageCases[] = {
    {"two short sentences share a page", "Aaaa bbbb. Cccc.", 100, 32, "[Aaaa bbbb. Cccc.]"},
    {"a long sentence is cut by words", "Aaaa Bbbb Cccc Dddd Eeee Ffff.", 100, 32,
     "[Aaaa Bbbb Cccc Dddd] [Eeee Ffff.]"},
    {"the rest of a sentence of three pages is not sent out as one page",
     "Aaaa Bbbb Cccc Dddd Eeee Ffff Gggg Hhhh Iiii Jjjj. Kkkk.", 100, 32,
     "[Aaaa Bbbb Cccc Dddd] [Eeee Ffff Gggg Hhhh] [Iiii Jjjj.] [Kkkk.]"},
    {"a page of sentences goes out as it stands when the next does not fit", "Aaaa bbbb. Cccc Dddd Eeee Ffff.", 100, 32,
     "[Aaaa bbbb.] [Cccc Dddd Eeee Ffff.]"},
    {"sentence ends of every kind; a page keeps the blank after the previous one", "Wait... Go! Why? Yes", 100, 16,
     "[Wait...] [ Go! Why?] [Yes]"},
    {"the last line may reach past the height", "Aaaa Bbbb Cccc Dddd Eeee Ffff Gggg.", 100, 40,
     "[Aaaa Bbbb Cccc Dddd Eeee Ffff] [Gggg.]"},
    {"a word wider than the box has a line of its own", "Aa Bbbbbbbbbbbb Cc.", 100, 32, "[Aa Bbbbbbbbbbbb] [Cc.]"},
    {"a box narrower than a word, one line a page", "Aaaa Bbbb Cccc.", 5, 16, "[Aaaa] [Bbbb] [Cccc.]"},
    {"a box narrower than a word, two lines a page", "Aaaa Bbbb Cccc.", 5, 32, "[Aaaa Bbbb] [Cccc.]"},
    {"a height of 0 fits one line a page, never an empty page", "Aaaa Bbbb. Cccc.", 5, 0, "[Aaaa] [Bbbb.] [Cccc.]"},
    {"empty text", "", 100, 32, ""},
    {"white space only", "  \t \n ", 100, 32, ""},
};

std::string LuaQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

std::string Bracketed(const std::vector<std::string>& pages) {
    std::string out;
    for (const std::string& p : pages) out += (out.empty() ? "[" : " [") + p + "]";
    return out;
}

// Through the script: each case's pages; then in the program, every page of every case
// laid out again is one page.
TEST_F(TextLayout, ExplodeTextPages) {
    std::string script = R"LUA(
pager = CTextEntity("pager")
pager:SetFont("font.fnt")
function Pages(text, w, h)
  local pages = pager:ExplodeText(text, w, h)
  local out = {}
  for i = 0, pages:size() - 1 do out[#out + 1] = "[" .. pages:get(i) .. "]" end
  Emit(table.concat(out, " "))
end
)LUA";
    for (const PageCase& c : kPageCases)
        script += "Pages(" + LuaQuoted(c.text) + ", " + std::to_string(c.w) + ", " + std::to_string(c.h) + ")\n";
    ScriptApp app = TextApp(dir, script, 1);
    app.afterFrame = [](qfapp::TestApp&, int) {
        Tessel::CTextEntity pager("check");
        pager.SetFont("font.fnt");
        for (const PageCase& c : kPageCases)
            for (const std::string& page : pager.ExplodeText(c.text, c.w, c.h)) {
                const size_t n = pager.PaginateWords(page, c.w, c.h).size();
                if (n != 1) qfscript::Emit("too long: [" + page + "] is " + std::to_string(n) + " pages");
            }
        qfscript::Emit("checked");
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> want;
    for (const PageCase& c : kPageCases) want.push_back(c.pages);
    want.push_back("checked");
    EXPECT_EQ(run.lines, want);
    for (size_t i = 0; i < std::size(kPageCases) && i < run.lines.size(); ++i)
        EXPECT_EQ(run.lines[i], kPageCases[i].pages) << kPageCases[i].what;
}

// Words laid out into pages: blanks in any number separate words, an empty text is one
// empty page, and the text scale and the font's own spacing size the lines.
TEST_F(TextLayout, PaginateWords) {
    ScriptApp app = TextApp(dir, "", 1);
    app.afterFrame = [](qfapp::TestApp&, int) {
        Tessel::CTextEntity t("t");
        t.SetFont("font.fnt");
        std::ostringstream out;
        out << Bracketed(t.PaginateWords("", 100, 32)) << " | "
            << Bracketed(t.PaginateWords("  Aaaa   Bbbb  ", 100, 32)) << " | "
            << Bracketed(t.PaginateWords("Aaaa Bbbb Cccc Dddd Eeee", 100, 32));
        // Half the size: letters of 5 and lines of 8 give five letters a line at width
        // 40 (two at full size) and four lines a page (two at full size).
        t.SetScale(0.5f);
        out << " | " << Bracketed(t.PaginateWords("A B C D E F G H I J K L M N O P Q R S T U V W X Y", 40, 32));
        t.SetScale(1.0f);
        t.SetSpacing(2.0f);  // the entity's spacing is not the layout's
        out << " | " << Bracketed(t.PaginateWords("Aaaa Bbbb Cccc Dddd Eeee", 100, 32));
        t.GetFont().Get()->SetSpacing(2.0f);  // the font's is
        out << " | " << Bracketed(t.PaginateWords("Aaaa Bbbb Cccc Dddd Eeee", 100, 32));
        t.GetFont().Get()->SetSpacing(1.0f);
        qfscript::Emit(out.str());
        Tessel::CTextEntity none("none");
        qfscript::Emit("no font " + Bracketed(none.PaginateWords("Aaaa Bbbb Cccc", 100, 32)) + " " +
                       Bracketed(none.ExplodeText("Aaaa. Bbbb.", 100, 32)));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"[] | [Aaaa Bbbb] | [Aaaa Bbbb Cccc Dddd] [Eeee]"
                                                   " | [A B C D E F G H I J K L M N O P Q R S T] [U V W X Y]"
                                                   " | [Aaaa Bbbb Cccc Dddd] [Eeee] | [Aaaa Bbbb] [Cccc Dddd] [Eeee]",
                                                   "no font [Aaaa Bbbb Cccc] [Aaaa. Bbbb.]"}));
}

// Heights and widths under each scale. The font scale counts in the drawing scale but
// not in GetHeight; GetWidth of a string counts the screen scale twice and leaves out
// the entity's tracking; GetTextHeight wraps at the border width with the font's own
// settings. The shared font is as it was after the measurements and after a draw that
// changed its scale, colour, tracking, spacing and turn.
TEST_F(TextLayout, Measurements) {
    const std::string script = R"LUA(
function F(v) return string.format("%g", v) end
local parent = CreateAutoRegisterEntity()
local t = CTextEntity("m")
keep = t
t:AttachTo(parent)
t:SetFont("font.fnt")
t:SetText("Aa\nAaaa")
local out = {}
function Put(name, v) out[#out + 1] = name .. " " .. F(v) end
Put("height", t:GetHeight()) Put("width", t:GetWidth()) Put("of string", t:GetWidth("Aaaa Aa\nA"))
Put("spacing", t:GetSpacing())
t:SetTracking(2)
Put("tracked", t:GetWidth()) Put("string untracked", t:GetWidth("Aaaa"))
t:SetScale(0.5)
Put("half", t:GetWidth()) Put("half string", t:GetWidth("Aaaa")) Put("half height", t:GetHeight())
parent:SetScale(2)
Put("scaled height", t:GetHeight()) Put("scaled", t:GetWidth()) Put("scaled string", t:GetWidth("Aaaa"))
parent:SetScaleX(3)
Put("larger of x and y", t:GetHeight())
parent:SetScale(1) t:SetScale(1)
t:SetText("Aaaa Aaaa Aaaa")
t:SetBorderSize(100, 50)
Put("box width", t:GetWidth()) Put("text height", t:GetTextHeight())
t:SetSpacing(1.25)
Put("spaced", t:GetTextHeight()) Put("spacing set", t:GetSpacing())
parent:SetScaleX(1.5)
Put("wider", t:GetTextHeight()) Put("box width as stored", t:GetWidth())
t:SetBorderSize(-1, 50)
Put("no box", t:GetWidth())  -- (12 x 10 + 2 x 6 + 14 x 2 of tracking) x 1.5
Emit(table.concat(out, ", "))
local big = CTextEntity("big")
keep2 = big
big:SetFont("big.fnt") big:SetText("Aaaa Aaaa Aaaa") big:SetBorderSize(100, 50)
Emit("font scale: height " .. F(big:GetHeight()) .. ", string " .. F(big:GetWidth("A")) ..
     ", text height " .. F(big:GetTextHeight()))
local drawn = CreateTextEntityWOLocalization("green.fnt", "Aa Aa")
drawn:SetXY(300, 300) drawn:SetAngle(0.5) drawn:SetOpacity(0.5) drawn:SetTracking(3) drawn:SetSpacing(2)
drawn:SetScale(1.5) drawn:SetBorderSize(30, 40)
)LUA";
    ScriptApp app = TextApp(dir, script, 3);
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame != 3) return;  // after frame 2's draw
        for (const char* name : {"font.fnt", "green.fnt"}) {
            const hgeFont* f = Tessel::CResourceManager::GetInstance().GetFont(name).Get();
            char text[160];
            std::snprintf(text, sizeof text, "%s scale %g colour %08X blend %d tracking %g spacing %g turn %g", name,
                          f->GetScale(), unsigned(f->GetColor()), f->GetBlendMode(), f->GetTracking(), f->GetSpacing(),
                          f->GetRotation());
            qfscript::Emit(text);
        }
    };
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.lines,
        (std::vector<std::string>{
            "height 16, width 40, of string 66, spacing 1, tracked 48, string untracked 40, half 24, "
            "half string 20, half height 16, scaled height 32, scaled 48, scaled string 80, larger of x and y 48, "
            "box width 100, text height 32, spaced 40, spacing set 1.25, wider 30, box width as stored 100, "
            "no box 240",
            "font scale: height 16, string 20, text height 96",
            "font.fnt scale 1 colour FFFFFFFF blend 2 tracking 0 spacing 1 turn 0",
            "green.fnt scale 1 colour FF00FF00 blend 2 tracking 0 spacing 1 turn 0",
        }));
    EXPECT_GT(LitPixels(run, 2, 250, 250, 100, 100), 100);  // the draw did happen
}

}  // namespace
