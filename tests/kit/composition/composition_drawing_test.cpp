// What composition sequences draw, read back from the renderer: the order of their
// elements (the first added on top), the clip rectangle, element transforms through
// parent elements, the cached transform that a hot spot alone does not renew, the
// sequence's opacity handed down or ignored, its blend colour, and frame
// synchronisation through an effector's life window.
#include "composition_fixture.h"

using namespace qfcomposition;
using qfsupport::Near;

namespace {

TEST_F(CompositionScene, DrawingOrderAndClipFromThePicture) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity()
seq = CreateCompositionSequence() seq:AttachTo(root)
for i, name in ipairs({ 'red', 'green', 'blue' }) do
  local e = CreateCompositionElement(name .. '.png') e:SetXY(100 + 16 * (i - 1), 100) seq:AddElement(e)
end
-- Its own visibility off: not drawn.
hidden = CreateCompositionElement('white.png') hidden:SetXY(400, 100) hidden:SetVisible(false) seq:AddElement(hidden)
-- Only the left half of its element shows.
clipped = CreateCompositionSequence() clipped:AttachTo(root) clipped:SetClippingRect(300, 100, 16, 32)
local w = CreateCompositionElement('red.png') w:SetXY(300, 100) clipped:AddElement(w)
)LUA";
    ScriptRun run = Run(script, 2, {2});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Pixel(2, 108, 110), kRed);
    EXPECT_EQ(run.Pixel(2, 120, 110), kRed);    // red over green
    EXPECT_EQ(run.Pixel(2, 140, 110), kGreen);  // green over blue
    EXPECT_EQ(run.Pixel(2, 160, 110), kBlue);
    EXPECT_EQ(run.Pixel(2, 170, 110), kBlack);
    EXPECT_EQ(run.Pixel(2, 404, 104), kBlack);
    EXPECT_EQ(run.Pixel(2, 308, 110), kRed);
    EXPECT_EQ(run.Pixel(2, 324, 110), kBlack);
}

// Local transform: minus the hot spot, the screen scale, the own angle, the unrotated
// screen position; then the parent element's world transform. The sequence's own
// position reaches only the elements that hang below it.
TEST_F(CompositionScene, ElementTransformsThroughParentElements) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity()
seq = CreateCompositionSequence() seq:AttachTo(root) seq:SetXY(50, 0)
-- Scaled by 2 at (400, 300); its child at (10, 0) in the parent's pixels: (420, 300),
-- 32 x 32 on the screen.
parent = CreateCompositionElement('white.png') parent:SetName('parent') parent:SetXY(400, 300) parent:SetScale(2)
child = CreateCompositionElement('red.png') child:SetName('child') child:SetXY(10, 0) child:SetScale(0.5)
seq:AddElement(child) seq:AddElement(parent)
seq:RegisterParentInfo('child', 'parent')
-- A quarter turn about its top-left corner at (600, 300): (584, 300) .. (600, 316).
turned = CreateCompositionElement('white.png') turned:SetXY(600, 300) turned:SetAngle(math.pi / 2)
seq:AddElement(turned)
-- Below the sequence: (100, 500) plus the sequence's 50.
below = CreateCompositionElement('white.png') below:SetXY(100, 500) below:SetParentElement(seq)
free = CreateCompositionElement('white.png') free:SetXY(100, 600)
seq:AddElement(below) seq:AddElement(free)
seq:Play()
Emit('parent of child: ' .. child:GetParentElement():GetName())
Emit('parent of below: ' .. tostring(below:GetParentElement() == nil and 'none' or 'sequence'))
)LUA";
    ScriptRun run = Run(script, 2, {2});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"parent of child: parent", "parent of below: sequence"}));
    EXPECT_EQ(run.Pixel(2, 404, 304), kWhite);
    EXPECT_EQ(run.Pixel(2, 421, 301), kRed);
    EXPECT_EQ(run.Pixel(2, 450, 330), kRed);
    EXPECT_EQ(run.Pixel(2, 454, 304), kBlack);
    EXPECT_EQ(run.Pixel(2, 592, 308), kWhite);
    EXPECT_EQ(run.Pixel(2, 608, 308), kBlack);
    EXPECT_EQ(run.Pixel(2, 154, 504), kWhite);
    EXPECT_EQ(run.Pixel(2, 104, 504), kBlack);
    EXPECT_EQ(run.Pixel(2, 104, 604), kWhite);
}

