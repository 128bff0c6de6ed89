// "Slider" and "CheckBox" as scripts and players meet them: drags with the mouse, the
// digit a value shows, what the pictures draw, and toggling with its action.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"
#include "png_files.h"
#include "script_app.h"

using namespace qfscript;

namespace {

const uint32_t kBlack = 0xFF000000u;
const uint32_t kGrey = 0xFF404040u;
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kBlue = 0xFF0000FFu;

// The colour of digit frame n: red 20 + 20 n on blue.
uint32_t DigitColour(int n) { return 0xFF0000FFu | (uint32_t(20 + 20 * n) << 16); }

class SliderRun : public ::testing::Test {
protected:
    void SetUp() override {
        qfapp::WritePng(dir / "back.png", 8, 8, kGrey);
        qfapp::WritePng(dir / "fill.png", 210, 20, kGreen);
        qfapp::WritePng(dir / "knob.png", 10, 20, kRed);
        qfapp::WritePng(dir / "on.png", 8, 8, kGreen);
        qfapp::WritePng(dir / "off.png", 8, 8, kBlue);
        // Ten 10 x 10 digits, five to a row.
        ASSERT_TRUE(qfsupport::WritePngFile(dir / "digits.png", 50, 20,
                                            [](int x, int y) { return DigitColour(y / 10 * 5 + x / 10); }));
    }
    ScriptApp App(const std::string& script, int frames, const std::string& input = "") {
        ScriptApp app;
        app.script = std::string(kPrelude) + script;
        app.frames = frames;
        app.input = input;
        return app;
    }
    // Actions report "<frame> <what the report function says>".
    static constexpr const char* kPrelude = R"LUA(
function Reporter(name, report)
  local o = {}
  function o:Fired() Emit(frame .. " " .. name .. " " .. report()) end
  return o
end
function F(v) return string.format("%.3f", v) end
-- A slider whose track runs from x = 100 to 300 (rect 95..305, knob 10) at height y.
function MakeSlider(name, y)
  local s = CreateSlider()
  s:SetRect(0, 0, 210, 20) s:SetXY(200, y) s:SetKnobSize(10)
  s:SetAction("Fired", Reporter(name, function()
    return F(s:GetValue()) .. " dragging " .. tostring(s:IsDragging()) end))
  return s
end
)LUA";
    TempDir dir;
};

// Continuous: the value follows the mouse and the action runs in every frame of the drag
// (moved or not) and once more on the release, which may come far outside. Otherwise the
// value stays while the knob and the digit follow the drag, and changes on the release.
TEST_F(SliderRun, DragsContinuousAndNot) {
    const std::string script = R"LUA(
local c = MakeSlider("C", 100)
local n = MakeSlider("N", 300) n:SetContinuous(false) n:SetKnobTexture("knob.png")
n:SetNumbersTexture("digits.png", 10, 10)
Emit("continuous " .. tostring(c:IsContinuous()) .. " " .. tostring(n:IsContinuous()) ..
     ", knob " .. c:GetKnobSize())
At(10, function() Emit("N value " .. F(n:GetValue()) .. " dragging " .. tostring(n:IsDragging())) end)
)LUA";
    const std::string input =
        // C: press at 150 (value 0.25), hold still, move to 250, far out, release there
        "1 move 150 100\n2 down 1\n4 move 250 100\n5 move 900 700\n6 up 1\n"
        // N: the same drag, released far right of the track
        "8 move 150 300\n9 down 1\n10 move 250 300\n11 move 900 300\n12 up 1\n"
        // and one released left of it
        "14 move 150 300\n15 down 1\n16 move 0 300\n17 up 1\n";
    ScriptApp app = App(script, 17, input);
    app.shots = {10};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"continuous true false, knob 10",
                                                   // the press frame only starts the drag
                                                   "3 C 0.250 dragging true", "4 C 0.750 dragging true",
                                                   "5 C 1.000 dragging true", "6 C 1.000 dragging true",
                                                   "6 C 1.000 dragging false", "N value 0.000 dragging true",
                                                   "12 N 1.000 dragging false", "17 N 0.000 dragging false"}));
    // Frame 10 of N's drag: the knob and the digit (frame 7 of 10 for 0.75) at x = 250,
    // while the value is still 0.
    EXPECT_EQ(run.Pixel(10, 250, 300), DigitColour(7));
    EXPECT_EQ(run.Pixel(10, 253, 307), kRed);  // the knob around the 10 x 10 digit
    EXPECT_EQ(run.Pixel(10, 100, 300), kBlack);
}

