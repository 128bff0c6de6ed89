// Operating-system services the engine needs besides the kit interface: display
// queries, message boxes, cursors, clipboard, window state. Implemented on SDL2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hge.h"
#include "qf_hooks.h"

namespace qf {

typedef DisplayModeSpec DisplayMode;

// The desktop's size and depth (QF_DESKTOP replaces it). False when no display answers.
bool GetDesktopMode(DisplayMode& out);
// The modes the game can show: the desktop's own and every smaller standard size at the
// desktop's depth (QF_DESKTOP replaces the list).
std::vector<DisplayMode> GetDisplayModes();
// Whether a display answers at all (under QF_HEADLESS the off-screen one does);
// QF_DESKTOP does not count, so a program can say there is nothing to show a window on.
bool IsDisplayReachable();

enum MessageBoxIcon { MB_ICON_NONE = 0, MB_ICON_INFORMATION = 1, MB_ICON_WARNING = 2, MB_ICON_ERROR = 3 };
// A modal box with an OK button. Under QF_HEADLESS it writes "caption: text" to
// standard error and returns at once.
void ShowMessageBox(const std::string& text, const std::string& caption, int icon = MB_ICON_NONE);

// Cursors the window can show (HGE_Impl::System_SetCursor).
HCURSOR GetSystemArrowCursor();
HCURSOR GetSystemHandCursor();
// A colour cursor from ARGB pixels (top row first, at most 256 x 256), hot spot in pixels.
HCURSOR CreateCursorFromPixels(const uint32_t* argb, int width, int height, int hotX, int hotY);
// A colour cursor from an image file (PNG, BMP, CUR with one image), hot spot in pixels.
// Null when the file cannot be read.
HCURSOR CreateCursorFromFile(const std::string& path, int hotX, int hotY);
void FreeCursor(HCURSOR cursor);

bool SetClipboardText(const std::string& utf8);
std::string GetClipboardText();

void MinimizeWindow();

}  // namespace qf
