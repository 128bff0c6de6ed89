// Input state of the platform object: key states, the edges of the current frame and
// its event queue. Window events (platform/sdl) and the replay feed it the same way.
#include <SDL.h>

#include <cstring>

#include "core/hge_impl.h"

namespace {

// The numbers 5 and 6 are the two X buttons, which KeyName lists beside the other three. OnKeyDown
// and OnKeyUp use this test to hand such codes to OnMouseButton, so they come out as mouse button
// events.
bool IsMouseKey(int vk) { return vk == HGEK_LBUTTON || vk == HGEK_RBUTTON || vk == HGEK_MBUTTON || vk == 5 || vk == 6; }

// Letters, digits, number pad and function keys are unbroken ranges, so the offset from the first
// code indexes a table: 0x74 - 0x70 = 4 gives "F5". The rest go through the switch. An unknown
// code, zero and negatives included, gives "?" rather than null, and the strings are static, so
// the caller must not free them.
const char* KeyName(int vk) {
    static const char* const kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kPad[10] = {"NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4",
                                         "NumPad 5", "NumPad 6", "NumPad 7", "NumPad 8", "NumPad 9"};
    static const char* const kF[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                       "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                       "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
    if (vk >= '0' && vk <= '9') return kDigits[vk - '0'];
    if (vk >= 0x60 && vk <= 0x69) return kPad[vk - 0x60];
    if (vk >= 0x70 && vk <= 0x87) return kF[vk - 0x70];
    switch (vk) {
        case 0x01: return "Left Mouse Button";
        case 0x02: return "Right Mouse Button";
        case 0x04: return "Middle Mouse Button";
        case 0x05: return "X1 Mouse Button";
        case 0x06: return "X2 Mouse Button";
        case 0x08: return "Backspace";
        case 0x09: return "Tab";
        case 0x0D: return "Enter";
        case 0x10: return "Shift";
        case 0x11: return "Ctrl";
        case 0x12: return "Alt";
        case 0x13: return "Pause";
        case 0x14: return "Caps Lock";
        case 0x1B: return "Escape";
        case 0x20: return "Space";
        case 0x21: return "Page Up";
        case 0x22: return "Page Down";
        case 0x23: return "End";
        case 0x24: return "Home";
        case 0x25: return "Left Arrow";
        case 0x26: return "Up Arrow";
        case 0x27: return "Right Arrow";
        case 0x28: return "Down Arrow";
        case 0x2C: return "Print Screen";
        case 0x2D: return "Insert";
        case 0x2E: return "Delete";
        case 0x5B: return "Left Win";
        case 0x5C: return "Right Win";
        case 0x5D: return "Application";
        case 0x6A: return "Multiply";
        case 0x6B: return "Add";
        case 0x6D: return "Subtract";
        case 0x6E: return "Decimal";
        case 0x6F: return "Divide";
        case 0x90: return "Num Lock";
        case 0x91: return "Scroll Lock";
        case 0xBA: return "Semicolon";
        case 0xBB: return "Equals";
        case 0xBC: return "Comma";
        case 0xBD: return "Minus";
        case 0xBE: return "Period";
        case 0xBF: return "Slash";
        case 0xC0: return "Grave";
        case 0xDB: return "Left Bracket";
        case 0xDC: return "Backslash";
        case 0xDD: return "Right Bracket";
        case 0xDE: return "Apostrophe";
        case 0xE2: return "Backslash 2";
        default: return "?";
    }
}

}  // namespace

// Unlike ClearQueue, this also forgets which keys are held, where the mouse is and that a replay
// moved it.
void HGE_Impl::InputReset() {
    std::memset(keyState_, 0, sizeof keyState_);
    std::memset(keyEdges_, 0, sizeof keyEdges_);
    queue_.clear();
    queueRead_ = 0;
    lastKey_ = lastChar_ = wheel_ = 0;
    mouseX_ = mouseY_ = 0.0f;
    mouseOver_ = false;
    replayMouse_ = false;
}

// Drops what belongs to one frame. Held keys and the mouse position stay, so a key kept down still
// reads as down afterwards without a new press.
void HGE_Impl::ClearQueue() {
    queue_.clear();  // keeps its capacity: nothing is allocated per frame
    // The read position must go back together with the queue, or Input_GetEvent would pass over
    // the first new events.
    queueRead_ = 0;
    std::memset(keyEdges_, 0, sizeof keyEdges_);
    lastKey_ = lastChar_ = wheel_ = 0;
}

// Shift, Ctrl and Alt come from keyState_, so replayed keys count like real ones. The lock states
// are asked from SDL, because keyState_ tells whether a key is held and not whether its lock is
// on.
int HGE_Impl::ModifierFlags() const {
    int flags = 0;
    if (keyState_[HGEK_SHIFT]) flags |= HGEINP_SHIFT;
    if (keyState_[HGEK_CTRL]) flags |= HGEINP_CTRL;
    if (keyState_[HGEK_ALT]) flags |= HGEINP_ALT;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_CAPS) flags |= HGEINP_CAPSLOCK;
    if (mod & KMOD_NUM) flags |= HGEINP_NUMLOCK;
    if (mod & KMOD_SCROLL) flags |= HGEINP_SCROLLLOCK;
    return flags;
}

