// An entity that draws one platform sprite, placed, rotated, scaled and faded by the
// entity tree. It is never updated, only drawn.
#pragma once

#include <string>

#include "engine/Core/Entity.h"
#include "hge.h"

class hgeSprite;

namespace QuorFramework {

class CSpriteEntity : public CEntity {
public:
    CSpriteEntity();
    ~CSpriteEntity() override;

    // A new owned sprite over (x, y, w, h) of the resource manager's texture of that
    // name (without texture for ""), hot spot at its centre.
    void SetSprite(const std::string& textureName, float x, float y, float w, float h);
    // A new owned sprite over the whole named texture, hot spot at its centre; for ""
    // an untextured 1 x 1 sprite with the hot spot at 0.
    void SetSpriteFromTexture(const std::string& textureName);
    // A new owned copy; both colours become the copy's first-vertex colour.
    void SetSpriteCopy(const hgeSprite* sprite);

    // Draws with the colour, its alpha times the screen opacity, then puts the rest
    // colour back into the sprite.
    void Render() override;

    hgeSprite* GetSprite() const { return m_pSprite; }
    void SetColor(DWORD color) { m_color = color; }
    DWORD GetColor() const { return m_color; }
    void SetRestColor(DWORD color) { m_restColor = color; }
    DWORD GetRestColor() const { return m_restColor; }

protected:
    void DeleteSprite();

    hgeSprite* m_pSprite = nullptr;
    DWORD m_color = 0xFFFFFFFF;
    DWORD m_restColor = 0xFFFFFFFF;
    bool m_ownsSprite = false;
};

}  // namespace QuorFramework
