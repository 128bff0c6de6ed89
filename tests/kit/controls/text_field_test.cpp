// "Text", the text field, as a player types into it: which characters each class lets
// through and how they are stored, the maximum length, Backspace, Enter, the caret's
// blinking and where the text is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture.h"
#include "script_app.h"

using namespace qfscript;

namespace {

const uint32_t kBlack = 0xFF000000u;

// Each code typed in a frame of its own, from frame `first` on.
std::string Typed(const std::vector<int>& codes, int first) {
    std::string input;
    for (size_t i = 0; i < codes.size(); ++i)
        input += std::to_string(first + int(i)) + " char " + std::to_string(codes[i]) + "\n";
    return input;
}

// A text field of 300 x 40 centred on (x, y), drawn with the built-in font.
const char kPrelude[] = R"LUA(
function Field(x, y, editable)
  local t = CreateTextField() t:SetRect(0, 0, 300, 40) t:SetXY(x or 0, y or 0)
  t:SetEditable(editable ~= false) t:SetAttribute("Font name", "SystemFont")
  return t
end
)LUA";

ScriptApp App(const std::string& script, int frames, const std::string& input = "") {
    ScriptApp app;
    app.script = std::string(kPrelude) + script;
    app.frames = frames;
    app.input = input;
    return app;
}

// The lit columns of a picture region: first and last, -1 when nothing is lit.
struct Extent {
    int first = -1, last = -1;
};
Extent LitColumns(const ScriptRun& run, int frame, int x1, int y1, int x2, int y2) {
    Extent e;
    for (int x = x1; x < x2; ++x)
        for (int y = y1; y < y2; ++y)
            if (run.Pixel(frame, x, y) != kBlack) {
                if (e.first < 0) e.first = x;
                e.last = x;
                break;
            }
    return e;
}

class TextFieldRun : public ::testing::Test {
protected:
    TempDir dir;
};

// Every editable field takes each typed character through its own classes and limit;
// what is taken is stored as UTF-8 (the code read as Windows-1252, or as Windows-1251
// with the Cyrillic class on), and the limit counts characters, not bytes.
TEST_F(TextFieldRun, CharacterClassesAndMaximumLength) {
    const std::string script = R"LUA(
fields = {}
local function Add(name, setup) local t = Field() setup(t) fields[#fields + 1] = { name, t } end
Add("plain", function(t) end)
Add("no separators", function(t) t:SetAcceptsSeparatorCharacters(false) end)
Add("European", function(t) t:SetAcceptsEuropeanCharacters(true) end)
Add("Cyrillic", function(t) t:SetAcceptsCyrillicCharacters(true) end)
Add("both", function(t) t:SetAcceptsEuropeanCharacters(true) t:SetAcceptsCyrillicCharacters(true) end)
Add("not editable", function(t) t:SetEditable(false) end)
Add("max 3", function(t) t:SetMaxLength(3) end)
Add("max 0", function(t) t:SetMaxLength(0) end)
Add("Cyrillic max 8", function(t) t:SetAcceptsCyrillicCharacters(true) t:SetMaxLength(8) end)
local t = fields[1][2]
Emit("defaults " .. tostring(t:GetAcceptsSeparatorCharacters()) .. " " .. tostring(t:GetAcceptsEuropeanCharacters()) ..
     " " .. tostring(t:GetAcceptsCyrillicCharacters()) .. " " .. t:GetMaxLength() .. " " ..
     tostring(CreateTextField():IsEditable()))
At(15, function()
  for _, f in ipairs(fields) do Emit(f[1] .. ": " .. f[2]:GetText()) end
  -- SetText ignores classes and limits
  fields[8][2]:SetText("!?\t~") Emit("set: " .. fields[8][2]:GetText())
end)
)LUA";
    // a Z 5 blank ( . ! Tab, then 228 192 255 169 214.
    const std::vector<int> codes = {97, 90, 53, 32, 40, 46, 33, 9, 228, 192, 255, 169, 214};
    ScriptRun run = RunScript(dir, App(script, 15, Typed(codes, 2)));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "defaults true false false -1 false", "plain: aZ5 (.", "no separators: aZ5",
                             u8"European: aZ5 (.äÖ", u8"Cyrillic: aZ5 (.дАяЦ", u8"both: aZ5 (.дАяЦ",
                             "not editable: ", "max 3: aZ5", "max 0: ", u8"Cyrillic max 8: aZ5 (.дА", "set: !?\t~"}));
}

