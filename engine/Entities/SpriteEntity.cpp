/*
 * Owns the sprite an entity shows and draws it through the shared helper. Setting a sprite frees
 * the previous one, builds a new one and resets both colours, so a custom colour has to be set
 * afterwards. Textures are looked up by name at that moment through the engine's resource manager.
 */
#include "engine/Entities/SpriteEntity.h"

#include "engine/Core/Engine.h"
#include "engine/Entities/DrawHelpers.h"
#include "hgeresource.h"
#include "hgesprite.h"

namespace QuorFramework {

CSpriteEntity::CSpriteEntity() { m_active = false; }

CSpriteEntity::~CSpriteEntity() { DeleteSprite(); }

void CSpriteEntity::DeleteSprite() {
    if (m_ownsSprite) delete m_pSprite;
    m_pSprite = nullptr;
    m_ownsSprite = false;
}

void CSpriteEntity::SetSprite(const std::string& textureName, float x, float y, float w, float h) {
    DeleteSprite();
    HTEXTURE tex = textureName.empty() ? 0 : drawing::TextureByName(m_pEngine, textureName);
    m_pSprite = new hgeSprite(tex, x, y, w, h);
    // The hot spot is the point the sprite is placed, turned and scaled about; for 64 x 32 it is
    // (32, 16), so the picture is centred on the entity.
    m_pSprite->SetHotSpot(w / 2.0f, h / 2.0f);
    m_ownsSprite = true;
    m_color = m_restColor = 0xFFFFFFFF;
}

void CSpriteEntity::SetSpriteFromTexture(const std::string& textureName) {
    DeleteSprite();
    if (textureName.empty()) {
        m_pSprite = new hgeSprite(0, 0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        HTEXTURE tex = drawing::TextureByName(m_pEngine, textureName);
        HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
        // True asks for the image's original size, not that of a possibly larger texture surface.
        // A texture that is not found leaves a 0 x 0 sprite.
        float w = tex && hge ? float(hge->Texture_GetWidth(tex, true)) : 0.0f;
        float h = tex && hge ? float(hge->Texture_GetHeight(tex, true)) : 0.0f;
        m_pSprite = new hgeSprite(tex, 0.0f, 0.0f, w, h);
        m_pSprite->SetHotSpot(w / 2.0f, h / 2.0f);
    }
    m_ownsSprite = true;
    m_color = m_restColor = 0xFFFFFFFF;
}

void CSpriteEntity::SetSpriteCopy(const hgeSprite* sprite) {
    DeleteSprite();
    if (!sprite) return;
    m_pSprite = new hgeSprite(*sprite);
    m_ownsSprite = true;
    // Starting from the copy's own colour keeps its tint when drawn.
    m_color = m_restColor = m_pSprite->GetColor(0);
}

void CSpriteEntity::Render() {
    if (m_pSprite) drawing::DrawEntitySprite(*this, *m_pSprite, m_color, m_restColor);
}

}  // namespace QuorFramework
