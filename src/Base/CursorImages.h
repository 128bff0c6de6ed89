// The game's own cursor pictures, the ones the program carries (by resource number): a
// magnifying glass and eight arrows, drawn at start-up rather than read from files.
#pragma once

#include <cstdint>
#include <vector>

#include "hge.h"

struct SCursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb;  // top row first
};

// The picture of cursor resource 102 or 104-111 (glass 107; arrows down 102, left 104,
// left-down 105, left-up 106, right 108, right-down 109, right-up 110, up 111). An empty
// picture for any other number.
SCursorImage DrawGameCursor(int resourceId);

// A system cursor of that picture, or null (no picture, or the platform cannot make it).
// The caller frees it with qf::FreeCursor.
HCURSOR CreateGameCursor(int resourceId);
