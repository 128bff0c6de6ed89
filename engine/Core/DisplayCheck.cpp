/*
 * Passes a requested size only if the platform lists that exact width and height at four bytes per
 * pixel, and shows an error box on either refusal.
 */
#include "engine/Core/Helpers.h"
#include "qf_os.h"

// ---------------------------------------------------------------- display check

bool CheckDisplay(int width, int height) {
    qf::DisplayMode desktop;
    // An unreadable desktop mode skips this test instead of refusing.
    if (qf::GetDesktopMode(desktop) && desktop.width < desktop.height) {
        qf::ShowMessageBox("The game cannot be run in Portrait mode.", "Portrait Mode", qf::MB_ICON_ERROR);
        return false;
    }
    // Rounds bits up to bytes: 32 gives 39 / 8 = 4, 24 gives 31 / 8 = 3.
    for (const qf::DisplayMode& m : qf::GetDisplayModes()) {
        // A 32-bit mode is one of 4 bytes per pixel.
        if (m.width == width && m.height == height && (m.bpp + 7) / 8 == 4) return true;
    }
    qf::ShowMessageBox(
        "The application requires screen resolution " + std::to_string(width) + " x " + std::to_string(height) + ".",
        "Initialization fail.", qf::MB_ICON_ERROR);
    return false;
}