// The digit shown for a value: 0 at or below 0, then 1 just above 0, 9 from eight
// ninths up (and past 1, where the knob stands beyond the track's end).
TEST_F(SliderRun, ValueToDigitTable) {
    const std::vector<std::pair<float, int>> table = {{-0.1f, 0}, {0.0f, 0},  {0.0001f, 1}, {0.11f, 1}, {0.112f, 2},
                                                      {0.5f, 5},  {0.88f, 8}, {0.89f, 9},   {1.0f, 9},  {2.0f, 9}};
    std::string script;
    for (size_t i = 0; i < table.size(); ++i)
        script += "do local s = MakeSlider('S', " + std::to_string(40 + 60 * i) +
                  ") s:SetNumbersTexture('digits.png', 10, 10) s:SetValue(" + std::to_string(table[i].first) +
                  ") end\n";
    script +=
        "Emit('value kept ' .. CreateSlider():GetValue())\n"
        "local two = MakeSlider('T', 0) two:SetValue(2) Emit('value kept ' .. two:GetValue())\n"
        "local a = MakeSlider('A', 0) a:SetNumbersTexture('digits.png', 10, 10)\n"
        "local d = a:GetNumbersAnimation()\n"
        "Emit('digits ' .. d:GetFrames() .. ' ' .. d:GetWidth() .. 'x' .. d:GetHeight() .. ' hot ' .. "
        "d:GetHotX() .. ',' .. d:GetHotY())\n"
        "Emit('none ' .. tostring(CreateSlider():GetNumbersAnimation()))\n";
    ScriptApp app = App(script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"value kept 0", "value kept 2", "digits 10 10x10 hot 5,5", "none nil"}));
    for (size_t i = 0; i < table.size(); ++i) {
        // The knob's x: 100 + 200 x value.
        const float v = table[i].first;
        const int x = int(100.0f + 200.0f * v);
        EXPECT_EQ(run.Pixel(2, x, 40 + 60 * int(i)), DigitColour(table[i].second)) << "value " << v;
    }
}

// The background covers the rect, the fill shows only left of the knob's centre (at
// the screen's opacity), the knob stands on top; without a knob picture the fill is
// still cut there, and a knob at the left end leaves no fill at all.
TEST_F(SliderRun, PicturesAndFillClipping) {
    const std::string script = R"LUA(
local function Pictures(s, knob)
  s:SetBackgroundTexture("back.png") s:SetFillTexture("fill.png")
  if knob then s:SetKnobTexture("knob.png") end
end
local a = MakeSlider("A", 100) Pictures(a, true) a:SetValue(0.5)
local b = MakeSlider("B", 200) Pictures(b, false) b:SetValue(0.25)
local half = CreateAutoRegisterEntity() half:SetOpacity(0.5)
local c = MakeSlider("C", 0) Pictures(c, true) c:AttachTo(half) c:SetXY(200, 300) c:SetValue(0.5)
local d = MakeSlider("D", 400) d:SetKnobSize(0) Pictures(d, false) d:SetValue(0)
local e = MakeSlider("E", 500) e:SetBackgroundTexture("no-such-texture.png") e:SetFillTexture("fill.png")
e:SetValue(1)
)LUA";
    ScriptApp app = App(script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A: fill from 95 up to the knob's centre at 200, knob 195..204, background beyond.
    EXPECT_EQ(run.Pixel(2, 95, 100), kGreen);
    EXPECT_EQ(run.Pixel(2, 190, 100), kGreen);
    EXPECT_EQ(run.Pixel(2, 197, 100), kRed);
    EXPECT_EQ(run.Pixel(2, 202, 100), kRed);
    EXPECT_EQ(run.Pixel(2, 210, 100), kGrey);
    EXPECT_EQ(run.Pixel(2, 304, 109), kGrey);
    EXPECT_EQ(run.Pixel(2, 94, 100), kBlack);
    // B: the cut at 150 without a knob.
    EXPECT_EQ(run.Pixel(2, 149, 200), kGreen);
    EXPECT_EQ(run.Pixel(2, 150, 200), kGrey);
    // C, at opacity 0.5: the background in its own colour, fill and knob at half alpha over it.
    EXPECT_EQ(run.Pixel(2, 250, 300), kGrey);
    EXPECT_TRUE(qfsupport::Near(run.Pixel(2, 150, 300), 0xFF209F20u, 2));
    EXPECT_TRUE(qfsupport::Near(run.Pixel(2, 200, 300), 0xFF9F2020u, 2));
    // D: knob size 0 at value 0: nothing left of the knob.
    EXPECT_EQ(run.Pixel(2, 100, 400), kGrey);
    EXPECT_EQ(run.Pixel(2, 200, 400), kGrey);
    // E: a background that does not load draws nothing (no blank quad); the fill runs to
    // the end of the track at 300, then nothing.
    EXPECT_EQ(run.Pixel(2, 250, 500), kGreen);
    EXPECT_EQ(run.Pixel(2, 302, 500), kBlack);
}

