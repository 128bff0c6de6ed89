/*
 * Checks how text becomes a colour, then drives animations from Lua scripts on a headless platform
 * with real textures. Scripts create and change the animations and leave their findings as text in
 * Lua globals, which the C++ side reads back and compares. Script errors are collected in
 * console_, so an empty console means the script ran through. The test takes each animation out of
 * Lua and deletes it itself, and the texture counts of the resource manager show whether that
 * released everything.
 */
#include <cmath>
#include <cstdio>
#include <vector>

#include "Tessel/Core/Animation.h"
#include "headless_platform.h"
#include "hge.h"
#include "png_files.h"
#include "script_fixture.h"

namespace {
using Tessel::CAnimation;
using Tessel::CResourceManager;

// Decimal text is the same 32-bit value as the hex form: 255 * 16777216 + 255 * 256 = 4278255360 =
// 0xFF00FF00. Alpha is taken as written, so 16777215 keeps alpha 0. Text that is no number gives
// opaque white.
TEST(ParseColorTest, HexAndDecimalText) {
    struct Case {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"0xFF00FF00", 0xFF00FF00u}, {"0xff00ff00", 0xFF00FF00u},   {"4278255360", 0xFF00FF00u}, {"0x0", 0u}, {"0", 0u},
        {"16777215", 0x00FFFFFFu},   {"not a colour", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(Tessel::ParseColor(c.text), c.value) << c.text;
}

// Scripts on animations over real textures of a started (headless) platform.
class AnimationScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before dir_ is used.
        if (HasFatalFailure()) return;
        std::string error;
        hge_ = qfsupport::StartHeadlessPlatform("", &error);
        ASSERT_NE(hge_, nullptr) << error;
        // Every case needs real textures: without them each one fails here, not later.
        HTEXTURE probe = hge_->Texture_Create(1, 1);
        ASSERT_NE(probe, 0u) << "the renderer makes no textures";
        hge_->Texture_Free(probe);
        ASSERT_TRUE(qfsupport::WriteSolidPng(Sheet(), 64, 32, 0xFFFFFFFFu));
        // Textures resolve against the game folder: name them absolutely.
        Host().DoString("SHEET = '" + Sheet() + "'");
    }
    std::string Sheet() const { return dir_ / "sheet.png"; }
    // The script side goes first, while the platform that owns the textures is still running.
    void TearDown() override {
        ScriptTest::TearDown();
        qfsupport::StopPlatform(hge_);
    }

    // Takes a script's animation back (the adopter's part) and clears the global.
    CAnimation* Take(const char* global) {
        lua_State* s = L();
        // The pointer has to be read before the global is cleared; after that no script can reach,
        // under this name, the object the caller is about to delete.
        CAnimation* a = luabind::object_cast<CAnimation*>(luabind::globals(s)[global]);
        luabind::globals(s)[global] = luabind::nil;
        return a;
    }

    void Rect(hgeSprite* s, float& x, float& y, float& w, float& h) { s->GetTextureRect(&x, &y, &w, &h); }

    HGE* hge_ = nullptr;
};

TEST_F(AnimationScriptTest, AnimationFromATextureName) {
    Host().DoString(
        "a = CreateAnimationByTextureName(SHEET)\n"
        "info = table.concat({a:GetWidth(), a:GetHeight(), a:GetHotX(), a:GetHotY(), a:GetSpeed(),"
        " tostring(a:IsPlaying()), a:GetFrames(), a:GetColorStr()}, ' ')\n"
        "a:SetSpeed(12) a:Play()\n"
        "after = tostring(a:IsPlaying()) .. ' ' .. a:GetSpeed()");
    // The streamed text is evaluated only when the check fails, so console_[0] is not touched on
    // an empty console.
    ASSERT_TRUE(console_.empty()) << console_[0];
    // A new animation covers the whole 64 by 32 image with its hot spot in the middle (32, 16),
    // stands still and has one white frame.
    EXPECT_EQ(Global("info"), "64 32 32 16 0 false 1 0xFFFFFFFF");
    EXPECT_EQ(Global("after"), "true 12");
    EXPECT_EQ(CResourceManager::GetInstance().TextureCount(Sheet()), 1);
    delete Take("a");
    // The animation held the only count, so deleting it also takes the texture out of the cache.
    EXPECT_FALSE(CResourceManager::GetInstance().IsTextureCached(Sheet()));
}

TEST_F(AnimationScriptTest, ColoursAsTextAndByVertex) {
    Host().DoString(
        "a = CreateAnimationByTextureName(SHEET)\n"
        "a:SetColor('0x8000FF00')\n"
        "c1 = a:GetColorStr() .. ' ' .. a:GetColor(3)\n"
        "a:SetColor('0')\n"
        "c2 = a:GetColorStr()\n"
        "SetSpriteColor(a, '4278255360')\n"
        "c3 = GetSpriteColorStr(a)");
    ASSERT_TRUE(console_.empty()) << console_[0];
    // GetColor gives the vertex colour as an unsigned number: 0x8000FF00 = 2147483648 + 65280 =
    // 2147548928. A signed result would be negative.
    EXPECT_EQ(Global("c1"), "0x8000FF00 2147548928");
    EXPECT_EQ(Global("c2"), "0x00000000");
    EXPECT_EQ(Global("c3"), "0xFF00FF00");

    // A vertex outside the quad is a script error, not a read past it.
    Host().DoString("a:GetColor(4)");
    Host().DoString("a:GetColor(-1)");
    ASSERT_EQ(console_.size(), 2u);
    EXPECT_NE(console_[0].find("GetColor: vertex 4 is not 0 to 3"), std::string::npos) << console_[0];
    delete Take("a");
}

