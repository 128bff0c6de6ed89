// The platform window on SDL2: creation, full screen and windowed, the cursor, and the
// translation of SDL events into the kit's input and window rules.
#include <SDL.h>
#include <dlfcn.h>

#include <link.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/hge_impl.h"
#include "gl/gfx_device.h"
#include "qf_hooks.h"
#include "qf_os.h"
#include "sdl/sdl_cursor.h"

namespace {

// Creates and destroys the SDL window and turns SDL's events into calls on HGE_Impl.
// HandleSdlEvent is the centre of the input side: keys become Windows virtual-key numbers, typed
// text becomes Windows-1252 codes, and mouse positions go from window units to the logical
// picture. CreateSdlWindow must succeed before the rest has any effect on a window, and the
// methods that touch window_ allow for it being null. Window mode and cursor are applied from the
// stored settings, so changing a setting means storing it and then applying it.
const Uint32 kSdlSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// Windows virtual-key number of an SDL key. Letters follow the keyboard layout, like
// the virtual keys do; everything else goes by position.
int VkFromSdl(const SDL_Keysym& ks) {
    // The key's meaning decides for letters: on a French layout the key in the Q position reports
    // a and returns 'A'. When the layout gives no Latin letter, as with Cyrillic, the position
    // test below supplies one.
    if (ks.sym >= SDLK_a && ks.sym <= SDLK_z) return 'A' + (ks.sym - SDLK_a);
    SDL_Scancode sc = ks.scancode;
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    // SDL numbers 0 after 9, on the main row and on the keypad alike, so a range starting at 1
    // cannot include it; both zeros are in the switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
    // F13 to F24 need a range of their own because SDL's codes do not continue from F12, although
    // the virtual keys do.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 0x7C + (sc - SDL_SCANCODE_F13);
    // The keypad goes by position, so 5 gives 0x65 whatever Num Lock says.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 0x61 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: return 0x0D;
        case SDL_SCANCODE_ESCAPE: return 0x1B;
        case SDL_SCANCODE_BACKSPACE: return 0x08;
        case SDL_SCANCODE_TAB: return 0x09;
        case SDL_SCANCODE_SPACE: return 0x20;
        case SDL_SCANCODE_MINUS: return 0xBD;
        case SDL_SCANCODE_EQUALS: return 0xBB;
        case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
        case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH: return 0xDC;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;
        case SDL_SCANCODE_SEMICOLON: return 0xBA;
        case SDL_SCANCODE_APOSTROPHE: return 0xDE;
        case SDL_SCANCODE_GRAVE: return 0xC0;
        case SDL_SCANCODE_COMMA: return 0xBC;
        case SDL_SCANCODE_PERIOD: return 0xBE;
        case SDL_SCANCODE_SLASH: return 0xBF;
        case SDL_SCANCODE_CAPSLOCK: return 0x14;
        case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
        case SDL_SCANCODE_SCROLLLOCK: return 0x91;
        case SDL_SCANCODE_PAUSE: return 0x13;
        case SDL_SCANCODE_INSERT: return 0x2D;
        case SDL_SCANCODE_HOME: return 0x24;
        case SDL_SCANCODE_PAGEUP: return 0x21;
        case SDL_SCANCODE_DELETE: return 0x2E;
        case SDL_SCANCODE_END: return 0x23;
        case SDL_SCANCODE_PAGEDOWN: return 0x22;
        case SDL_SCANCODE_RIGHT: return 0x27;
        case SDL_SCANCODE_LEFT: return 0x25;
        case SDL_SCANCODE_DOWN: return 0x28;
        case SDL_SCANCODE_UP: return 0x26;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
        case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
        case SDL_SCANCODE_KP_MINUS: return 0x6D;
        case SDL_SCANCODE_KP_PLUS: return 0x6B;
        case SDL_SCANCODE_KP_0: return 0x60;
        case SDL_SCANCODE_KP_PERIOD: return 0x6E;
        case SDL_SCANCODE_APPLICATION: return 0x5D;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return 0x11;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return 0x10;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return 0x12;
        case SDL_SCANCODE_LGUI: return 0x5B;
        case SDL_SCANCODE_RGUI: return 0x5C;
        // 0 marks a key with no virtual-key number; HandleSdlEvent drops its events.
        default: return 0;
    }
}

