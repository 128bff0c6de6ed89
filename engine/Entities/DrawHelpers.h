// Shared by the drawable entities.
#pragma once

#include <string>

#include "hge.h"

class hgeSprite;

namespace QuorFramework {

class CEngine;
class CEntity;

namespace drawing {

// The platform resource manager's texture of that name (a Texture block, else a file
// of that name), or 0.
HTEXTURE TextureByName(const CEngine* engine, const std::string& name);

// The colour's alpha times the opacity, truncated; red, green and blue unchanged.
DWORD FadeAlpha(DWORD color, float opacity);

// Draws the sprite at the entity's screen position, angle and scales with the colour
// faded by the screen opacity, then writes the rest colour back into it.
void DrawEntitySprite(const CEntity& entity, hgeSprite& sprite, DWORD color, DWORD restColor);

}  // namespace drawing
}  // namespace QuorFramework
