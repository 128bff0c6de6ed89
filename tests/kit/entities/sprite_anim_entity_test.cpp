// "Sprite" and "AnimEntity" as scripts use them: the tint and the opacity that reach the
// picture, animations of one resource name that run apart, and script-made entities
// that Lua collects.
#include <gtest/gtest.h>

#include <cstdio>

#include "hgeanim.h"
#include "hgeresource.h"
#include "log_rows.h"
#include "picture.h"
#include "script_app.h"

using namespace qfscript;

namespace {

const uint32_t kBlack = 0xFF000000u;
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kYellow = 0xFFFFFF00u;

// Four 8 x 8 frames side by side: red, green, blue, yellow.
const char kResources[] =
    "Texture strip\n{\n filename=strip.png\n}\n"
    "Animation Blink\n{\n texture=strip\n rect=0,0,8,8\n frames=4\n fps=4\n color=FFFFFFFF\n}\n";

class EntityRun : public ::testing::Test {
protected:
    void SetUp() override {
        qfapp::WritePng(dir / "white.png", 16, 16, kWhite);
        const uint32_t colours[] = {kRed, kGreen, kBlue, kYellow};
        ASSERT_TRUE(qfsupport::WritePngFile(dir / "strip.png", 32, 8, [&](int x, int) { return colours[x / 8]; }));
    }
    ScriptApp App(const std::string& script, int frames) {
        ScriptApp app;
        app.script = script;
        app.frames = frames;
        app.resources = kResources;
        return app;
    }
    TempDir dir;
};

// The tint is drawn, its alpha times the screen opacity (truncated), with the screen
// position, angle and scale; the string colour changes nothing that is seen.
TEST_F(EntityRun, SpriteTintOpacityAndTransform) {
    const std::string script = R"LUA(
local half = CreateAutoRegisterEntity() half:SetOpacity(0.5)
local faded = CreateSpriteEntity() faded:SetSprite("white.png") faded:AttachTo(half) faded:SetXY(100, 100)
faded:SetColor(0x80FFFFFF)  -- alpha 128 at opacity 0.5: 64
local green = CreateSpriteEntity() green:SetSprite("white.png") green:SetXY(200, 100)
green:SetColor(0xFF00FF00) green:SetColor("0xFFFF0000")  -- still drawn green
local big = CreateAutoRegisterEntity() big:SetXY(300, 300) big:SetScale(2) big:SetAngle(math.pi / 4)
local turned = CreateSpriteEntity() turned:SetSprite("white.png") turned:AttachTo(big)
local corner = CreateSpriteEntity() corner:SetSprite("white.png") corner:SetHotSpot(0, 0) corner:SetXY(500, 100)
local r = corner:GetTextureRect()
Emit("rect " .. r.x1 .. " " .. r.y1 .. " " .. r.x2 .. " " .. r.y2)
corner:SetTextureRect(r)
r = corner:GetTextureRect()
Emit("rect " .. r.x1 .. " " .. r.y1 .. " " .. r.x2 .. " " .. r.y2)
local part = CreateSpriteEntity() part:SetSprite("white.png") part:SetXY(600, 100)
part:SetTextureRect(Rect(0, 0, 4, 2))
Emit("active " .. tostring(faded:IsActive()))
local script = Sprite() script:SetSprite("white.png") script:SetXY(700, 100)  -- nobody adopts it
keep = script
)LUA";
    ScriptApp app = App(script, 2);
    app.shots = {2};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"rect 0 0 16 16", "rect 0 0 16 16", "active false"}));
    EXPECT_TRUE(qfsupport::Near(run.Pixel(2, 100, 100), 0xFF404040u));
    EXPECT_EQ(run.Pixel(2, 200, 100), kGreen);
    // Scaled by 2 and turned by 45 degrees about (300, 300): a 32 x 32 square standing on
    // a corner, 22.6 pixels from its centre to each corner.
    EXPECT_EQ(run.Pixel(2, 300, 300 - 20), kWhite);
    EXPECT_EQ(run.Pixel(2, 300 + 20, 300), kWhite);
    EXPECT_EQ(run.Pixel(2, 300 + 10, 300 - 10), kWhite);
    EXPECT_EQ(run.Pixel(2, 300 + 14, 300 - 14), kBlack);  // inside the unturned square only
    // Hot spot at the corner: from (500, 100) to (516, 116).
    EXPECT_EQ(run.Pixel(2, 500, 100), kWhite);
    EXPECT_EQ(run.Pixel(2, 515, 115), kWhite);
    EXPECT_EQ(run.Pixel(2, 499, 99), kBlack);
    // A 4 x 2 part, hot spot still at (8, 8) of the old size: it now covers (592, 92)..(596, 94).
    EXPECT_EQ(run.Pixel(2, 593, 93), kWhite);
    EXPECT_EQ(run.Pixel(2, 600, 100), kBlack);
    // A script-made sprite is in no entity list: never drawn until adopted.
    EXPECT_EQ(run.Pixel(2, 700, 100), kBlack);
}

