// Pixel-exact tests of a point against a sprite drawn by an entity: the alpha of the
// texel under the point decides.
#pragma once

#include "hgevector.h"

class hgeSprite;

namespace QuorFramework {

class CEntity;

// The screen point in the sprite's own pixels (unrotated, unscaled, from its top left
// as drawn), given the entity that draws it.
hgeVector ScreenToSpritePoint(const CEntity* entity, const hgeSprite* sprite, const hgeVector& point);
// Whether the point falls on an opaque texel of the sprite's current frame as the
// entity draws it (flips included). False for an entity scaled to 0 on either axis.
bool IsScreenPointOnSprite(const CEntity* entity, const hgeSprite* sprite, const hgeVector& point);
inline bool IsScreenPointOnSprite(const CEntity* entity, const hgeSprite* sprite, float x, float y) {
    return IsScreenPointOnSprite(entity, sprite, hgeVector(x, y));
}
// Whether the texel (x mod W, y mod H) of the sprite's texture has a non-zero alpha.
bool IsTexelOpaque(const hgeSprite* sprite, float x, float y);
// (x, y) relative to the hot spot: whether that pixel of the sprite's current frame is
// opaque (alpha at least 1). False outside the sprite.
bool IsSpritePixelOpaque(const hgeSprite* sprite, float x, float y);
// The top-left texel of the sprite's current frame as its quad shows it (an
// animation's texture rectangle stays its first frame's), whatever the flips.
void GetSpriteFrameOrigin(const hgeSprite* sprite, float* x, float* y);

}  // namespace QuorFramework
