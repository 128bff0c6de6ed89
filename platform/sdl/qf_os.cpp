// Operating-system services on SDL2: display queries, message boxes, cursors,
// clipboard and window state.
#include "qf_os.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "core/hge_impl.h"
#include "qf_files.h"
#include "sdl/sdl_cursor.h"

namespace qf {
namespace {

// Wraps SDL2 for the engine's desktop needs and keeps the life of a cursor object apart from the
// life of SDL's own cursor. Display and clipboard calls go through WithVideo, which borrows the
// video system while it is not running. A cursor is turned into ARGB pixels when it is created and
// entered in g_cursors; SdlCursorFor makes an SDL cursor from it only when the window wants to
// show it. ReleaseSdlCursors has to run before the video system stops, and a later SdlCursorFor
// then builds the SDL cursor again from the kept pixels.
std::mutex g_cursorLock;
std::set<QfCursor*> g_cursors;  // every cursor object alive, to drop SDL cursors at shut-down

// Runs f with the SDL video system up, starting it for the call when nobody else has.
template <typename F>
bool WithVideo(F f) {
    // Remembers whether this call did the starting, so a video system the window already uses is
    // left running.
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // A driver named in the environment wins; otherwise a headless run must not depend on a
        // real display. The hint only counts if it is set before SDL starts the video system.
        if (Hooks().headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // When video cannot start, f never runs and the caller gets false.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        started = true;
    }
    bool ok = f();
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

// Both readers build little-endian values byte by byte, so the data may lie at any alignment. They
// check no bounds: the caller has to know that 2 or 4 bytes are there.
uint32_t Get16(const unsigned char* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Uses libpng's simplified interface, which needs a zeroed image with its version set before the
// first call.
bool DecodePng(const unsigned char* data, size_t size, QfCursor& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    image.format = PNG_FORMAT_BGRA;  // little-endian ARGB words
    // The limit is tested before the pixel buffer is allocated, which caps it at 1024 x 1024 x 4
    // bytes, 4 MiB.
    if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
        png_image_free(&image);
        return false;
    }
    out.width = (int)image.width;
    out.height = (int)image.height;
    out.argb.assign((size_t)image.width * image.height, 0);
    // A row stride of 0 means tightly packed rows, top row first, which is the layout QfCursor
    // keeps.
    if (!png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool DecodeBmp(const std::string& data, QfCursor& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), (int)data.size());
    if (!rw) return false;
    // The 1 hands the stream over to SDL, which closes it on success and on failure alike.
    SDL_Surface* s = SDL_LoadBMP_RW(rw, 1);
    if (!s) return false;
    // Converting first lets one copy loop serve every BMP depth that SDL can load.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    bool ok = c->w > 0 && c->h > 0 && c->w <= 1024 && c->h <= 1024;
    if (ok) {
        out.width = c->w;
        out.height = c->h;
        out.argb.resize((size_t)c->w * c->h);
        SDL_LockSurface(c);
        // Copied row by row because the surface's pitch may be larger than width x 4 bytes, while
        // argb has no padding.
        for (int y = 0; y < c->h; ++y)
            std::memcpy(&out.argb[(size_t)y * c->w], (const char*)c->pixels + (size_t)y * c->pitch, (size_t)c->w * 4);
        SDL_UnlockSurface(c);
    }
    SDL_FreeSurface(c);
    return ok;
}

// A Windows cursor or icon file: its first image, PNG or a device-independent bitmap of
// 1, 4, 8, 24 or 32 bits with its transparency mask.
bool DecodeCur(const std::string& file, QfCursor& out) {
    const unsigned char* d = reinterpret_cast<const unsigned char*>(file.data());
    size_t n = file.size();
    // 22 bytes are the 6-byte file header plus one 16-byte directory entry. Type 1 is an icon and
    // type 2 a cursor; an image count of 0 is refused.
    if (n < 6 + 16 || Get16(d) != 0 || (Get16(d + 2) != 1 && Get16(d + 2) != 2) || Get16(d + 4) == 0) return false;
    const unsigned char* e = d + 6;
    uint32_t bytes = Get32(e + 8), offset = Get32(e + 12);
    // Comparing with n - offset instead of adding offset and bytes keeps huge values from wrapping
    // round. The minimum of 8 bytes covers the signature comparison below.
    if (offset >= n || bytes > n - offset || bytes < 8) return false;
    const unsigned char* img = d + offset;
    static const unsigned char kPngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(img, kPngSig, 8) == 0) return DecodePng(img, bytes, out);

    if (bytes < 40) return false;
    uint32_t hdr = Get32(img);
    int32_t w = (int32_t)Get32(img + 4), h2 = (int32_t)Get32(img + 8);
    uint32_t bpp = Get16(img + 14), compression = Get32(img + 16), used = Get32(img + 32);
    if (hdr < 40 || hdr > bytes || w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048 || compression != 0) return false;
    // The stored height counts the colour rows and the mask rows together, so a 32 x 32 cursor
    // says 64 here.
    int h = h2 / 2;
    if (h <= 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    // A used count of 0 means a full palette: 16 entries at 4 bits. Depths above 8 bits have no
    // palette to index.
    uint32_t colours = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
    if (colours > 256) return false;
    size_t paletteAt = hdr, xorAt = paletteAt + (size_t)colours * 4;
    // Rows are padded to 4 bytes. With w = 20 and 4 bits a colour row has 80 bits, (80 + 31) / 32
    // = 3 words, so 12 bytes; its mask row takes 4 bytes.
    size_t xorStride = (((size_t)w * bpp + 31) / 32) * 4, andStride = (((size_t)w + 31) / 32) * 4;
    size_t andAt = xorAt + xorStride * h;
    // The colour rows must fit completely, but a missing or cut-off mask only clears hasMask and
    // the picture still loads.
    if (andAt > bytes) return false;
    bool hasMask = andAt + andStride * h <= bytes;

    out.width = w;
    out.height = h;
    out.argb.assign((size_t)w * h, 0);
    bool anyAlpha = false;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = img + xorAt + xorStride * (size_t)(h - 1 - y);  // rows run bottom-up
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            if (bpp == 32) {
                px = Get32(row + (size_t)x * 4);
                // Older 32-bit images leave the alpha byte at 0 throughout, so one non-zero alpha
                // is what shows that the channel is in use.
                if (px >> 24) anyAlpha = true;
            } else if (bpp == 24) {
                const unsigned char* p = row + (size_t)x * 3;
                px = 0xFF000000u | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
            } else {
                uint32_t index;
                // Packed pixels start at the high end of the byte: at 4 bits an even x takes the
                // upper half, and at 1 bit x = 10 reads byte 1 shifted right by 5.
                if (bpp == 8) index = row[x];
                else if (bpp == 4) index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
                else index = (row[x / 8] >> (7 - (x & 7))) & 1;
                // A short palette can leave indexes without an entry; they take entry 0, so the
                // read below stays inside the palette.
                if (index >= colours) index = 0;
                const unsigned char* p = img + paletteAt + (size_t)index * 4;
                px = 0xFF000000u | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
            }
            out.argb[(size_t)y * w + x] = px;
        }
    }
    // The mask decides transparency unless a 32-bit image brings its own alpha, whose soft edges a
    // one-bit mask would destroy.
    if (hasMask && !(bpp == 32 && anyAlpha)) {
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = img + andAt + andStride * (size_t)(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                bool transparent = (row[x / 8] >> (7 - (x & 7))) & 1;
                uint32_t& px = out.argb[(size_t)y * w + x];
                // A set mask bit means transparent. Only the alpha byte changes; the colour stays.
                px = transparent ? (px & 0x00FFFFFFu) : (px | 0xFF000000u);
            }
        }
    }
    return true;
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
        // Counts storage bytes, not colour bits, so a desktop with 24 colour bits kept in 4 bytes
        // reports 32.
        out.bpp = SDL_BYTESPERPIXEL(m.format) * 8;
        return true;
    });
}

