// "CButtonEntity" as a player and a screen meet it: the picture for each state, what the
// listener, the handler functions and the action hear, the grey of a disabled button,
// which points hit it, its caption, pauses and covers, and listeners that are gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "button_listener_fixture.h"
#include "hgeresource.h"
#include "hgesprite.h"
#include "picture.h"
#include "png_files.h"
#include "script_app.h"
#include "test_control_fixture.h"

using namespace qfscript;

namespace {

const uint32_t kBlack = 0xFF000000u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kRed = 0xFFFF0000u;

// Three 40 x 40 pictures, hot spot in the middle, opaque on their left half only.
const char kResources[] =
    "Texture up\n{\n filename=up.png\n}\nTexture over\n{\n filename=over.png\n}\n"
    "Texture down\n{\n filename=down.png\n}\n"
    "Sprite Up\n{\n texture=up\n rect=0,0,40,40\n hotspot=20,20\n}\n"
    "Sprite Over\n{\n texture=over\n rect=0,0,40,40\n hotspot=20,20\n}\n"
    "Sprite Down\n{\n texture=down\n rect=0,0,40,40\n hotspot=20,20\n}\n";

// Reports "<frame> fired <name>", "<frame> enter handler" and "<frame> leave handler".
const char kPrelude[] = R"LUA(
function Enter() Emit(frame .. " enter handler") end
function Leave() Emit(frame .. " leave handler") end
function Button(name, x, y, listener)
  local b = CreateButton("Up", "Over", "Down", name, listener)
  b:SetXY(x, y)
  b:SetAction("Fired", { Fired = function() Emit(frame .. " fired " .. name) end })
  return b
end
)LUA";

class ButtonRun : public ::testing::Test {
protected:
    void SetUp() override {
        const uint32_t colours[] = {kBlue, kGreen, kRed};
        const char* files[] = {"up.png", "over.png", "down.png"};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                qfsupport::WritePngFile(dir / files[i], 40, 40, [&](int x, int) { return x < 20 ? colours[i] : 0u; }));
    }
    ScriptApp App(const std::string& script, int frames, const std::string& input = "") {
        ScriptApp app;
        app.script = std::string(kPrelude) + script;
        app.frames = frames;
        app.input = input;
        app.resources = kResources;
        app.setup = &buttontest::Register;
        app.afterFrame = &controltest::NextFrame;
        return app;
    }
    TempDir dir;
};

// Over it: the over picture at the mouse-over scale, the enter handler and the listener.
// Pressed: the down picture. Released over it: the action. Released off it: the listener
// still hears the release, nothing runs.
TEST_F(ButtonRun, HoverPressAndReleaseOutside) {
    const std::string script = R"LUA(
local l = TestListener("L")
local b = Button("B", 300, 300, l)
b:SetEventHandlerOnEnter("Enter") b:SetEventHandlerOnLeave("Leave") b:SetMouseOverScale(1.5)
Emit("name " .. b:GetName() .. ", over " .. tostring(b:IsMouseOver()) .. ", title '" .. b:GetTitle() .. "'")
At(2, function() Emit("over " .. tostring(b:IsMouseOver())) end)
keep = l
)LUA";
    const std::string input =
        "1 move 500 500\n2 move 290 300\n3 down 1\n4 up 1\n"  // a click
        "5 down 1\n6 move 310 300\n7 up 1\n"                  // off the opaque half, then released
        "8 move 290 300\n9 move 500 500\n";
    ScriptApp app = App(script, 9, input);
    app.shots = {1, 2, 3, 6, 7};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"name B, over false, title ''", "2 enter handler", "2 L enter B", "over true",
                                        "3 L press B", "4 L depress B", "4 fired B", "5 L press B", "6 leave handler",
                                        "6 L leave B", "7 L depress B", "8 enter handler", "8 L enter B",
                                        "9 leave handler", "9 L leave B"}));
    // up: the opaque half 280..299
    EXPECT_EQ(run.Pixel(1, 290, 300), kBlue);
    EXPECT_EQ(run.Pixel(1, 310, 300), kBlack);
    EXPECT_EQ(run.Pixel(1, 275, 300), kBlack);
    // over, 1.5 times: 270..299
    EXPECT_EQ(run.Pixel(2, 275, 300), kGreen);
    EXPECT_EQ(run.Pixel(2, 290, 300), kGreen);
    // pressed at scale 1, also once the mouse is off it; released: up again
    EXPECT_EQ(run.Pixel(3, 290, 300), kRed);
    EXPECT_EQ(run.Pixel(3, 275, 300), kBlack);
    EXPECT_EQ(run.Pixel(6, 290, 300), kRed);
    EXPECT_EQ(run.Pixel(7, 290, 300), kBlue);
}