// Entities that name one animation each get their own copy: each steps once per frame
// with its own frame and play state, and the resource manager's original stays as it
// was. A name the script lacks leaves the entity as it was.
TEST_F(EntityRun, AnimEntitiesOfOneNameRunApart) {
    const std::string script = R"LUA(
local a = CreateAnimationEntity() a:SetAnimRef("Blink") a:SetXY(100, 100) a:Play()
local b = CreateAnimationEntity() b:SetAnimRef("Blink") b:SetXY(200, 100) b:SetFrame(2)
local s = CreateScreen()
local c = s:CreateAnimationByRef("Blink") c:SetPosXY(300, 100) c:SetMode(1)  -- backward: the last frame
c:SetAnimRef("NoSuchAnimation")
local none = CreateAnimationEntity()
none:Play() none:SetFrame(1) none:SetHotSpot(1, 1) none:SetColor("0x80FFFFFF") none:SetMode(4)
Emit("none " .. tostring(none:GetAnimation()) .. ", a " .. a:GetAnimation():GetFrames() .. " frames")
)LUA";
    ScriptApp app = App(script, 5);
    app.shots = {2, 3, 4, 5};
    app.afterFrame = [](TestApp& a, int frame) {
        hgeAnimation* original = a.GetResourceManager()->GetAnimation("Blink");
        Emit(std::to_string(frame) + " original frame " + std::to_string(original->GetFrame()) + " playing " +
             std::to_string(original->IsPlaying()));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"none nil, a 4 frames", "1 original frame 0 playing 0",
                                                   "2 original frame 0 playing 0", "3 original frame 0 playing 0",
                                                   "4 original frame 0 playing 0", "5 original frame 0 playing 0"}));
    EXPECT_NE(run.html.find("SetAnimRef: the resource script has no animation \"NoSuchAnimation\"."),
              std::string::npos);
    // a: the first update after Play does not advance, then one frame per update.
    struct Shot {
        int frame;
        uint32_t a, b, c;
    } shots[] = {{2, kRed, kBlue, kYellow},
                 {3, kGreen, kBlue, kYellow},
                 {4, kBlue, kBlue, kYellow},
                 {5, kYellow, kBlue, kYellow}};
    for (const Shot& s : shots) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_EQ(run.Pixel(s.frame, 100, 100), s.a);
        EXPECT_EQ(run.Pixel(s.frame, 200, 100), s.b);
        EXPECT_EQ(run.Pixel(s.frame, 300, 100), s.c);
    }
}

// Script-made entities belong to Lua: attached to a managed parent, then dropped, the
// collector deletes them and they leave the parent and the render list.
TEST_F(EntityRun, ScriptMadeEntitiesAttachedDroppedAndCollected) {
    const std::string script = R"LUA(
parent = CreateAutoRegisterEntity() parent:SetXY(100, 100)
local s = Sprite() s:SetSprite("white.png") s:AttachTo(parent)
local a = AnimEntity() a:SetAnimRef("Blink") a:AttachTo(parent) a:SetXY(100, 0)
keep = { s, a }
s = nil a = nil
At(3, function()
  keep = nil
  Emit("before " .. tostring(parent:HasChilds()))
  collectgarbage() collectgarbage()
  Emit("after " .. tostring(parent:HasChilds()))
end)
)LUA";
    ScriptApp app = App(script, 4);
    app.shots = {2, 4};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"before true", "after false"}));
    // Attached to a drawn parent they are drawn (the tree puts them in the render list),
    // collected they are gone from it.
    EXPECT_EQ(run.Pixel(2, 100, 100), kWhite);
    EXPECT_EQ(run.Pixel(2, 200, 100), kRed);
    EXPECT_EQ(run.Pixel(4, 100, 100), kBlack);
    EXPECT_EQ(run.Pixel(4, 200, 100), kBlack);
}

}  // namespace
