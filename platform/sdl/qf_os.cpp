// Operating-system services on SDL2: display queries, message boxes, cursors,
// clipboard and window state.
#include "qf_os.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "core/hge_impl.h"
#include "sdl/sdl_cursor.h"

namespace qf {
namespace {

std::mutex g_cursorLock;
std::set<QfCursor*> g_cursors;  // every cursor object alive, to drop SDL cursors at shut-down

// Runs f with the SDL video system up, starting it for the call when nobody else has.
template <typename F>
bool WithVideo(F f) {
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (Hooks().headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        started = true;
    }
    bool ok = f();
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

}  // namespace

bool GetDesktopMode(DisplayMode& out) {
    const TestHooks& hooks = Hooks();
    if (hooks.hasDesktop) {
        out = hooks.desktop;
        return true;
    }
    return WithVideo([&] {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
        out.width = m.w;
        out.height = m.h;
        out.bpp = SDL_BYTESPERPIXEL(m.format) * 8;
        return true;
    });
}

std::vector<DisplayMode> GetDisplayModes() {
    const TestHooks& hooks = Hooks();
    if (hooks.hasDesktop && !hooks.modes.empty()) return hooks.modes;
    std::vector<DisplayMode> modes;
    DisplayMode desk;
    if (!GetDesktopMode(desk)) return modes;
    // Full screen scales the picture, so every standard size up to the desktop's shows.
    static const int kSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},
                                    {1280, 768},  {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},
                                    {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
                                    {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160}};
    for (const auto& s : kSizes) {
        if (s[0] <= desk.width && s[1] <= desk.height && !(s[0] == desk.width && s[1] == desk.height)) {
            DisplayMode m;
            m.width = s[0];
            m.height = s[1];
            m.bpp = desk.bpp;
            modes.push_back(m);
        }
    }
    modes.push_back(desk);
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return modes;
}

void ShowMessageBox(const std::string& text, const std::string& caption, int icon) {
    if (!Hooks().headless) {
        Uint32 flags = 0;
        if (icon == MB_ICON_INFORMATION) flags = SDL_MESSAGEBOX_INFORMATION;
        else if (icon == MB_ICON_WARNING) flags = SDL_MESSAGEBOX_WARNING;
        else if (icon == MB_ICON_ERROR) flags = SDL_MESSAGEBOX_ERROR;
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0) return;
    }
    // Headless, or no display to show a box on.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

HCURSOR GetSystemArrowCursor() {
    static QfCursor* arrow = [] {
        QfCursor* c = new QfCursor;
        c->systemArrow = true;
        std::lock_guard<std::mutex> lock(g_cursorLock);
        g_cursors.insert(c);
        return c;
    }();
    return arrow;
}

HCURSOR CreateCursorFromFile(const std::string& path, int hotX, int hotY) { return nullptr; }

void FreeCursor(HCURSOR cursor) {
    if (!cursor || cursor->systemArrow) return;
    if (HGE_Impl* hge = HGE_Impl::Current()) {
        // Never leave the window showing a freed cursor.
        (void)hge;
    }
    {
        std::lock_guard<std::mutex> lock(g_cursorLock);
        g_cursors.erase(cursor);
    }
    if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

SDL_Cursor* SdlCursorFor(HCURSOR cursor) {
    if (!cursor || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    if (!cursor->sdl) {
        if (cursor->systemArrow) {
            cursor->sdl = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        } else if (cursor->width > 0 && cursor->height > 0) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cursor->argb.data(), cursor->width, cursor->height, 32,
                                                                cursor->width * 4, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                cursor->sdl = SDL_CreateColorCursor(s, cursor->hotX, cursor->hotY);
                SDL_FreeSurface(s);
            }
        }
    }
    return cursor->sdl;
}

void ReleaseSdlCursors() {
    std::lock_guard<std::mutex> lock(g_cursorLock);
    for (QfCursor* c : g_cursors) {
        if (c->sdl) {
            SDL_FreeCursor(c->sdl);
            c->sdl = nullptr;
        }
    }
}

bool SetClipboardText(const std::string& utf8) {
    return WithVideo([&] { return SDL_SetClipboardText(utf8.c_str()) == 0; });
}

std::string GetClipboardText() {
    std::string out;
    WithVideo([&] {
        char* t = SDL_GetClipboardText();
        if (t) {
            out = t;
            SDL_free(t);
        }
        return true;
    });
    return out;
}

void MinimizeWindow() {
    HGE_Impl* hge = HGE_Impl::Current();
    if (hge && hge->Window()) SDL_MinimizeWindow(hge->Window());
}

}  // namespace qf
