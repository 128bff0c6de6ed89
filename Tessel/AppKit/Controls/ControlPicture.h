// The pictures the slider, the check box and the progress bar own: one-frame animations
// of whole textures, made by texture name, and their draws in a colour for one draw.
#pragma once

#include <memory>
#include <string>

#include "Tessel/Core/Animation.h"

namespace Tessel {

// The whole named texture as a one-frame picture with its hot spot in the middle, or
// null when the texture does not load (a missing picture draws nothing, not a blank quad).
std::unique_ptr<CAnimation> TexturePicture(const std::string& name);

// The picture's own colour (of its first vertex) with its alpha times the opacity.
DWORD FadedColor(const hgeSprite& picture, float opacity);

// Stretched over the rectangle, or at a point by its hot spot, in the given colour; the
// picture's own colours (all four vertices) are put back afterwards.
void DrawStretched(hgeSprite& picture, float left, float top, float width, float height, DWORD color);
void DrawAt(hgeSprite& picture, float x, float y, DWORD color);

// A clipping coordinate made an integer (truncated); values beyond an int, and NaN, are
// pinned rather than left undefined.
int ClipInt(float value);

}  // namespace Tessel