// Disabled: the down picture in grey, no action, but the listener hears everything; all
// four vertex colours of the picture are its own again afterwards.
TEST_F(ButtonRun, DisabledGrey) {
    const std::string script = R"LUA(
local l = TestListener("L")
local b = Button("B", 300, 300, l) b:SetEnabled(false)
local function Colours()
  local s = b:GetSpriteDown()
  local out = {}
  for i = 0, 3 do out[#out + 1] = string.format("%08X", s:GetColor(i)) end
  return table.concat(out, " ")
end
Emit("before " .. Colours())
At(3, function() Emit("after " .. Colours()) b:SetEnabled(true) end)
keep = l
)LUA";
    ScriptApp app = App(script, 4, "1 move 290 300\n2 down 1\n3 up 1\n");
    app.setup = [](TestApp& a) {
        buttontest::Register(a);
        hgeSprite* down = a.GetResourceManager()->GetSprite("Down");
        down->SetColor(0xFFFFFFFFu, 0);
        down->SetColor(0xFF112233u, 1);
        down->SetColor(0x80FFFFFFu, 2);
        down->SetColor(0xFF00FF00u, 3);
    };
    app.shots = {1, 2, 4};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"before FFFFFFFF FF112233 80FFFFFF FF00FF00", "2 L enter B", "2 L press B",
                                        "3 L depress B", "after FFFFFFFF FF112233 80FFFFFF FF00FF00"}));
    // red times 0xA5 on all four corners, before and while over it
    for (int frame : {1, 2}) {
        EXPECT_EQ(run.Pixel(frame, 290, 300), 0xFFA50000u) << frame;
        EXPECT_EQ(run.Pixel(frame, 281, 281), 0xFFA50000u) << frame;
        EXPECT_EQ(run.Pixel(frame, 298, 318), 0xFFA50000u) << frame;
    }
    EXPECT_EQ(run.Pixel(4, 290, 300), kGreen);  // enabled again, under the mouse
}

// The picture decides pixel by pixel in the button's own frame (turned, scaled, not at
// the mouse-over scale); rect only: the rect alone; rect and texture: either. A hidden or
// nearly transparent button is never hit.
TEST_F(ButtonRun, HitTests) {
    const std::string script = R"LUA(
local l = TestListener("L")
-- turned a quarter clockwise and doubled: the opaque half is above the centre, 40 high
local p = Button("P", 200, 100, l) p:SetAngle(math.pi / 2) p:SetScale(2) p:SetMouseOverScale(3)
-- a 10 x 10 rect in the middle of each
local r = Button("R", 400, 100, l) r:SetRect(0, 0, 10, 10) r:SetXY(400, 100) r:UseRectTestpointOnly(true)
local t = Button("T", 600, 100, l) t:SetRect(0, 0, 10, 10) t:SetXY(600, 100) t:UseRectAndTextureTestpoint(true)
local o = Button("O", 800, 100, l) o:SetOpacity(0.0005)
local h = Button("H", 900, 100, l) h:Hide()
keep = l
)LUA";
    const std::string input =
        "2 move 200 70\n3 move 200 130\n"                   // P: opaque, transparent
        "4 move 403 100\n5 move 385 100\n"                  // R: in the rect, on the picture only
        "6 move 585 100\n7 move 610 100\n8 move 603 100\n"  // T: picture, neither, rect
        "9 move 790 100\n10 move 890 100\n";
    ScriptRun run = RunScript(dir, App(script, 10, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"2 L enter P", "3 L leave P", "4 L enter R", "5 L leave R",
                                                   "6 L enter T", "7 L leave T", "8 L enter T", "9 L leave T"}));
}

// The caption is made on first use, is a child text entity drawn over the button, and
// takes the button's hover: its highlight colour while the mouse is over the button.
TEST_F(ButtonRun, Title) {
    const std::string script = R"LUA(
local b = Button("B", 300, 300)
b:SetTitle("Play")
local c = b:GetCaption()
c:SetFont("SystemFont") c:SetHighlightColor("0xFFFF0000")
Emit("title " .. b:GetTitle() .. ", caption " .. c:GetText() .. ", same " .. tostring(c == b:GetCaption()))
b:SetTitle("Go on") Emit("title " .. b:GetTitle())
)LUA";
    ScriptApp app = App(script, 3, "2 move 290 300\n");
    app.shots = {1, 3};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"title Play, caption Play, same true", "title Go on"}));
    // Text pixels right of the picture's opaque half: white, then red.
    auto count = [&](int frame, bool red) {
        int n = 0;
        for (int y = 285; y < 315; ++y)
            for (int x = 300; x < 360; ++x) {
                const uint32_t p = run.Pixel(frame, x, y);
                const bool r = ((p >> 16) & 0xFF) > 200, g = ((p >> 8) & 0xFF) > 200;
                if (red ? (r && !g) : (r && g)) ++n;
            }
        return n;
    };
    EXPECT_GT(count(1, false), 10);
    EXPECT_EQ(count(1, true), 0);
    EXPECT_GT(count(3, true), 10);
    EXPECT_EQ(count(3, false), 0);
}