TEST_F(AnimationScriptTest, FramesRewindAndRates) {
    Host().DoString(
        "a = CreateAnimationByTextureName(SHEET)\n"
        "a:SetTextureRect(0, 0, 8, 8)\n"
        "a:SetFrames(10)\n"
        "a:Rewind(true)  r1 = a:GetFrame()\n"
        "a:Rewind(false) r2 = a:GetFrame()\n"
        "a:SetFrame(3) a:SetMode(1) m = a:GetMode() .. ' ' .. a:GetFrame()\n"
        "a:SetFrames(0) f = a:GetFrames()\n");
    ASSERT_TRUE(console_.empty()) << console_[0];
    EXPECT_EQ(Global("r1"), "9");
    EXPECT_EQ(Global("r2"), "0");
    // Choosing mode 1 moves to the last frame, so the frame 3 set just before becomes 9 of 0 to 9.
    EXPECT_EQ(Global("m"), "1 9");
    // A frame count of 0 is raised to 1.
    EXPECT_EQ(Global("f"), "1");

    CAnimation* a = Take("a");
    // No rate, a negative rate, a single frame: updates return and change nothing.
    for (float speed : {0.0f, -5.0f}) {
        a->SetSpeed(speed);
        a->Play();
        for (int i = 0; i < 100; ++i) a->Update(1000.0f);
        EXPECT_EQ(a->GetFrame(), 0);
    }
    delete a;
}

TEST_F(AnimationScriptTest, TextureRectangleScrollsAndWraps) {
    Host().DoString(
        "a = CreateAnimationByTextureName(SHEET)\n"
        "a:SetTextureRect(8, 4, 16, 16)");
    CAnimation* a = luabind::object_cast<CAnimation*>(luabind::globals(L())["a"]);
    float x, y, w, h;
    Host().DoString("a:ChangeTextureRect(64, 32)");  // exactly the image size: no move
    Rect(a, x, y, w, h);
    EXPECT_EQ(x, 8.0f);
    EXPECT_EQ(y, 4.0f);
    // Only the origin wraps into the 64 by 32 image: x is 8 - 16 = -8, plus 64 gives 56; y is 4 +
    // 40 = 44, minus 32 gives 12. The size stays 16, even though 56 + 16 reaches past the right
    // edge.
    Host().DoString("a:ChangeTextureRect(-16, 40)");
    Rect(a, x, y, w, h);
    EXPECT_EQ(x, 56.0f);
    EXPECT_EQ(y, 12.0f);
    EXPECT_EQ(w, 16.0f);
    EXPECT_EQ(h, 16.0f);
    EXPECT_TRUE(console_.empty()) << console_[0];
    delete Take("a");
}

// Creation still returns an animation when the file is missing. Scrolling and choosing a frame
// must then not turn the absent image's size into NaN or infinity.
TEST_F(AnimationScriptTest, TextureThatDidNotLoadGivesNoNaN) {
    Host().DoString(
        "a = CreateAnimationByTextureName('missing.png')\n"
        "a:ChangeTextureRect(5, 7)\n"
        "a:SetFrames(4) a:SetFrame(3)");
    CAnimation* a = Take("a");
    ASSERT_NE(a, nullptr);
    float x, y, w, h;
    Rect(a, x, y, w, h);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h));
    // The quad's texture coordinates are computed separately from the rectangle, so both are
    // checked.
    for (const hgeVertex& v : a->GetQuad().v) EXPECT_TRUE(std::isfinite(v.tx) && std::isfinite(v.ty));
    delete a;
}

TEST_F(AnimationScriptTest, CloneCoversTheWholeTextureAndCountsIt) {
    Host().DoString(
        "a = CreateAnimationByTextureName(SHEET)\n"
        "a:SetTextureRect(8, 8, 8, 8) a:SetFrames(3) a:SetSpeed(5) a:SetColor('0x11223344')\n"
        "b = CloneAnimation(a)\n"
        "info = table.concat({b:GetWidth(), b:GetHeight(), b:GetHotX(), b:GetHotY(), b:GetFrames(),"
        " b:GetSpeed(), b:GetColorStr()}, ' ')");
    ASSERT_TRUE(console_.empty()) << console_[0];
    // The clone takes only the texture from its source: rectangle, frames, speed and colour are
    // back at the values of a new animation.
    EXPECT_EQ(Global("info"), "64 32 32 16 1 0 0xFFFFFFFF");
    EXPECT_EQ(CResourceManager::GetInstance().TextureCount(Sheet()), 2);
    CAnimation* a = Take("a");
    CAnimation* b = Take("b");
    CAnimation copy(*b);  // the copy holds its own count
    EXPECT_EQ(CResourceManager::GetInstance().TextureCount(Sheet()), 3);
    delete a;
    delete b;
    // Only the local copy still counts; it is destroyed at the end of this body, before TearDown
    // stops the platform.
    EXPECT_EQ(CResourceManager::GetInstance().TextureCount(Sheet()), 1);
}
}  // namespace
