// "ProgressBar" as the loading screen uses it: the clamped fraction, the fill under the
// background picture inset by the margins, a bar that only its holder brings into the
// scene, and its part in other controls' mouse contest.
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

class ProgressBarRun : public ::testing::Test {
protected:
    void SetUp() override {
        qfapp::WritePng(dir / "fill.png", 8, 8, kGreen);
        qfapp::WritePng(dir / "solid.png", 8, 8, kGrey);
        // A 200 x 40 frame: 10 grey pixels round a transparent window.
        ASSERT_TRUE(qfsupport::WritePngFile(dir / "frame.png", 200, 40, [](int x, int y) {
            return (x < 10 || x >= 190 || y < 10 || y >= 30) ? kGrey : 0u;
        }));
    }
    TempDir dir;
};

const char kPrelude[] = R"LUA(
-- A 200 x 40 bar centred on (300, y) (rect 200..400), adopted by a screen.
screen = CreateScreen()
function Bar(y, progress, background)
  local b = CreateProgressBar()
  b:SetRect(0, 0, 200, 40) screen:AttachElement(b) b:SetXY(300, y)
  b:SetProgressTexture("fill.png") b:SetBackgroundTexture(background or "frame.png")
  b:SetProgress(progress)
  return b
end
)LUA";

// SetProgress clamps; margins default to 5.
TEST_F(ProgressBarRun, ClampingAndDrawingOrder) {
    const std::string script = R"LUA(
local probe = CreateProgressBar()
for _, v in ipairs({ -0.5, 0, 0.25, 1, 1.5 }) do probe:SetProgress(v) Emit(v .. " -> " .. probe:GetProgress()) end
Emit("margins " .. probe:GetHorizontalMargin() .. " " .. probe:GetVerticalMargin())
-- the fill shows through the window; under the frame it is hidden
Bar(100, 0.5)
-- a solid background hides the fill
Bar(200, 1, "solid.png")
-- wider margins, full
local m = Bar(300, 1) m:SetHorizontalMargin(20) m:SetVerticalMargin(12)
Emit("margins " .. m:GetHorizontalMargin() .. " " .. m:GetVerticalMargin())
-- empty, and a background texture that does not load
Bar(400, 0, "no-such-texture.png")
local n = Bar(500, 1.5, "no-such-texture.png")
-- not drawn until a holder adopts it
local late = CreateProgressBar() late:SetRect(0, 0, 200, 40) late:SetXY(300, 600)
late:SetProgressTexture("fill.png") late:SetProgress(1)
At(2, function() screen:AttachElement(late) end)
)LUA";
    ScriptApp app;
    app.script = std::string(kPrelude) + script;
    app.frames = 2;
    app.shots = {1, 2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"-0.5 -> 0", "0 -> 0", "0.25 -> 0.25", "1 -> 1", "1.5 -> 1",
                                                   "margins 5 5", "margins 20 12"}));
    // Half of the inner 190 pixels from 205: green up to 300 in the window, the frame over it.
    EXPECT_EQ(run.Pixel(2, 250, 100), kGreen);
    EXPECT_EQ(run.Pixel(2, 299, 100), kGreen);
    EXPECT_EQ(run.Pixel(2, 301, 100), kBlack);
    EXPECT_EQ(run.Pixel(2, 207, 100), kGrey);  // the fill starts at 205, under the frame
    EXPECT_EQ(run.Pixel(2, 250, 84), kGrey);
    EXPECT_EQ(run.Pixel(2, 300, 200), kGrey);
    // margins 20 and 12: the fill covers 220..380 and 292..308
    EXPECT_EQ(run.Pixel(2, 215, 300), kBlack);
    EXPECT_EQ(run.Pixel(2, 221, 300), kGreen);
    EXPECT_EQ(run.Pixel(2, 379, 300), kGreen);
    EXPECT_EQ(run.Pixel(2, 385, 300), kBlack);
    EXPECT_EQ(run.Pixel(2, 300, 291), kBlack);
    EXPECT_EQ(run.Pixel(2, 300, 293), kGreen);
    // empty: nothing; clamped full without background: 205..395 and 485..515
    EXPECT_EQ(run.Pixel(2, 206, 400), kBlack);
    EXPECT_EQ(run.Pixel(2, 206, 500), kGreen);
    EXPECT_EQ(run.Pixel(2, 394, 514), kGreen);
    EXPECT_EQ(run.Pixel(2, 396, 500), kBlack);
    EXPECT_EQ(run.Pixel(2, 300, 484), kBlack);
    EXPECT_EQ(run.Pixel(1, 300, 600), kBlack);
    EXPECT_EQ(run.Pixel(2, 300, 600), kGreen);
}

// A visible bar covers the controls below it (a click on a check box under it toggles
// nothing) but takes no click itself: its own action never runs. Hidden, it covers nothing.
TEST_F(ProgressBarRun, TakesPartInTheMouseContest) {
    const std::string script = R"LUA(
local box = CreateCheckBox() box:SetRect(0, 0, 40, 40) box:SetXY(300, 100)
local bar = Bar(100, 0.5) bar:SetZ(5)
bar:SetAction("Fired", { Fired = function() Emit("bar fired") end })
At(4, function() Emit("box " .. box:GetState()) bar:Hide() end)
At(7, function() Emit("box " .. box:GetState()) end)
)LUA";
    ScriptApp app;
    app.script = std::string(kPrelude) + script;
    app.frames = 7;
    app.input = "1 move 300 100\n2 down 1\n3 up 1\n5 down 1\n6 up 1\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"box 0", "box 1"}));
}

}  // namespace