// The handlers below queue their events through here, which also keeps the edges, last key and
// last character in step with the queue. Callers must update keyState_ and the mouse position
// first, since both are copied into the event.
void HGE_Impl::BuildEvent(int type, int key, int flags, int chr, int wheel) {
    hgeInputEvent e;
    e.type = type;
    e.key = key;
    // A Shift press therefore carries HGEINP_SHIFT itself, while its release no longer does.
    e.flags = flags | ModifierFlags();
    e.chr = chr;
    e.wheel = wheel;
    e.x = mouseX_;
    e.y = mouseY_;
    queue_.push_back(e);
    if (type == INPUT_KEYDOWN || type == INPUT_MBUTTONDOWN) {
        // Key 0 marks a character without a key: it sets no edge and leaves lastKey_ as it was.
        if (key > 0 && key < 256) {
            // Bit 1 means pressed and bit 2 released. They are combined, so a tap within one frame
            // leaves 3 and both Input_KeyDown and Input_KeyUp report it. A repeat sets no edge but
            // still counts as the last key.
            if (!(flags & HGEINP_REPEAT)) keyEdges_[key] |= 1;
            lastKey_ = key;
        }
        if (chr) lastChar_ = chr;
    } else if (type == INPUT_KEYUP || type == INPUT_MBUTTONUP) {
        if (key > 0 && key < 256) keyEdges_[key] |= 2;
    }
}

void HGE_Impl::OnKeyDown(int vk, bool repeat) {
    if (vk <= 0 || vk > 255) return;
    // The Windows keys make no input at all.
    if (vk == HGEK_LWIN || vk == HGEK_RWIN) return;
    if (IsMouseKey(vk)) {
        OnMouseButton(vk, true);
        return;
    }
    // The state is set before the Alt+F4 test and before BuildEvent, whose modifier flags read it.
    keyState_[vk] = true;
    // Alt+F4 is the platform's own exit request, not a key event.
    if (vk == HGEK_F4 && keyState_[HGEK_ALT]) {
        RequestClose();
        return;
    }
    // The characters that keys of their own type.
    int chr = 0;
    switch (vk) {
        case HGEK_BACKSPACE: chr = 8; break;
        case HGEK_TAB: chr = 9; break;
        case HGEK_ENTER: chr = 13; break;
        case HGEK_ESCAPE: chr = 27; break;
        default:
            // Ctrl with a letter gives its control code: Ctrl+A is 1 and Ctrl+Z is 26. With Alt
            // also held, chr stays 0 and OnChar can still fill it in.
            if (keyState_[HGEK_CTRL] && !keyState_[HGEK_ALT] && vk >= 'A' && vk <= 'Z') chr = vk - 'A' + 1;
            break;
    }
    BuildEvent(INPUT_KEYDOWN, vk, repeat ? HGEINP_REPEAT : 0, chr, 0);
}