// The quad is rebuilt only when an input changes: a new hot spot shows only once the
// element moves, and an element below a moved parent follows it.
TEST_F(CompositionScene, HotSpotAloneDoesNotRenewTheCachedTransform) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity()
seq = CreateCompositionSequence() seq:AttachTo(root)
e = CreateCompositionElement('white.png') e:SetXY(700, 100) seq:AddElement(e)
p = CreateCompositionElement('red.png') p:SetXY(100, 300) seq:AddElement(p)
k = CreateCompositionElement('white.png') k:SetXY(40, 0) k:SetParentElement(p) seq:AddElement(k)
At(2, function() e:SetHotSpot(8, 8) end)
At(3, function() e:SetX(701) p:SetX(200) end)
)LUA";
    ScriptRun run = Run(script, 3, {2, 3});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Pixel(2, 714, 114), kWhite);
    EXPECT_EQ(run.Pixel(2, 695, 95), kBlack);
    EXPECT_EQ(run.Pixel(3, 695, 95), kWhite);  // (693, 92) .. (709, 108)
    EXPECT_EQ(run.Pixel(3, 714, 114), kBlack);
    EXPECT_EQ(run.Pixel(2, 144, 304), kWhite);
    EXPECT_EQ(run.Pixel(3, 144, 304), kBlack);
    EXPECT_EQ(run.Pixel(3, 244, 304), kWhite);
}

// The sequence's screen opacity multiplies its elements' own opacity unless it is told
// to ignore it; a sequence whose screen opacity is 0 then still draws them. Its blend
// colour replaces the elements' colour.
TEST_F(CompositionScene, ParentOpacityHandedDownOrIgnoredAndBlendColour) {
    const std::string script = R"LUA(
local function Seq(parent, x, texture)
  local s = CreateCompositionSequence() s:AttachTo(parent)
  local e = CreateCompositionElement(texture or 'white.png') e:SetXY(x, 100) s:AddElement(e)
  return s, e
end
root = CreateAutoRegisterEntity()
gone = CreateAutoRegisterEntity() gone:SetOpacity(0)
half = Seq(root, 100) half:SetOpacity(0.5)
ignoring = Seq(gone, 200) ignoring:SetConsiderParentOpacity(false)
considering = Seq(gone, 300)
local own
halfOwn, own = Seq(root, 400) own:SetOpacity(0.5) halfOwn:SetConsiderParentOpacity(false)
tinted = Seq(root, 500) tinted:SetBlendColor(0xFF00FF00)
local red
plain, red = Seq(root, 600) red:SetBlendColor(0x80FF0000)
)LUA";
    ScriptRun run = Run(script, 2, {2});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Near(run.Pixel(2, 104, 104), 0xFF7F7F7Fu));  // alpha trunc(0.5 * 255)
    EXPECT_EQ(run.Pixel(2, 204, 104), kWhite);
    EXPECT_EQ(run.Pixel(2, 304, 104), kBlack);
    EXPECT_TRUE(Near(run.Pixel(2, 404, 104), 0xFF7F7F7Fu));
    EXPECT_EQ(run.Pixel(2, 504, 104), kGreen);
    EXPECT_TRUE(Near(run.Pixel(2, 604, 104), 0xFF800000u));
}

// With frame synchronisation a non-looping animation's frame follows the effector's
// time through its life window [0, 1]: frame trunc(4 p); the window hides the element
// after it. Without a window: the first frame at time 0, the last one after it.
TEST_F(CompositionScene, FrameSynchronisationAndLifeWindow) {
    const std::string script = R"LUA(
local function Strip(seq, x)
  local e = CreateCompositionElement('strip.png') e:SetXY(x, 100)
  local a = e:GetTexture() a:SetTextureRect(0, 0, 8, 8) a:SetFrames(4) a:SetMode(0) a:Play()
  e:SetFrameSynchronizationActive(true)
  seq:AddElement(e)
  return e
end
root = CreateAutoRegisterEntity()
seq = CreateCompositionSequence() seq:SetDuration(3) seq:AttachTo(root)
Strip(seq, 100):GetEffector():SetLifeTime(0, 1)
Strip(seq, 200)
seq:Play()
)LUA";
    ScriptRun run = Run(script, 6, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct Shot {
        int frame;
        uint32_t windowed, plain;
    } shots[] = {{1, kRed, kRed},       {2, kGreen, kYellow},  {3, kBlue, kYellow},
                 {4, kYellow, kYellow}, {5, kYellow, kYellow}, {6, kBlack, kYellow}};
    for (const Shot& s : shots) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_EQ(run.Pixel(s.frame, 104, 104), s.windowed);
        EXPECT_EQ(run.Pixel(s.frame, 204, 104), s.plain);
    }
}

}  // namespace
