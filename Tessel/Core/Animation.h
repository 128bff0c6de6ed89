// The platform's sprites and animations as scripts see them ("spr", "Animation"),
// and the kit's animation that keeps its texture loaded through a counted handle
// ("CAnimation").
#pragma once

#include <cstdint>
#include <string>

#include "Tessel/Core/ResourceManager.h"
#include "hgeanim.h"

namespace Tessel {
class CAnimation : public hgeAnimation {
public:
    typedef CResourceManager::TexturePtr TextureHandle;

    // The platform animation on the handle's texture; the animation holds one more
    // count on it for its whole life.
    CAnimation(const TextureHandle& texture, int frames, float fps, float x, float y, float width, float height);
    CAnimation(const CAnimation& other);
    CAnimation& operator=(const CAnimation& other);
    ~CAnimation() override;

    const TextureHandle& GetTextureHandle() const { return m_texture; }

    // The script names of this file: "spr", "Animation", "CAnimation" and the
    // functions below.
    static bool RegisterLuaClass();

private:
    TextureHandle m_texture;
};

// "0x" followed by hexadecimal digits, else a decimal number. Text that is neither
// gives opaque white, the colour sprites start with.
uint32_t ParseColor(const std::string& text);

// A new animation over the whole image of the named texture: one frame, no rate,
// hot spot in the middle. The caller (whoever adopts it) owns it.
CAnimation* CreateAnimationByTextureName(const std::string& name);
// The same over the source's texture; frames, rectangle, mode, speed and colours are
// not copied. Null for a null source.
CAnimation* CloneAnimation(const CAnimation* source);
void SetSpriteColor(hgeSprite* sprite, const std::string& color);
std::string GetSpriteColorStr(const hgeSprite* sprite);

// The binding's own operations on platform sprites and animations.
namespace AnimationScript {
// The colour of vertex 0..3; any other index is a script error.
uint32_t GetColor(const hgeSprite& sprite, int vertex);
void Rewind(hgeAnimation& anim, bool toEnd);
void SetColor(hgeAnimation& anim, const std::string& color);
std::string GetColorStr(const hgeAnimation& anim);
float GetHotX(const hgeAnimation& anim);
float GetHotY(const hgeAnimation& anim);
// Scrolls the texture rectangle, wrapping inside the image; the frame is not laid
// out again.
void ChangeTextureRect(hgeAnimation& anim, float dx, float dy);
// Moves the rectangle (and so the first frame) and shows the current frame there.
void SetTextureRect(hgeAnimation& anim, float x, float y, float width, float height);
}  // namespace AnimationScript
}  // namespace Tessel