// Which side of a doubled modifier an SDL key is: 0 left, 1 right, -1 not a modifier.
int ModifierSide(SDL_Scancode sc, int& which) {
    // The variable which receives the row of g_modifierHeld: 0 Shift, 1 Ctrl, 2 Alt. It stays
    // untouched when the result is -1, so use it only after testing the side.
    switch (sc) {
        case SDL_SCANCODE_LSHIFT: which = 0; return 0;
        case SDL_SCANCODE_RSHIFT: which = 0; return 1;
        case SDL_SCANCODE_LCTRL: which = 1; return 0;
        case SDL_SCANCODE_RCTRL: which = 1; return 1;
        case SDL_SCANCODE_LALT: which = 2; return 0;
        case SDL_SCANCODE_RALT: which = 2; return 1;
        default: return -1;
    }
}

// Rows are Shift, Ctrl and Alt, columns left and right. It is needed because both sides share one
// virtual key, so keyState_ alone cannot tell that the other side is still down.
bool g_modifierHeld[3][2] = {};

// Keeps the GL libraries and drivers loaded for the window resident. Stopping the video
// system would unload them, losing their one-time set-up (which then leaks) and paying for
// it again at every restart of the platform.
int PinIfGl(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (!name || !*name) return 0;
    static const char* const kParts[] = {"/dri/", "libEGL", "libGL", "libgbm", "libglapi", "mesa", "libLLVM"};
    for (const char* part : kParts) {
        if (std::strstr(name, part)) {
            // RTLD_NOLOAD loads nothing new; it finds the library already in memory, and
            // RTLD_NODELETE then marks it to stay there. The handle is not needed, since the mark
            // alone keeps it.
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            break;
        }
    }
    // 0 tells dl_iterate_phdr to go on; any other value would end the walk at this library.
    return 0;
}

// Runs once after the window is made and again just before it is destroyed, so libraries loaded in
// between are kept as well.
void PinGlLibraries() { dl_iterate_phdr(PinIfGl, nullptr); }

// Windows-1252 code of a Unicode character, or -1 when it has none.
int Cp1252FromCodepoint(uint32_t cp) {
    // These ranges have the same codes in Unicode and Windows-1252. The control characters 0x80 to
    // 0x9F are left out, because Windows-1252 uses those codes for other characters.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return (int)cp;
    // Entry i belongs to code 0x80 + i, and a 0 marks a code with no character. The quote 0x2019
    // is entry 18 and so becomes 0x92.
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] && high[i] == cp) return 0x80 + i;
    return -1;
}

// Calls out(code) for each character of UTF-8 text that Windows-1252 can show.
template <typename F>
void ForEachCp1252(const char* s, F out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t cp;
        int extra;
        // The lead byte tells how many bytes follow and gives the top bits. For E2 82 AC, cp
        // starts at 2, grows to 0x82 and ends as 0x20AC, which out receives as 0x80.
        if (*p < 0x80) {
            cp = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an impossible lead byte is skipped on its own, and
            // reading resumes at the next byte.
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The terminating zero is not a continuation byte either, so a sequence cut off at the
            // end of the text stops here and never reads past it.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        // The broken character is dropped, but p still points at the byte that broke it, which is
        // then read as a new lead byte.
        if (!ok) continue;
        int code = Cp1252FromCodepoint(cp);
        // Drops characters without a code (-1) and also 0, which the two-byte form C0 80 would
        // yield.
        if (code > 0) out(code);
    }
}

}  // namespace