// A drag whose press a covering control takes away still ends when the button goes up,
// with the value where the knob was left.
TEST_F(SliderRun, ACoveredDragEndsWithTheRelease) {
    const std::string script = R"LUA(
local s = MakeSlider("S", 100) s:SetContinuous(false)
local cover = CreateCheckBox() cover:SetRect(0, 0, 40, 40) cover:SetXY(250, 100) cover:SetZ(5)
)LUA";
    ScriptRun run = RunScript(dir, App(script, 8, "1 move 150 100\n2 down 1\n4 move 250 100\n6 up 1\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"6 S 0.750 dragging false"}));
}

// Toggles on a release over the box, also while disabled (then without the action);
// the action sees the new state; a key equivalent runs the action without toggling.
TEST_F(SliderRun, CheckBoxTogglesAndDisabledBehaviour) {
    const std::string script = R"LUA(
local b = CreateCheckBox() b:SetRect(0, 0, 40, 40) b:SetXY(200, 200) b:SetKeyEquivalent(65)
b:SetAction("Fired", Reporter("B", function() return "state " .. b:GetState() end))
At(4, function() b:SetEnabled(false) end)
At(6, function() Emit("disabled " .. tostring(b:IsEnabled()) .. ", state " .. b:GetState()) end)
At(7, function() b:SetEnabled(true) b:SetState(5) Emit("set 5: " .. b:GetState()) end)
)LUA";
    const std::string input =
        "1 move 200 200\n2 down 1\n3 up 1\n"      // on
        "5 down 1\n6 up 1\n"                      // disabled: off, no action
        "8 down 1\n9 up 1\n"                      // 5 counts as on: off
        "10 down 1\n11 move 400 400\n12 up 1\n"   // released outside: nothing
        "13 down 65\n14 up 65\n"                  // the key: the action, no toggle
        "15 down 1\n16 move 200 200\n17 up 1\n";  // pressed outside, released inside: nothing
    ScriptRun run = RunScript(dir, App(script, 18, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"3 B state 1", "disabled false, state 0", "set 5: 5", "9 B state 0",
                                                   "13 B state 0"}));
}

// On: the on picture, fading with its screen; off, or on without an on picture: the off
// picture in its own colour, whatever the opacity.
TEST_F(SliderRun, CheckBoxPictures) {
    const std::string script = R"LUA(
local half = CreateAutoRegisterEntity() half:SetOpacity(0.5)
local function Box(x, state, on)
  local b = CreateCheckBox() b:SetRect(0, 0, 40, 20) b:AttachTo(half) b:SetXY(x, 100) b:SetState(state)
  if on then b:SetOnTexture("on.png") end
  b:SetOffTexture("off.png")
end
Box(100, 1, true) Box(200, 0, true) Box(300, 1, false)
)LUA";
    ScriptApp app = App(script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(qfsupport::Near(run.Pixel(2, 100, 100), 0xFF007F00u));
    EXPECT_EQ(run.Pixel(2, 81, 91), run.Pixel(2, 100, 100));  // stretched over the rect
    EXPECT_EQ(run.Pixel(2, 200, 100), kBlue);
    EXPECT_EQ(run.Pixel(2, 300, 100), kBlue);
    EXPECT_EQ(run.Pixel(2, 100, 115), kBlack);
}

}  // namespace