// Stop reports a leave first, Go with the mouse over it an enter. Covered by a higher
// control, the listener hears a leave every frame, the leave handler once.
TEST_F(ButtonRun, PauseAndCover) {
    const std::string script = R"LUA(
local l = TestListener("L")
local s = Button("S", 300, 300, l) s:SetEventHandlerOnEnter("Enter") s:SetEventHandlerOnLeave("Leave")
At(3, function() s:Stop() end)
At(5, function() s:Go() end)
local c = Button("C", 600, 300, l) c:SetEventHandlerOnLeave("Leave")
local cover = CreateCheckBox() cover:SetRect(0, 0, 100, 100) cover:SetXY(600, 300) cover:SetZ(5) cover:Stop()
At(8, function() cover:Go() end)
keep = l
)LUA";
    const std::string input = "2 move 290 300\n4 down 1\n5 up 1\n7 move 590 300\n12 move 900 700\n";
    ScriptRun run = RunScript(dir, App(script, 13, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"2 enter handler", "2 L enter S",
                                                   // paused: a click makes nothing
                                                   "3 leave handler", "3 L leave S", "5 enter handler", "5 L enter S",
                                                   "7 leave handler", "7 L leave S", "7 L enter C", "9 leave handler",
                                                   "9 L leave C", "9 L leave C", "10 L leave C", "11 L leave C"}));
}

// A press that a covering control takes away ends when the mouse button goes up: the
// listener hears the release, no action runs and the button is drawn up again.
TEST_F(ButtonRun, ACoveredPressEndsWithTheRelease) {
    const std::string script = R"LUA(
local l = TestListener("L")
Button("B", 300, 300, l)
local cover = CreateCheckBox() cover:SetRect(0, 0, 100, 100) cover:SetXY(300, 300) cover:SetZ(5) cover:Stop()
At(2, function() cover:Go() end)
At(4, function() cover:Stop() end)
keep = l
)LUA";
    ScriptApp app = App(script, 6, "1 move 290 300\n2 down 1\n5 up 1\n");
    app.shots = {3, 5};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"2 L enter B", "2 L press B", "3 L leave B", "3 L leave B",
                                                   "4 L leave B", "5 L enter B", "5 L depress B"}));
    EXPECT_EQ(run.Pixel(3, 290, 300), kRed);
    EXPECT_EQ(run.Pixel(5, 290, 300), kGreen);
}

// A listener that is gone is never called, whether a screen the entity manager deleted
// or one that Lua collected; the button goes on. A hidden button that is disabled if
// hidden takes no key either.
TEST_F(ButtonRun, GoneListenersAndHiddenButtons) {
    const std::string script = R"LUA(
function ScreenButtonMouseEnter(name) Emit(frame .. " screen enter " .. name) end
local screen = CreateScreen()
local a = Button("A", 200, 300, screen) a:SetEventHandlerOnEnter("Enter")
gone = TestListener("G")
local b = Button("B", 400, 300, gone)
At(2, function() screen:Destroy() gone = nil collectgarbage() collectgarbage() end)
local h = Button("H", 600, 300) h:Hide() h:SetKeyEquivalent(65) h:DisableIfHidden(true)
local k = Button("K", 700, 300) k:Hide() k:SetKeyEquivalent(65)
)LUA";
    const std::string input = "1 move 190 300\n3 move 500 500\n4 move 190 300\n5 move 390 300\n6 down 65\n";
    ScriptRun run = RunScript(dir, App(script, 6, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"2 enter handler", "2 screen enter A", "4 enter handler", "6 fired K"}));
}

// The script constructor's button belongs to the entity manager like the factory's; the
// sprite forms take copies. A sprite name that names no sprite leaves that picture empty,
// and a button without all three pictures draws nothing.
TEST_F(ButtonRun, ConstructorsAndSprites) {
    const std::string script = R"LUA(
local made = CButtonEntity("Up", "Over", "Down", "Made", nil) made:SetXY(200, 300)
local copy = CButtonEntity(made:GetSpriteUp(), made:GetSpriteOver(), made:GetSpriteDown(), "Copy", nil)
copy:SetXY(300, 300)
local other = CreateButton(made:GetSpriteDown(), made:GetSpriteDown(), made:GetSpriteDown(), "Other", nil)
other:SetXY(400, 300)
local missing = CreateButton("Up", "NoSuchSprite", "Down", "Missing", nil) missing:SetXY(500, 300)
local kept = made:GetSpriteUp()
made:SetSpriteUp("Down")
Emit("kept " .. kept:GetWidth() .. ", up " .. made:GetSpriteUp():GetWidth() .. ", none " ..
     tostring(missing:GetSpriteOver()))
made = nil copy = nil collectgarbage() collectgarbage()
)LUA";
    ScriptApp app = App(script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"kept 40, up 40, none nil"}));
    EXPECT_EQ(run.Pixel(2, 190, 300), kRed);  // its up picture is now the down one
    EXPECT_EQ(run.Pixel(2, 290, 300), kBlue);
    EXPECT_EQ(run.Pixel(2, 390, 300), kRed);
    EXPECT_EQ(run.Pixel(2, 490, 300), kBlack);
}

}  // namespace
