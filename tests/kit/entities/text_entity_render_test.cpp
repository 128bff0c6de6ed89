// "CTextEntity" as scripts draw it, read back from the real renderer: alignment with
// and without a border box, the box's wrapping, the auto-fit, colours, opacity, "%"
// drawn as it stands, clipping, highlight under the mouse and rotation.
#include <gtest/gtest.h>

#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/Localization.h"
#include "picture.h"
#include "text_font_fixture.h"

using namespace qftext;

namespace {

class TextRender : public ::testing::Test {
protected:
    TempDir dir;
};

struct Probe {
    const char* what;
    int x, y;
    uint32_t colour;
};

void ExpectProbes(const ScriptRun& run, int frame, const std::vector<Probe>& probes) {
    for (const Probe& p : probes)
        EXPECT_TRUE(qfsupport::Near(run.Pixel(frame, p.x, p.y), p.colour)) << p.what << " at " << p.x << "," << p.y;
}

// Without a box the text's top is half a line above the position (half a block of
// lines with the middle bit), each line aligned on its own; with a box the text wraps
// at blanks inside it, the box's top half a line above the position.
TEST_F(TextRender, AlignmentWithAndWithoutABox) {
    const std::string script = R"LUA(
function Text(text, x, y, align)
  local t = CreateTextEntityWOLocalization("font.fnt", text)
  t:SetXY(x, y)
  if align then t:SetTextAlignment(align) end
  return t
end
Text("AB", 100, 100, 0)
Text("AB", 300, 100)          -- centre is the default
Text("AB", 500, 100, 1)
Text("A\nB\nC", 700, 100, 10)  -- centre, middle
Text("A\nB\nC", 850, 100, 2)
Text("A%sB", 100, 200, 0)
Text("100%", 300, 200, 0)
Text("", 500, 200, 0)
Text("Aaaa Aaaa Aaaa", 300, 300, 0):SetBorderSize(100, 40)
Text("Aaaa Aaaa Aaaa", 600, 300, 2):SetBorderSize(100, 40)
Text("Aaaa Aaaa Aaaa", 800, 300, 4):SetBorderSize(100, 40)
Text("Aaaa Aaaa Aaaa", 100, 400, 2):SetBorderSize(-1, 40)   -- no box: one line, centred
)LUA";
    ScriptApp app = TextApp(dir, script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.lines.empty()) << run.lines.front();
    ExpectProbes(run, 2,
                 {
                     {"left: A", 100, 92, kWhite},
                     {"left: A", 107, 107, kWhite},
                     {"left: gap", 108, 100, kBlack},
                     {"left: B", 110, 100, kWhite},
                     {"left: above", 100, 91, kBlack},
                     {"left: below", 100, 108, kBlack},
                     {"left: nothing before", 99, 100, kBlack},
                     {"centre: A", 290, 100, kWhite},
                     {"centre: before", 289, 100, kBlack},
                     {"centre: B", 307, 100, kWhite},
                     {"centre: after", 308, 100, kBlack},
                     {"right: A", 480, 100, kWhite},
                     {"right: B ends", 497, 100, kWhite},
                     {"right: after", 498, 100, kBlack},
                     {"middle: first line", 695, 76, kWhite},
                     {"middle: above", 695, 75, kBlack},
                     {"middle: last line", 702, 123, kWhite},
                     {"middle: below", 702, 124, kBlack},
                     {"top: first line", 845, 92, kWhite},
                     {"top: above", 845, 91, kBlack},
                     {"top: last line", 845, 139, kWhite},
                     {"percent: A", 100, 200, kWhite},
                     {"percent: the red %", 110, 200, kRed},
                     {"percent: s", 120, 200, kWhite},
                     {"percent: B", 130, 200, kWhite},
                     {"percent: end", 140, 200, kBlack},
                     {"trailing percent", 337, 200, kRed},
                     {"empty text", 500, 200, kBlack},
                     {"box left: line 1", 300, 292, kWhite},
                     {"box left: line 1 word 2", 346, 292, kWhite},
                     {"box left: line 2", 337, 323, kWhite},
                     {"box left: line 2 has one word", 346, 310, kBlack},
                     {"box left: no third line", 300, 324, kBlack},
                     {"box centre: line 1", 557, 292, kWhite},
                     {"box centre: before line 1", 556, 292, kBlack},
                     {"box centre: line 2", 580, 310, kWhite},
                     {"box centre: before line 2", 579, 310, kBlack},
                     {"box bottom: line 1 moved down", 800, 300, kWhite},
                     {"box bottom: above", 800, 299, kBlack},
                     {"box bottom: line 2", 800, 331, kWhite},
                     {"half a box: one line", 100 - 66 + 1, 400, kWhite},
                     {"half a box: still one line", 100 + 60, 400, kWhite},
                 });
}

