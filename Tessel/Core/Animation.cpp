/*
 * Makes one-frame animations over whole images, converts colours between text and numbers, and
 * binds these to Lua together with the platform's sprite and animation classes. Both creating
 * functions end in WholeImageAnimation, so a clone is set up just like a fresh animation. A
 * CAnimation carries a counted handle beside the raw texture its base draws with, and copying has
 * to keep the two in step. The AnimationScript functions adapt platform calls that do not suit
 * scripts, such as those that return results through pointers.
 */
#include "Tessel/Core/Animation.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Helpers.h"

namespace Tessel {
namespace {
HTEXTURE TextureOf(const CAnimation::TextureHandle& handle) { return static_cast<HTEXTURE>(handle.Get()); }

// The size of the image as loaded from its file; 0 for no texture.
void ImageSize(HTEXTURE tex, float& w, float& h) {
    // Set first, so that the early return still leaves the caller a defined size.
    w = h = 0.0f;
    HGE* hge = KitPlatform();
    if (!tex || !hge) return;
    w = static_cast<float>(hge->Texture_GetWidth(tex, true));
    h = static_cast<float>(hge->Texture_GetHeight(tex, true));
}

CAnimation* WholeImageAnimation(const CAnimation::TextureHandle& handle) {
    float w, h;
    ImageSize(TextureOf(handle), w, h);
    CAnimation* anim = new CAnimation(handle, 1, 0.0f, 0.0f, 0.0f, w, h);
    anim->SetHotSpot(w * 0.5f, h * 0.5f);
    return anim;
}

// Into [0, size); a size of 0 (a texture that did not load) leaves the value.
float Wrap(float value, float size) {
    if (!(size > 0.0f)) return value;
    // Floor rounds towards minus infinity, so negative values wrap too: with size 256, -10 gives
    // -10 + 256 = 246, and 300 gives 44.
    const float r = value - size * std::floor(value / size);
    // For a tiny negative value the sum can round up to size itself, which is outside the range
    // and becomes 0.
    return (r >= 0.0f && r < size) ? r : 0.0f;
}
}  // namespace

CAnimation::CAnimation(const TextureHandle& texture, int frames, float fps, float x, float y, float width, float height)
    : hgeAnimation(TextureOf(texture), frames, fps, x, y, width, height), m_texture(texture) {}

CAnimation::CAnimation(const CAnimation& other) : hgeAnimation(other), m_texture(other.m_texture) {}

CAnimation& CAnimation::operator=(const CAnimation& other) {
    // The base takes over the other's raw texture, so the handle must follow; otherwise this
    // animation would draw with one texture while keeping a different one loaded.
    hgeAnimation::operator=(other);
    m_texture = other.m_texture;
    return *this;
}

CAnimation::~CAnimation() {
    // The count goes before the platform animation.
    m_texture.Release();
}

uint32_t ParseColor(const std::string& text) {
    if (text.compare(0, 2, "0x") == 0) return static_cast<uint32_t>(HexToInt(text.c_str() + 2));
    std::istringstream in(text);
    // The classic locale has no digit grouping, so the result does not depend on the program's
    // global locale.
    in.imbue(std::locale::classic());
    // Wider than the result, so colours with a high alpha are read whole: "4278190080" gives
    // 0xFF000000.
    unsigned long long value = 0;
    if (!(in >> value)) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

CAnimation* CreateAnimationByTextureName(const std::string& name) {
    return WholeImageAnimation(CResourceManager::GetInstance().GetTexture(name));
}

CAnimation* CloneAnimation(const CAnimation* source) {
    if (!source) return nullptr;
    // Works from the source's handle, so no texture name is needed and both animations count on
    // the same texture.
    return WholeImageAnimation(source->GetTextureHandle());
}

void SetSpriteColor(hgeSprite* sprite, const std::string& color) {
    // Vertex -1 means all four corners.
    if (sprite) sprite->SetColor(ParseColor(color), -1);
}

// Reads vertex 0 alone, so differing corner colours do not show in the text. A null sprite is
// written as colour 0.
std::string GetSpriteColorStr(const hgeSprite* sprite) { return UIntToHexString(sprite ? sprite->GetColor(0) : 0); }

namespace AnimationScript {
uint32_t GetColor(const hgeSprite& sprite, int vertex) {
    // Checked here because the platform uses the index on its four vertices directly.
    if (vertex < 0 || vertex > 3)
        throw std::out_of_range("GetColor: vertex " + std::to_string(vertex) + " is not 0 to 3");
    return sprite.GetColor(vertex);
}

// Frames count from 0, so the last of 8 is frame 7.
void Rewind(hgeAnimation& anim, bool toEnd) { anim.SetFrame(toEnd ? anim.GetFrames() - 1 : 0); }

void SetColor(hgeAnimation& anim, const std::string& color) { anim.SetColor(ParseColor(color), -1); }

std::string GetColorStr(const hgeAnimation& anim) { return UIntToHexString(anim.GetColor(0)); }

float GetHotX(const hgeAnimation& anim) {
    float x, y;
    anim.GetHotSpot(&x, &y);
    return x;
}

float GetHotY(const hgeAnimation& anim) {
    float x, y;
    anim.GetHotSpot(&x, &y);
    return y;
}

void ChangeTextureRect(hgeAnimation& anim, float dx, float dy) {
    float x, y, w, h, W, H;
    anim.GetTextureRect(&x, &y, &w, &h);
    ImageSize(anim.GetTexture(), W, H);
    // The qualified call bypasses the animation's own SetTextureRect, which would also place the
    // current frame. Only the corner wraps: in an image 256 wide, 250 moved by 10 becomes 4, while
    // width and height stay, so the rectangle may reach past the edge.
    anim.hgeSprite::SetTextureRect(Wrap(x + dx, W), Wrap(y + dy, H), w, h, true);
}

void SetTextureRect(hgeAnimation& anim, float x, float y, float width, float height) {
    anim.SetTextureRect(x, y, width, height);
}
}  // namespace AnimationScript

bool CAnimation::RegisterLuaClass() {
    using namespace luabind;
    namespace S = AnimationScript;
    // Bases are registered before the classes derived from them, as luabind looks them up by then.
    // The creating functions return plain pointers with no adopt policy, so Lua does not delete
    // the animations they make.
    lua_State* L = CScriptManager::GetLuaState();
    module(
        L)[class_<hgeSprite>("spr")
               .def("SetFlip", &hgeSprite::SetFlip)
               .def("GetColor", &S::GetColor)
               .def("GetWidth", &hgeSprite::GetWidth)
               .def("GetHeight", &hgeSprite::GetHeight),
           class_<hgeAnimation, hgeSprite>("Animation")
               .def("Play", &hgeAnimation::Play)
               .def("Stop", &hgeAnimation::Stop)
               .def("Resume", &hgeAnimation::Resume)
               .def("IsPlaying", &hgeAnimation::IsPlaying)
               .def("GetFrame", &hgeAnimation::GetFrame)
               .def("SetFrame", &hgeAnimation::SetFrame)
               .def("GetFrames", &hgeAnimation::GetFrames)
               .def("SetFrames", &hgeAnimation::SetFrames)
               .def("Rewind", &S::Rewind)
               .def("SetMode", &hgeAnimation::SetMode)
               .def("GetMode", &hgeAnimation::GetMode)
               .def("SetHotSpot", &hgeAnimation::SetHotSpot)
               .def("SetBlendMode", &hgeAnimation::SetBlendMode)
               .def("GetWidth", &hgeAnimation::GetWidth)
               .def("GetHeight", &hgeAnimation::GetHeight)
               .def("GetSpeed", &hgeAnimation::GetSpeed)
               .def("SetSpeed", &hgeAnimation::SetSpeed)
               .def("GetHotX", &S::GetHotX)
               .def("GetHotY", &S::GetHotY)
               .def("SetColor", &S::SetColor)
               .def("GetColorStr", &S::GetColorStr)
               .def("GetColor", &S::GetColor)
               .def("ChangeTextureRect", &S::ChangeTextureRect)
               .def("SetTextureRect", &S::SetTextureRect),
           class_<CAnimation, hgeAnimation>("CAnimation"),
           def("CreateAnimationByTextureName", &CreateAnimationByTextureName), def("SetSpriteColor", &SetSpriteColor),
           def("GetSpriteColorStr", &GetSpriteColorStr), def("CloneAnimation", &CloneAnimation)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(Animation, &Tessel::CAnimation::RegisterLuaClass);