void HGE_Impl::OnKeyUp(int vk) {
    if (vk <= 0 || vk > 255) return;
    if (vk == HGEK_LWIN || vk == HGEK_RWIN) return;
    if (IsMouseKey(vk)) {
        OnMouseButton(vk, false);
        return;
    }
    keyState_[vk] = false;
    BuildEvent(INPUT_KEYUP, vk, 0, 0, 0);
}

void HGE_Impl::OnChar(int code) {
    // Just the low byte is kept, so 0x141 becomes 0x41, and a code whose low byte is zero is
    // dropped.
    code &= 0xFF;
    if (!code) return;
    // The character belongs to the key press just before it; without one it comes as a
    // key press of its own with no key.
    if (!queue_.empty() && queue_.size() > queueRead_) {
        hgeInputEvent& last = queue_.back();
        // A press that already has a character keeps it; a second code becomes an event of its
        // own.
        if (last.type == INPUT_KEYDOWN && last.chr == 0) {
            last.chr = code;
            // BuildEvent saw this press with chr 0, so the last character has to be set here.
            lastChar_ = code;
            return;
        }
    }
    BuildEvent(INPUT_KEYDOWN, 0, 0, code, 0);
}

// The index is not checked here: vk must lie within keyState_.
void HGE_Impl::OnMouseButton(int vk, bool down) {
    keyState_[vk] = down;
    BuildEvent(down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, vk, 0, 0, 0);
}

void HGE_Impl::OnMouseMoveLogical(float x, float y) {
    mouseX_ = x;
    mouseY_ = y;
    BuildEvent(INPUT_MOUSEMOVE, 0, 0, 0, 0);
}

void HGE_Impl::OnWheel(int steps) {
    // Steps add up over the frame, so 1 and then 2 read as 3 from Input_GetMouseWheel, while each
    // event holds its own steps.
    wheel_ += steps;
    BuildEvent(INPUT_MOUSEWHEEL, 0, 0, 0, steps);
}

void HGE_Impl::Input_GetMousePos(float* x, float* y) {
    if (x) *x = mouseX_;
    if (y) *y = mouseY_;
}

// Changes the stored position at once and queues no event itself. Without a window, that is all it
// does.
void HGE_Impl::Input_SetMousePos(float x, float y) {
    mouseX_ = x;
    mouseY_ = y;
    if (window_) {
        float wx, wy;
        LogicalToWindow(x, y, wx, wy);
        // Adding 0.5 before the cast rounds to the nearest pixel for positive positions: 99.6
        // becomes 100.
        SDL_WarpMouseInWindow(window_, (int)(wx + 0.5f), (int)(wy + 0.5f));
    }
}

int HGE_Impl::Input_GetMouseWheel() { return wheel_; }
bool HGE_Impl::Input_IsMouseOver() { return mouseOver_; }

// True for the frame of the press, until ClearQueue or InputReset wipes the edges.
// Input_GetKeyState is the one that stays true while the key is held.
bool HGE_Impl::Input_KeyDown(int key) { return key > 0 && key < 256 && (keyEdges_[key] & 1) != 0; }
bool HGE_Impl::Input_KeyUp(int key) { return key > 0 && key < 256 && (keyEdges_[key] & 2) != 0; }
bool HGE_Impl::Input_GetKeyState(int key) { return key > 0 && key < 256 && keyState_[key]; }

const char* HGE_Impl::Input_GetKeyName(int key) { return KeyName(key); }

int HGE_Impl::Input_GetKey() { return lastKey_; }
int HGE_Impl::Input_GetChar() { return lastChar_; }

// Hands out events oldest first. Read events stay in the queue until it is cleared, and a null
// pointer still uses one up.
bool HGE_Impl::Input_GetEvent(hgeInputEvent* event) {
    if (queueRead_ >= queue_.size()) return false;
    if (event) *event = queue_[queueRead_];
    ++queueRead_;
    return true;
}