// On success window_ is set and sdlStarted_ is true; on failure the error is posted and both are
// left for DestroySdlWindow to find nothing to do. Hints come before SDL starts and GL attributes
// before the window, because later they would not affect it.
bool HGE_Impl::CreateSdlWindow() {
    const qf::TestHooks& hooks = qf::Hooks();
    if (hooks.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Closing the window is our exit request; SDL must not add a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(kSdlSystems) != 0) {
        PostError(std::string("Can't create window: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;

    // The pixel format is chosen with the window, so its depth buffer is asked for here.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // High-DPI windows may have more drawable pixels than window units, which is why the mouse
    // conversions below read both sizes.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= hooks.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Desktop full screen keeps the monitor's mode, so the window can be larger than the logical
    // screen.
    if (!windowed_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth_,
                               screenHeight_, flags);
    if (!window_) {
        PostError(std::string("Can't create window: ") + SDL_GetError());
        // Gives back what was started above, so that a later attempt begins from scratch.
        SDL_QuitSubSystem(kSdlSystems);
        sdlStarted_ = false;
        return false;
    }
    PinGlLibraries();
    // Makes SDL send SDL_TEXTINPUT events, from which the typed characters for OnChar come.
    SDL_StartTextInput();
    int w = 0, h = 0;
    // Read back because in full screen the size is the desktop's, not the one asked for; the log
    // shows both.
    SDL_GetWindowSize(window_, &w, &h);
    System_Log("Video driver: %s; window %dx%d, logical %dx%d, %s", SDL_GetCurrentVideoDriver(), w, h, screenWidth_,
               screenHeight_, windowed_ ? "windowed" : "full screen");
    return true;
}

// Can be called after a partial start or twice in a row, since each part is tested and then
// cleared.
void HGE_Impl::DestroySdlWindow() {
    if (window_) {
        PinGlLibraries();
        // Has to happen while video still runs. The cursor objects themselves survive and get new
        // SDL cursors when next shown.
        qf::ReleaseSdlCursors();
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(kSdlSystems);
        sdlStarted_ = false;
    }
    // Releases that happen after the window is gone are never reported, so a Shift held now would
    // otherwise still count as held after a restart.
    for (auto& m : g_modifierHeld) m[0] = m[1] = false;
}

void HGE_Impl::SetWindowTitle() {
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

void HGE_Impl::ApplyWindowMode() {
    if (!window_) return;
    if (windowed_) {
        // Full screen is left first, since the size and position that follow are meant for the
        // windowed state.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, screenWidth_, screenHeight_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // The graphics side learns of the new size before the game's restore function runs, so that
    // function already works with the new window.
    if (gfx_) gfx_->OnResize();
    if (gfxRestoreFunc_) gfxRestoreFunc_();
}

void HGE_Impl::ApplyCursor() {
    if (!window_) return;
    // cursorSet_ separates a cursor that was never chosen, which gives the system arrow, from one
    // set to null, which hides the pointer.
    HCURSOR shown = cursorSet_ ? cursor_ : qf::GetSystemArrowCursor();
    // hideMouse_ only counts while the program is active, so the pointer becomes visible again
    // once another window has the focus.
    if ((active_ && hideMouse_) || !shown) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // If SDL cannot make the cursor, the one shown before stays and the pointer remains visible.
    if (SDL_Cursor* c = qf::SdlCursorFor(shown)) SDL_SetCursor(c);
    SDL_ShowCursor(SDL_ENABLE);
}

void HGE_Impl::System_SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
    cursorSet_ = true;
    ApplyCursor();
}

void HGE_Impl::ForgetCursor(HCURSOR cursor) {
    // Only the cursor in use matters. The choice is undone instead of set to null, so the arrow
    // appears rather than no pointer at all.
    if (cursorSet_ && cursor_ == cursor) {
        cursor_ = nullptr;
        cursorSet_ = false;
        ApplyCursor();
    }
}

void HGE_Impl::UpdateMouseOver() {
    bool over = window_ && SDL_GetMouseFocus() == window_;
    // A replayed mouse counts as being over the window wherever the real pointer is.
    mouseOver_ = over || replayMouse_;
}

namespace {

// The window's size in its own units and in drawable pixels, and the letterbox of the
// logical picture. False when there is no window or it has no size.
struct WindowGeometry {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    QfViewport vp;
};

bool ReadWindowGeometry(SDL_Window* window, int logicalW, int logicalH, WindowGeometry& g) {
    if (!window) return false;
    SDL_GetWindowSize(window, &g.ww, &g.wh);
    SDL_GL_GetDrawableSize(window, &g.dw, &g.dh);
    // The conversions divide by these sizes, so a window reporting 0 in any of them is refused
    // here.
    if (g.ww <= 0 || g.wh <= 0 || g.dw <= 0 || g.dh <= 0) return false;
    // The letterbox is worked out in drawable pixels, not window units, so both conversions have
    // to pass through drawable pixels.
    g.vp = QfComputeViewport(g.dw, g.dh, logicalW, logicalH);
    return true;
}

}  // namespace

// Scales window units to drawable pixels, takes off the letterbox offset and divides by its scale.
// With a window 960 wide, 1920 drawable, vp.x 240 and scale 1.8, wx = 480 becomes 960 and then
// (960 - 240) / 1.8 = 400. A point on the bars falls outside the logical screen.
void HGE_Impl::WindowToLogical(float wx, float wy, float& lx, float& ly) const {
    // Without usable geometry the input comes back unchanged.
    lx = wx;
    ly = wy;
    WindowGeometry g;
    if (!ReadWindowGeometry(window_, screenWidth_, screenHeight_, g) || g.vp.scale <= 0.0f) return;
    lx = (wx * (float)g.dw / (float)g.ww - (float)g.vp.x) / g.vp.scale;
    ly = (wy * (float)g.dh / (float)g.wh - (float)g.vp.y) / g.vp.scale;
}

// The exact reverse of WindowToLogical: with the same numbers, lx = 400 gives 240 + 720 = 960
// drawable pixels and so wx = 480. It only multiplies by the scale, so it needs no test for zero.
void HGE_Impl::LogicalToWindow(float lx, float ly, float& wx, float& wy) const {
    wx = lx;
    wy = ly;
    WindowGeometry g;
    if (!ReadWindowGeometry(window_, screenWidth_, screenHeight_, g)) return;
    wx = ((float)g.vp.x + lx * g.vp.scale) * (float)g.ww / (float)g.dw;
    wy = ((float)g.vp.y + ly * g.vp.scale) * (float)g.wh / (float)g.dh;
}

void HGE_Impl::HandleSdlEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: RequestClose(); break;
        case SDL_WINDOWEVENT:
            // Events of another window are ignored; a close or focus change there must not reach
            // the game.
            if (window_ && ev.window.windowID != SDL_GetWindowID(window_)) break;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: RequestClose(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: FocusChange(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: FocusChange(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (gfx_) gfx_->OnResize();
                    break;
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE: UpdateMouseOver(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VkFromSdl(ev.key.keysym);
            if (!vk) break;
            int which = 0;
            int side = ModifierSide(ev.key.keysym.scancode, which);
            bool down = ev.type == SDL_KEYDOWN;
            // Recorded before the key is handled, so that the release branch below sees only the
            // other side's state.
            if (side >= 0) g_modifierHeld[which][side] = down;
            if (down) {
                OnKeyDown(vk, ev.key.repeat != 0);
            } else {
                // Must come before the state is put back. With both Shifts down and the right one
                // released, the left entry is still true, so keyState_[0x10] returns to true.
                OnKeyUp(vk);
                // Shift, Ctrl and Alt stay held while the key of the other side is.
                if (side >= 0 && g_modifierHeld[which][1 - side]) keyState_[vk] = true;
            }
            break;
        }
        case SDL_TEXTINPUT: ForEachCp1252(ev.text.text, [this](int code) { OnChar(code); }); break;
        case SDL_MOUSEMOTION: {
            float lx, ly;
            WindowToLogical((float)ev.motion.x, (float)ev.motion.y, lx, ly);
            // The largest float below the size, about 799.99994 for 800, so that cutting the
            // position to a whole number never yields 800.
            float maxX = std::nextafter((float)screenWidth_, 0.0f), maxY = std::nextafter((float)screenHeight_, 0.0f);
            // Positions on the letterbox bars land on the nearest edge of the picture.
            lx = lx < 0.0f ? 0.0f : (lx > maxX ? maxX : lx);
            ly = ly < 0.0f ? 0.0f : (ly > maxY ? maxY : ly);
            OnMouseMoveLogical(lx, ly);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int vk = 0;
            switch (ev.button.button) {
                case SDL_BUTTON_LEFT: vk = HGEK_LBUTTON; break;
                case SDL_BUTTON_RIGHT: vk = HGEK_RBUTTON; break;
                case SDL_BUTTON_MIDDLE: vk = HGEK_MBUTTON; break;
                case SDL_BUTTON_X1: vk = 0x05; break;
                case SDL_BUTTON_X2: vk = 0x06; break;
                default: break;
            }
            // Buttons beyond these five leave vk at 0 and are ignored.
            if (vk) OnMouseButton(vk, ev.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int steps = ev.wheel.y;
            // With a reversed scroll direction SDL flips the sign; turning it back gives the game
            // the same direction on every system.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            // A purely sideways movement has y = 0 and produces no wheel call.
            if (steps) OnWheel(steps);
            break;
        }
        default: break;
    }
}
