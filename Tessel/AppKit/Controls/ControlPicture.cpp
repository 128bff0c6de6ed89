/*
 * Loads whole textures as pictures and draws them in a temporary colour, restoring their own
 * afterwards.
 */
#include "Tessel/AppKit/Controls/ControlPicture.h"

#include "engine/Entities/DrawHelpers.h"

namespace Tessel {
namespace {
// Restores in its destructor, so the colours come back on every way out of a draw. It must be
// created before SetColor, or it would save the temporary colour.
struct SavedColors {
    explicit SavedColors(hgeSprite& sprite) : picture(sprite) {
        for (int i = 0; i < 4; ++i) own[i] = picture.GetColor(i);
    }
    ~SavedColors() {
        for (int i = 0; i < 4; ++i) picture.SetColor(own[i], i);
    }
    hgeSprite& picture;
    DWORD own[4];
};
}  // namespace

std::unique_ptr<CAnimation> TexturePicture(const std::string& name) {
    std::unique_ptr<CAnimation> picture(CreateAnimationByTextureName(name));
    // An animation can exist without a texture, so that case is turned into null too.
    if (picture && !picture->GetTexture()) picture.reset();
    return picture;
}

DWORD FadedColor(const hgeSprite& picture, float opacity) {
    return QuorFramework::drawing::FadeAlpha(picture.GetColor(0), opacity);
}

void DrawStretched(hgeSprite& picture, float left, float top, float width, float height, DWORD color) {
    SavedColors saved(picture);
    picture.SetColor(color);
    picture.RenderStretch(left, top, left + width, top + height);
}

void DrawAt(hgeSprite& picture, float x, float y, DWORD color) {
    SavedColors saved(picture);
    picture.SetColor(color);
    picture.Render(x, y);
}

int ClipInt(float value) {
    // NaN is the one value that differs from itself.
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31; converting 2^31 itself to int would be
    // undefined.
    if (value >= 2147483520.0f) return 2147483520;
    if (value <= -2147483520.0f) return -2147483520;
    return int(value);
}

}  // namespace Tessel
