// The engine's sprite entity as scripts see it ("Sprite"): drawn in a tint colour of its
// own, whose alpha is scaled by the screen opacity.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Entities/SpriteEntity.h"
#include "hgerect.h"

namespace Tessel {

class CSpriteExEntity : public QuorFramework::CSpriteEntity {
public:
    // No sprite, inactive (never updated, only drawn), not owning.
    CSpriteExEntity();

    // Tint colour on all four vertices, alpha times the screen opacity; the sprite's
    // own colour is put back afterwards.
    void Render() override;

    void SetTintColor(uint32_t color) { m_tintColor = color; }
    uint32_t GetTintColor() const { return m_tintColor; }

    // The sprite's vertex colours and the entity's colour. Not what is drawn: the tint
    // colour is. Scripts rely on the call being there, so it stays as it always was.
    void SetColorText(const std::string& color);
    void SetHotSpot(float x, float y);
    // x1, y1 = position; x2, y2 = width and height (not corners).
    hgeRect GetTextureRect() const;
    void SetTextureRect(const hgeRect& rect);

    // "Sprite" and "CreateSpriteEntity".
    static bool RegisterLuaClass();

private:
    uint32_t m_tintColor = 0xFFFFFFFF;
};

// A new sprite entity handed to the entity manager (which owns it).
CSpriteExEntity* CreateSpriteEntity();

}  // namespace Tessel
