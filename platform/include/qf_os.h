// Operating-system services the engine needs besides the kit interface: display
// queries, message boxes, cursors, clipboard, window state. Implemented on SDL2.
#pragma once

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

enum MessageBoxIcon { MB_ICON_NONE = 0, MB_ICON_INFORMATION = 1, MB_ICON_WARNING = 2, MB_ICON_ERROR = 3 };
// A modal box with an OK button. Under QF_HEADLESS it writes "caption: text" to
// standard error and returns at once.
void ShowMessageBox(const std::string& text, const std::string& caption, int icon = MB_ICON_NONE);

// Cursors the window can show (HGE_Impl::System_SetCursor).
HCURSOR GetSystemArrowCursor();
// A colour cursor from an image file (PNG, BMP, CUR with one image), hot spot in pixels.
// Null when the file cannot be read.
HCURSOR CreateCursorFromFile(const std::string& path, int hotX, int hotY);
void FreeCursor(HCURSOR cursor);

bool SetClipboardText(const std::string& utf8);
std::string GetClipboardText();

void MinimizeWindow();

}  // namespace qf
