#include "engine/Entities/DrawHelpers.h"

#include "engine/Core/Engine.h"
#include "engine/Core/Entity.h"
#include "hgeresource.h"
#include "hgesprite.h"

namespace QuorFramework {
namespace drawing {

HTEXTURE TextureByName(const CEngine* engine, const std::string& name) {
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources && !name.empty() ? resources->GetTexture(name.c_str(), 0) : 0;
}

DWORD FadeAlpha(DWORD color, float opacity) {
    float a = float(GETA(color)) * opacity;
    DWORD alpha = a >= 255.0f ? 255u : (a > 0.0f ? DWORD(a) : 0u);
    return SETA(color, alpha);
}

void DrawEntitySprite(const CEntity& entity, hgeSprite& sprite, DWORD color, DWORD restColor) {
    const float sx = entity.GetScrScaleX(), sy = entity.GetScrScaleY();
    // The sprite would take a vertical scale of 0 as "the same as horizontal" and draw
    // the picture at full height; a picture scaled to nothing shows nothing.
    if (sx != 0.0f && sy != 0.0f) {
        sprite.SetColor(FadeAlpha(color, entity.GetScrOpacity()));
        sprite.RenderEx(entity.GetScrX(), entity.GetScrY(), entity.GetScrAngle(), sx, sy);
    }
    sprite.SetColor(restColor);
}

}  // namespace drawing
}  // namespace QuorFramework