// The auto-fit lowers the text scale until the wrapped text is lower than the box: here
// 0.74 puts the three words on one line. A text that does not fit at 0.62 lower ends
// there, and a second fit goes on from there; a shorter text keeps the lowered scale;
// a box side of 0 or less, or an empty text, disables the fit.
TEST_F(TextRender, AutoFitShrinksTheTextIntoItsBox) {
    const std::string script = R"LUA(
function Fitted(x, y, text, w, h)
  local t = CreateTextEntityWOLocalization("font.fnt", text)
  t:SetXY(x, y) t:SetTextAlignment(0)
  t:SetAutoScale(true)
  t:SetBorderSize(w, h)
  return t
end
function Scale(t) return string.format("%.3f", t:GetWidth("A") / 10) end
local fit = Fitted(100, 450, "Aaaa Aaaa Aaaa", 100, 20)
local plain = CreateTextEntityWOLocalization("font.fnt", "Aaaa Aaaa Aaaa")
plain:SetXY(500, 450) plain:SetTextAlignment(0) plain:SetBorderSize(100, 20)
Emit("fit " .. Scale(fit) .. ", plain " .. Scale(plain))
local never = Fitted(100, 600, "Aaaa", 100, 1)
Emit("never " .. Scale(never))
local short = Fitted(100, 700, "Aaaa Aaaa Aaaa", 100, 20)
short:SetText("Aaaa")
Emit("shorter text " .. Scale(short))
never:SetText("Aaaa")  -- fitted again, from where it was
Emit("again " .. Scale(never))
never:SetScale(0.5)
Emit("set " .. Scale(never) .. ", entity scale " .. never:GetScale())
local flat = Fitted(500, 600, "Aaaa Aaaa Aaaa", 100, 0)
local narrow = Fitted(700, 600, "Aaaa Aaaa Aaaa", -5, 20)
local empty = Fitted(900, 600, "", 10, 1)
Emit("disabled " .. Scale(flat) .. " " .. Scale(narrow) .. " " .. Scale(empty))
)LUA";
    ScriptApp app = TextApp(dir, script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"fit 0.740, plain 1.000", "never 0.380", "shorter text 0.740", "again 0.060",
                                        "set 0.500, entity scale 1", "disabled 1.000 1.000 1.000"}));
    // Fitted: one line 11.84 high from 444; the third word starts at 2 x 46 x 0.74.
    ExpectProbes(run, 2,
                 {
                     {"fitted: first glyph", 100, 444, kWhite},
                     {"fitted: glyph bottom", 100, 455, kWhite},
                     {"fitted: below the line", 100, 457, kBlack},
                     {"fitted: glyph is 5.92 wide", 106, 450, kBlack},
                     {"fitted: third word", 170, 450, kWhite},
                     {"fitted: no second line", 100, 464, kBlack},
                     {"plain: line 1", 500, 442, kWhite},
                     {"plain: second line", 500, 465, kWhite},
                     {"plain: no third word on line 1", 595, 450, kBlack},
                 });
}