std::vector<DisplayMode> GetDisplayModes() {
    const TestHooks& hooks = Hooks();
    // The replacement list is returned as given, without sorting. A replaced desktop with no list
    // still gets the standard sizes below, cut to that desktop.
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
        // Both sides must fit, and the desktop's own size is left out because it is added once
        // after the loop. A 1366 x 768 desktop keeps 1360 x 768, drops 1152 x 864 for its height,
        // and ends with seven modes.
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

bool IsDisplayReachable() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not named.
    const bool named = asked && *asked;
    // Without a window system to name, SDL's probes find none (and print their own
    // complaints on the way).
    if (!Hooks().headless && !named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    return WithVideo([asked] {
        if (SDL_GetNumVideoDisplays() <= 0) return false;
        if (Hooks().headless) return true;
        // With no display SDL falls back to its off-screen or dummy driver, whose windows
        // nobody sees; that counts only when it was asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
            return asked && SDL_strcasecmp(asked, driver) == 0;
        return true;
    });
}

void ShowMessageBox(const std::string& text, const std::string& caption, int icon) {
    if (!Hooks().headless) {
        Uint32 flags = 0;
        if (icon == MB_ICON_INFORMATION) flags = SDL_MESSAGEBOX_INFORMATION;
        else if (icon == MB_ICON_WARNING) flags = SDL_MESSAGEBOX_WARNING;
        else if (icon == MB_ICON_ERROR) flags = SDL_MESSAGEBOX_ERROR;
        // A box that was shown ends the call here; if SDL fails to show it, the message still
        // reaches standard error below.
        if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0) return;
    }
    // Headless, or no display to show a box on.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

HCURSOR GetSystemArrowCursor() {
    // Made once, on the first call, and shared by all callers. FreeCursor ignores it, so the
    // pointer stays good until the program ends.
    static QfCursor* arrow = [] {
        QfCursor* c = new QfCursor;
        c->systemArrow = true;
        std::lock_guard<std::mutex> lock(g_cursorLock);
        g_cursors.insert(c);
        return c;
    }();
    return arrow;
}

HCURSOR GetSystemHandCursor() {
    static QfCursor* hand = [] {
        QfCursor* c = new QfCursor;
        c->systemHand = true;
        std::lock_guard<std::mutex> lock(g_cursorLock);
        g_cursors.insert(c);
        return c;
    }();
    return hand;
}

HCURSOR CreateCursorFromPixels(const uint32_t* argb, int width, int height, int hotX, int hotY) {
    if (!argb || width <= 0 || height <= 0 || width > 256 || height > 256) return nullptr;
    QfCursor* c = new QfCursor;
    c->width = width;
    c->height = height;
    c->argb.assign(argb, argb + (size_t)width * height);
    // The hot spot is pulled inside the picture: with a width of 32, a hotX of 40 becomes 31 and
    // -3 becomes 0.
    c->hotX = std::min(std::max(hotX, 0), width - 1);
    c->hotY = std::min(std::max(hotY, 0), height - 1);
    std::lock_guard<std::mutex> lock(g_cursorLock);
    g_cursors.insert(c);
    return c;
}

HCURSOR CreateCursorFromFile(const std::string& path, int hotX, int hotY) {
    std::string data;
    if (!ReadFile(path, data) || data.size() < 8) return nullptr;
    QfCursor* c = new QfCursor;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(data.data());
    bool ok;
    // The first bytes choose the decoder and the file's extension is not looked at. Anything that
    // is neither PNG nor BMP is tried as a cursor file, whose own checks reject the rest.
    if (d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') ok = DecodePng(d, data.size(), *c);
    else if (d[0] == 'B' && d[1] == 'M') ok = DecodeBmp(data, *c);
    else ok = DecodeCur(data, *c);
    // The object is not in g_cursors yet, so a failed decode can simply delete it.
    if (!ok) {
        delete c;
        return nullptr;
    }
    // A successful decoder leaves width and height at 1 or more, so the upper limit here is never
    // negative.
    c->hotX = std::min(std::max(hotX, 0), c->width - 1);
    c->hotY = std::min(std::max(hotY, 0), c->height - 1);
    std::lock_guard<std::mutex> lock(g_cursorLock);
    g_cursors.insert(c);
    return c;
}

void FreeCursor(HCURSOR cursor) {
    // The two system cursors are shared and outlive every caller, so a request to free them does
    // nothing.
    if (!cursor || cursor->systemArrow || cursor->systemHand) return;
    // Never leave the window showing a freed cursor.
    if (HGE_Impl* hge = HGE_Impl::Current()) hge->ForgetCursor(cursor);
    {
        std::lock_guard<std::mutex> lock(g_cursorLock);
        // Taken out of the set before it is deleted, or ReleaseSdlCursors would later walk over a
        // dead pointer.
        g_cursors.erase(cursor);
    }
    if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

SDL_Cursor* SdlCursorFor(HCURSOR cursor) {
    // Without a running video system there is nothing to make a cursor with, and the object is
    // left as it was for a later call.
    if (!cursor || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    if (!cursor->sdl) {
        if (cursor->systemArrow || cursor->systemHand) {
            cursor->sdl = SDL_CreateSystemCursor(cursor->systemHand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
        } else if (cursor->width > 0 && cursor->height > 0) {
            // The surface only borrows the pixels in argb, so it is freed before anything can
            // change them; the SDL cursor does not need it afterwards.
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
            // The null makes SdlCursorFor build a new SDL cursor after a restart, and keeps
            // FreeCursor from freeing this one again.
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
            // SDL allocates the text it returns, so it goes back through SDL_free once copied. If
            // video cannot start, the result is an empty string.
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
