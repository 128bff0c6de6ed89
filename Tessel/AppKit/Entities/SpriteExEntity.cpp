/*
 * Draws the inherited sprite in the entity's tint and lets callers change the sprite's colour, hot
 * spot and texture rectangle. The changes go straight into the sprite object, so anything else
 * drawing with it sees them, and without a sprite they leave it out.
 */
#include "Tessel/AppKit/Entities/SpriteExEntity.h"

#include "Tessel/Core/Animation.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/DrawHelpers.h"
#include "hgesprite.h"

namespace Tessel {

CSpriteExEntity::CSpriteExEntity() {}

void CSpriteExEntity::Render() {
    // IsVisible also says "not destroyed, not hidden, nor any ancestor".
    if (!m_pSprite || !IsVisible()) return;
    // Only vertex 0 is read as the colour to put back, so the sprite is expected to have one
    // colour on all four.
    const DWORD saved = m_pSprite->GetColor(0);
    QuorFramework::drawing::DrawEntitySprite(*this, *m_pSprite, m_tintColor, saved);
}

void CSpriteExEntity::SetColorText(const std::string& color) {
    const uint32_t c = ParseColor(color);
    // The index -1 means all four vertices.
    if (m_pSprite) m_pSprite->SetColor(c, -1);
    m_color = c;
}

void CSpriteExEntity::SetHotSpot(float x, float y) {
    if (m_pSprite) m_pSprite->SetHotSpot(x, y);
}

hgeRect CSpriteExEntity::GetTextureRect() const {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (m_pSprite) m_pSprite->GetTextureRect(&x, &y, &w, &h);
    return hgeRect(x, y, w, h);
}

void CSpriteExEntity::SetTextureRect(const hgeRect& rect) {
    // The true also resizes the sprite to the new width and height. A rectangle from
    // GetTextureRect fits as it is: (32, 16, 64, 48) means 64 by 48 pixels at (32, 16).
    if (m_pSprite) m_pSprite->SetTextureRect(rect.x1, rect.y1, rect.x2, rect.y2, true);
}

CSpriteExEntity* CreateSpriteEntity() {
    CSpriteExEntity* entity = new CSpriteExEntity();
    if (QuorFramework::EntityManager* manager = entity->GetManager()) manager->AddEntity(entity);
    else CHtmlLog::Instance().Warning("CreateSpriteEntity: there is no entity manager; the entity is not managed.");
    return entity;
}

}  // namespace Tessel