// The factory's entity draws in white, the initial current colour, whatever its font's
// colour; SetFont gives every colour the font's. Colours take the opacity in their
// alpha; a missing text key shows the table's marker; a missing font draws nothing; a
// script-made entity is in no list and is not drawn.
TEST_F(TextRender, ColoursOpacityFontsAndKeys) {
    const std::string script = R"LUA(
local made = CreateTextEntity("green.fnt", "greeting")
made:SetXY(100, 100) made:SetTextAlignment(0)
Emit("text " .. made:GetText())
local refont = CreateTextEntityWOLocalization("font.fnt", "A")
refont:SetXY(200, 100) refont:SetTextAlignment(0) refont:SetFont("green.fnt")
local faded = CreateTextEntityWOLocalization("font.fnt", "A")
faded:SetXY(300, 100) faded:SetTextAlignment(0) faded:SetOpacity(0.5)
local half = CreateAutoRegisterEntity() half:SetOpacity(0.5)
local tinted = CreateTextEntityWOLocalization("font.fnt", "A")
tinted:AttachTo(half) tinted:SetXY(400, 100) tinted:SetTextAlignment(0) tinted:SetColor("0x80FF0000")
local decimal = CreateTextEntityWOLocalization("font.fnt", "A")
decimal:SetXY(500, 100) decimal:SetTextAlignment(0) decimal:SetColor("4278190335")  -- 0xFF0000FF
local missing = CreateTextEntity("font.fnt", "no_such_key")
Emit("missing " .. missing:GetText())
local nofont = CreateTextEntityWOLocalization("none.fnt", "A")
nofont:SetXY(600, 100)
Emit("no font " .. nofont:GetWidth() .. " " .. nofont:GetHeight() .. " " .. nofont:GetWidth("A"))
local gone = CreateTextEntityWOLocalization("font.fnt", "A")
gone:SetXY(700, 100) gone:SetTextAlignment(0) gone:SetFont("none.fnt")
free = CTextEntity("free")
free:SetFont("font.fnt") free:SetText("A") free:SetXY(800, 100) free:SetTextAlignment(0)
Emit("free " .. free:GetName() .. " " .. free:GetWidth())
local hidden = CreateTextEntityWOLocalization("font.fnt", "A")
hidden:SetXY(900, 100) hidden:SetTextAlignment(0) hidden:SetVisible(false)
)LUA";
    ScriptApp app = TextApp(dir, script, 2);
    const auto setup = app.setup;
    app.setup = [setup](qfapp::TestApp& a) {
        setup(a);
        CLocalization::Instance().SetString("greeting", "Ab");
    };
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"text Ab", "missing $ NO STRING $no_such_key", "no font 0 0 0",
                                                   "free free 10"}));
    ExpectProbes(run, 2,
                 {
                     {"factory: white, not the font's green", 100, 100, kWhite},
                     {"SetFont: the font's green", 200, 100, kGreen},
                     {"opacity 0.5: alpha 127", 300, 100, 0xFF7F7F7Fu},
                     {"alpha 128 at opacity 0.5: 64", 400, 100, 0xFF400000u},
                     {"decimal colour", 500, 100, 0xFF0000FFu},
                     {"no font", 600, 100, kBlack},
                     {"font gone", 700, 100, kBlack},
                     {"script-made", 800, 100, kBlack},
                     {"hidden", 900, 100, kBlack},
                 });
}

// Clipping is relative to the parent's screen position and ends with the entity.
TEST_F(TextRender, ClippingRelativeToTheParent) {
    const std::string script = R"LUA(
local parent = CreateAutoRegisterEntity() parent:SetXY(600, 600)
local clipped = CreateTextEntityWOLocalization("font.fnt", "AAAA")
clipped:AttachTo(parent) clipped:SetXY(50, 0) clipped:SetTextAlignment(0)
clipped:EnableClipping(50, -8, 15, 100)
local root = CreateTextEntityWOLocalization("font.fnt", "AAAA")
root:SetXY(100, 600) root:SetTextAlignment(0) root:EnableClipping(100, 592, 5, 16)
local after = CreateTextEntityWOLocalization("font.fnt", "AAAA")
after:SetXY(800, 600) after:SetTextAlignment(0) after:SetZ(1)
local off = CreateTextEntityWOLocalization("font.fnt", "AAAA")
off:SetXY(800, 700) off:SetTextAlignment(0) off:EnableClipping(0, 0, 5, 5) off:ResetClippingRect()
)LUA";
    ScriptApp app = TextApp(dir, script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectProbes(run, 2,
                 {
                     {"clipped: first glyph", 650, 600, kWhite},
                     {"clipped: second glyph inside", 664, 600, kWhite},
                     {"clipped: second glyph outside", 665, 600, kBlack},
                     {"clipped: fourth glyph", 680, 600, kBlack},
                     {"root: inside", 104, 600, kWhite},
                     {"root: outside", 105, 600, kBlack},
                     {"drawn later: not clipped", 835, 600, kWhite},
                     {"clipping reset", 835, 700, kWhite},
                 });
}

