// Cursors the window can show: the system arrow, the system hand or a colour image. The SDL cursor is
// made on first use and dropped when the video system stops, so a cursor object stays
// valid across platform restarts.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hge.h"

struct QfCursor {
    bool systemArrow = false;
    bool systemHand = false;
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;  // width x height, top row first
    SDL_Cursor* sdl = nullptr;
};

namespace qf {

// The SDL cursor for a cursor object (made now if needed); null when SDL cannot make one.
SDL_Cursor* SdlCursorFor(HCURSOR cursor);
// Frees every SDL cursor made so far; called before the video system stops.
void ReleaseSdlCursors();

}  // namespace qf