// Backspace takes the whole last character, however many bytes it has, and does nothing
// on an empty field; Escape does nothing. Enter runs the action, with or without text;
// a click runs nothing; the key equivalent runs it too. A field that is not editable
// does nothing with Enter.
TEST_F(TextFieldRun, BackspaceEnterAndClicks) {
    const std::string script = R"LUA(
local t = Field(500, 300) t:SetAcceptsCyrillicCharacters(true) t:SetKeyEquivalent(112)
local o = {}
function o:Enter() Emit(frame .. " action '" .. t:GetText() .. "'") end
t:SetAction("Enter", o)
local fixed = Field(500, 600, false) fixed:SetAction("Enter", { Enter = function() Emit("not editable fired") end })
function Show() Emit(frame .. " '" .. t:GetText() .. "' " .. #t:GetText() .. " bytes") end
At(1, function() t:SetText("xé€") Show() end)
for f = 2, 8 do At(f, Show) end
)LUA";
    const std::string input =
        "2 down 8\n3 up 8\n"      // € (3 bytes)
        "4 down 8\n5 up 8\n"      // é (2 bytes)
        "5 char 228\n"            // д
        "6 down 27\n7 up 27\n"    // Escape: nothing
        "7 down 8\n8 up 8\n"      // д
        "9 down 8\n10 up 8\n"     // x
        "11 down 8\n12 up 8\n"    // empty: nothing
        "13 down 13\n14 up 13\n"  // Enter on an empty field
        "14 char 97\n15 down 13\n16 up 13\n"
        "17 move 500 300\n18 down 1\n19 up 1\n"  // a click
        "20 down 112\n21 up 112\n";
    ScriptRun run = RunScript(dir, App(script, 21, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{u8"1 'xé€' 6 bytes", u8"2 'xé' 3 bytes", u8"3 'xé' 3 bytes", "4 'x' 1 bytes",
                                        u8"5 'xд' 3 bytes", u8"6 'xд' 3 bytes", "7 'x' 1 bytes", "8 'x' 1 bytes",
                                        "13 action ''", "15 action 'a'", "20 action 'a'"}));
}

// The caret shows for 0.6 s after every change of the text, then blinks: hidden 0.6 s,
// shown 0.6 s. It stands after the text (dt 0.25 s).
TEST_F(TextFieldRun, CaretTiming) {
    const std::string script = R"LUA(
local t = Field(500, 300)
)LUA";
    ScriptApp app = App(script, 11, "5 char 97\n");
    app.shots = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The text "a" alone ends where it ends in a frame without the caret.
    const int aEnd = LitColumns(run, 9, 350, 280, 650, 320).last;
    ASSERT_GT(aEnd, 500);
    std::string seen;
    for (int f = 2; f <= 11; ++f) {
        const Extent e = LitColumns(run, f, 350, 280, 650, 320);
        const bool caret = f < 5 ? e.last >= 0 : e.last > aEnd;
        seen += caret ? "S" : "-";
    }
    // timer 0.25 0.5 0.75 | typed: 0.01 0.26 0.51 0.76 1.01 1.26 1.51
    EXPECT_EQ(seen, "SS-SSS--SS");
}

// An editable text is centred by its width measured once with the scaled font, so it
// stands where the same text stands in a field that is not editable, at any screen
// scale. Without a "Font name" (or with one that is not a string) nothing is drawn;
// the wrong type is reported once, not every frame.
TEST_F(TextFieldRun, PlacementScaleAndFont) {
    const std::string script = R"LUA(
local big = CreateAutoRegisterEntity() big:SetScale(2)
local a = Field(0, 0) a:AttachTo(big) a:SetXY(150, 100) a:SetText("ABC")  -- on the screen at (300, 200)
local b = Field(0, 0, false) b:AttachTo(big) b:SetXY(150, 200) b:SetText("ABC")
local c = Field(750, 600) c:SetText("ABC")
local none = CreateTextField() none:SetRect(0, 0, 300, 40) none:SetXY(750, 680) none:SetText("ABC")
local wrong = CreateTextField() wrong:SetRect(0, 0, 300, 40) wrong:SetXY(750, 730) wrong:SetText("ABC")
wrong:SetAttribute("Font name", 5)
)LUA";
    ScriptApp app = App(script, 4);
    app.shots = {4};  // the caret is hidden from 0.6 s on
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Extent editable = LitColumns(run, 4, 0, 170, 1024, 230);
    const Extent plain = LitColumns(run, 4, 0, 370, 1024, 430);
    const Extent unscaled = LitColumns(run, 4, 500, 580, 1024, 620);
    ASSERT_GE(plain.first, 0);
    EXPECT_NEAR(editable.first, plain.first, 1);
    EXPECT_NEAR(editable.last, plain.last, 1);
    // twice as wide as at scale 1, centred on x = 300
    EXPECT_NEAR((editable.first + editable.last) / 2.0, 300.0, 3.0);
    EXPECT_NEAR(editable.last - editable.first, 2 * (unscaled.last - unscaled.first), 4);
    EXPECT_EQ(LitColumns(run, 4, 500, 650, 1024, 768).last, -1);
    size_t rows = 0;
    for (size_t at = run.html.find("bad_any_cast"); at != std::string::npos; at = run.html.find("bad_any_cast", at + 1))
        ++rows;
    EXPECT_EQ(rows, 1u);
}

}  // namespace