// Under the mouse the text takes the highlight colour, and the normal one again when
// the mouse leaves; while an ancestor is paused the colour stays, even when the entity
// is told that the mouse left.
TEST_F(TextRender, HighlightUnderTheMouse) {
    const std::string script = R"LUA(
holder = CreateAutoRegisterEntity()
local t = CreateTextEntityWOLocalization("font.fnt", "Ab")
t:SetName("hover") t:AttachTo(holder) t:SetXY(200, 200)
t:SetRect(190, 192, 20, 16)
t:SetHighlightColor("0xFFFF0000")
local other = CreateTextEntityWOLocalization("font.fnt", "Ab")
other:SetXY(400, 200) other:SetRect(390, 192, 20, 16)  -- no highlight colour: stays white
At(5, function() holder:Stop() end)
At(6, function() holder:Go() end)
)LUA";
    ScriptApp app = TextApp(dir, script, 7);
    app.input = "3 move 200 200\n4 move 500 500\n5 move 200 200\n6 move 500 500\n7 move 400 200\n";
    app.shots = {2, 3, 4, 5, 6, 7};
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame != 5) return;
        Tessel::CTextEntity* t = nullptr;
        for (QuorFramework::CEntity* e : qfscript::Manager()->GetEntities())
            if (e->GetName() == "hover") t = dynamic_cast<Tessel::CTextEntity*>(e);
        if (t) t->OnMouseOver(false);
        qfscript::Emit(t ? "told" : "not found");
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"told"}));
    const uint32_t want[] = {kWhite, kRed, kWhite, kRed, kRed, kWhite};
    for (int frame = 2; frame <= 7; ++frame)
        EXPECT_EQ(run.Pixel(frame, 200, 200), want[frame - 2]) << "frame " << frame;
    EXPECT_EQ(run.Pixel(7, 400, 200), kWhite);
}

// Turned by the accumulated angle about its position, the text covers what a sprite
// of its glyph, turned by the same angle about the same point, covers; entities drawn
// after it are not turned.
TEST_F(TextRender, RotationMatchesASprite) {
    const std::string script = R"LUA(
function Pair(y, angle, parentAngle)
  local parent = CreateAutoRegisterEntity() parent:SetXY(200, y) parent:SetAngle(parentAngle)
  local t = CreateTextEntityWOLocalization("font.fnt", "AA")
  t:AttachTo(parent) t:SetAngle(angle - parentAngle) t:SetTextAlignment(0)
  for i = 0, 1 do
    local s = CreateSpriteEntity() s:SetSprite("block.png") s:SetHotSpot(-10 * i, 8)
    s:SetXY(600, y) s:SetAngle(angle)
  end
end
Pair(150, 0.6, 0)
Pair(400, -1.2, 0)
Pair(650, 2.5, 1.0)  -- the angle accumulates
)LUA";
    ScriptApp app = TextApp(dir, script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int y : {150, 400, 650}) {
        int lit = 0, differ = 0;
        for (int dy = -30; dy <= 30; ++dy)
            for (int dx = -30; dx <= 30; ++dx) {
                const bool text = run.Pixel(2, 200 + dx, y + dy) != kBlack;
                const bool sprite = run.Pixel(2, 600 + dx, y + dy) != kBlack;
                lit += text;
                differ += text != sprite;
            }
        EXPECT_GT(lit, 200) << "y " << y;
        EXPECT_LT(differ, lit / 20) << "y " << y << ": " << differ << " of " << lit << " pixels differ";
    }
}

}  // namespace
