// The platform kit interface the engine is written against: window and main loop,
// rendering of textured quads, input, ini and log files, timer, random numbers and
// resource files. The implementation lives in platform/core (system), platform/sdl
// (window, events, OS services) and platform/gl (renderer, textures).
#pragma once

#include <cstdint>

#define HGE_VERSION 0x180

typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;

// Handles are indices into the platform's own tables; 0 means none.
typedef uint32_t HTEXTURE;
typedef uint32_t HTARGET;
// A cursor the window can show: a system cursor or one made from an image (qf_os.h).
typedef struct QfCursor* HCURSOR;

// Colours are 32-bit ARGB with alpha in the top byte.
#define ARGB(a, r, g, b) ((DWORD(a) << 24) + (DWORD(r) << 16) + (DWORD(g) << 8) + DWORD(b))
#define GETA(col) (((col) >> 24) & 0xFF)
#define GETR(col) (((col) >> 16) & 0xFF)
#define GETG(col) (((col) >> 8) & 0xFF)
#define GETB(col) ((col)&0xFF)
#define SETA(col, a) (((col)&0x00FFFFFF) + (DWORD(a) << 24))
#define SETR(col, r) (((col)&0xFF00FFFF) + (DWORD(r) << 16))
#define SETG(col, g) (((col)&0xFFFF00FF) + (DWORD(g) << 8))
#define SETB(col, b) (((col)&0xFFFFFF00) + DWORD(b))

// Blend-mode bits. Bit 0x8 selects explicit factors: bits 0x1, 0x2 and 0x4 are then not
// applied and the lowest set bit of each factor group names the factor.
#define BLEND_COLORMUL 0
#define BLEND_COLORADD 1
#define BLEND_ALPHAADD 0
#define BLEND_ALPHABLEND 2
#define BLEND_NOZWRITE 0
#define BLEND_ZWRITE 4
#define BLEND_DEFAULT (BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE)
#define BLEND_DEFAULT_Z (BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE)
#define BLEND_EXPLICIT 0x8

#define BLEND_SRC_ZERO 0x10
#define BLEND_SRC_ONE 0x20
#define BLEND_SRC_SRCCOLOR 0x40
#define BLEND_SRC_INVSRCCOLOR 0x80
#define BLEND_SRC_SRCALPHA 0x100
#define BLEND_SRC_INVSRCALPHA 0x200
#define BLEND_SRC_DESTALPHA 0x400
#define BLEND_SRC_INVDESTALPHA 0x800
#define BLEND_SRC_DESTCOLOR 0x1000
#define BLEND_SRC_INVDESTCOLOR 0x2000
#define BLEND_SRC_MASK 0x3FF0

#define BLEND_DST_ZERO 0x4000
#define BLEND_DST_ONE 0x8000
#define BLEND_DST_SRCCOLOR 0x10000
#define BLEND_DST_INVSRCCOLOR 0x20000
#define BLEND_DST_SRCALPHA 0x40000
#define BLEND_DST_INVSRCALPHA 0x80000
#define BLEND_DST_DESTALPHA 0x100000
#define BLEND_DST_INVDESTALPHA 0x200000
#define BLEND_DST_DESTCOLOR 0x400000
#define BLEND_DST_INVDESTCOLOR 0x800000
#define BLEND_DST_MASK 0xFFC000

// System states. The numbers of the added states are fixed: 14, 51, 52 and 53.
enum hgeBoolState {
    HGE_WINDOWED = 1,       // run in a window (default false: full screen)
    HGE_ZBUFFER = 2,        // use a depth buffer
    HGE_TEXTUREFILTER = 3,  // bilinear filtering (default true)
    HGE_USESOUND = 4,       // the kit's own sound (always off here)
    HGE_DONTSUSPEND = 5,    // keep running frames while the window is inactive
    HGE_HIDEMOUSE = 6,      // hide the system cursor over the window (default true)
    HGE_SHOWSPLASH = 7,     // accepted, no splash exists
    HGE_TEXTURECLAMP = 51,  // stage-0 addressing clamp (true) or wrap (false)
    HGE_ADAPTIVEWAIT = 52,  // extra frame wait from the frame-time smoother
    HGEBOOLSTATE_FORCE_DWORD = 0x7FFFFFFF
};

enum hgeFuncState {
    HGE_FRAMEFUNC = 8,
    HGE_RENDERFUNC = 9,
    HGE_FOCUSLOSTFUNC = 10,
    HGE_FOCUSGAINFUNC = 11,
    HGE_GFXRESTOREFUNC = 12,
    HGE_EXITFUNC = 13,
    HGE_FULLSCREENCHANGEFUNC = 14,  // after every toggle; result ignored
    HGE_CANTOGGLEFUNC = 53,         // before every toggle; false cancels it
    HGEFUNCSTATE_FORCE_DWORD = 0x7FFFFFFF
};

enum hgeIntState {
    HGE_SCREENWIDTH = 17,
    HGE_SCREENHEIGHT = 18,
    HGE_SCREENBPP = 19,
    HGE_SAMPLERATE = 20,
    HGE_FXVOLUME = 21,
    HGE_MUSVOLUME = 22,
    HGE_STREAMVOLUME = 23,
    HGE_FPS = 24,          // fixed frame rate; 0 unlimited
    HGE_POWERSTATUS = 25,  // read only
    HGEINTSTATE_FORCE_DWORD = 0x7FFFFFFF
};

enum hgeStringState {
    HGE_ICON = 26,
    HGE_TITLE = 27,
    HGE_INIFILE = 28,
    HGE_LOGFILE = 29,  // setting it starts the log file afresh
    HGESTRINGSTATE_FORCE_DWORD = 0x7FFFFFFF
};

typedef bool (*hgeCallback)();

#define HGEFPS_UNLIMITED 0
#define HGEPWR_AC -1
#define HGEPWR_UNSUPPORTED -2

// 32 bytes: position and depth, colour, first and second texture coordinates.
struct hgeVertex {
    float x, y;
    float z;
    DWORD col;
    float tx, ty;
    float tx2, ty2;
};
static_assert(sizeof(hgeVertex) == 32, "vertex layout");

// Four vertices clockwise from the top left. tex2 is drawn in the second stage,
// multiplying the first, placed by its offset and scale.
struct hgeQuad {
    hgeVertex v[4];
    HTEXTURE tex;
    int blend;
    HTEXTURE tex2;
    DWORD reserved;  // not read by the renderer
    float tex2OffsetX, tex2OffsetY;
    float tex2ScaleX, tex2ScaleY;
};

// All zero but the two second-texture scales.
inline void hgeQuadInit(hgeQuad& q) {
    q = hgeQuad{};
    q.tex2ScaleX = 1.0f;
    q.tex2ScaleY = 1.0f;
}

struct hgeTriple {
    hgeVertex v[3];
    HTEXTURE tex;
    int blend;
};

#define HGEPRIM_LINES 2
#define HGEPRIM_TRIPLES 3
#define HGEPRIM_QUADS 4

// Input events of the frame's queue.
#define INPUT_KEYDOWN 1
#define INPUT_KEYUP 2
#define INPUT_MBUTTONDOWN 3
#define INPUT_MBUTTONUP 4
#define INPUT_MOUSEMOVE 5
#define INPUT_MOUSEWHEEL 6

#define HGEINP_SHIFT 1
#define HGEINP_CTRL 2
#define HGEINP_ALT 4
#define HGEINP_CAPSLOCK 8
#define HGEINP_SCROLLLOCK 16
#define HGEINP_NUMLOCK 32
#define HGEINP_REPEAT 64

struct hgeInputEvent {
    int type;   // INPUT_*
    int key;    // virtual-key code
    int flags;  // HGEINP_*
    int chr;    // typed character, Windows-1252
    int wheel;  // wheel steps
    float x;    // mouse position, logical pixels
    float y;
};

// Key codes are Windows virtual-key numbers.
enum {
    HGEK_LBUTTON = 0x01,
    HGEK_RBUTTON = 0x02,
    HGEK_MBUTTON = 0x04,
    HGEK_ESCAPE = 0x1B,
    HGEK_BACKSPACE = 0x08,
    HGEK_TAB = 0x09,
    HGEK_ENTER = 0x0D,
    HGEK_SPACE = 0x20,
    HGEK_SHIFT = 0x10,
    HGEK_CTRL = 0x11,
    HGEK_ALT = 0x12,
    HGEK_LWIN = 0x5B,
    HGEK_RWIN = 0x5C,
    HGEK_APPS = 0x5D,
    HGEK_PAUSE = 0x13,
    HGEK_CAPSLOCK = 0x14,
    HGEK_NUMLOCK = 0x90,
    HGEK_SCROLLLOCK = 0x91,
    HGEK_PGUP = 0x21,
    HGEK_PGDN = 0x22,
    HGEK_HOME = 0x24,
    HGEK_END = 0x23,
    HGEK_INSERT = 0x2D,
    HGEK_DELETE = 0x2E,
    HGEK_LEFT = 0x25,
    HGEK_UP = 0x26,
    HGEK_RIGHT = 0x27,
    HGEK_DOWN = 0x28,
    HGEK_0 = 0x30,
    HGEK_1,
    HGEK_2,
    HGEK_3,
    HGEK_4,
    HGEK_5,
    HGEK_6,
    HGEK_7,
    HGEK_8,
    HGEK_9,
    HGEK_A = 0x41,
    HGEK_B,
    HGEK_C,
    HGEK_D,
    HGEK_E,
    HGEK_F,
    HGEK_G,
    HGEK_H,
    HGEK_I,
    HGEK_J,
    HGEK_K,
    HGEK_L,
    HGEK_M,
    HGEK_N,
    HGEK_O,
    HGEK_P,
    HGEK_Q,
    HGEK_R,
    HGEK_S,
    HGEK_T,
    HGEK_U,
    HGEK_V,
    HGEK_W,
    HGEK_X,
    HGEK_Y,
    HGEK_Z,
    HGEK_GRAVE = 0xC0,
    HGEK_MINUS = 0xBD,
    HGEK_EQUALS = 0xBB,
    HGEK_BACKSLASH = 0xDC,
    HGEK_LBRACKET = 0xDB,
    HGEK_RBRACKET = 0xDD,
    HGEK_SEMICOLON = 0xBA,
    HGEK_APOSTROPHE = 0xDE,
    HGEK_COMMA = 0xBC,
    HGEK_PERIOD = 0xBE,
    HGEK_SLASH = 0xBF,
    HGEK_NUMPAD0 = 0x60,
    HGEK_NUMPAD1,
    HGEK_NUMPAD2,
    HGEK_NUMPAD3,
    HGEK_NUMPAD4,
    HGEK_NUMPAD5,
    HGEK_NUMPAD6,
    HGEK_NUMPAD7,
    HGEK_NUMPAD8,
    HGEK_NUMPAD9,
    HGEK_MULTIPLY = 0x6A,
    HGEK_DIVIDE = 0x6F,
    HGEK_ADD = 0x6B,
    HGEK_SUBTRACT = 0x6D,
    HGEK_DECIMAL = 0x6E,
    HGEK_F1 = 0x70,
    HGEK_F2,
    HGEK_F3,
    HGEK_F4,
    HGEK_F5,
    HGEK_F6,
    HGEK_F7,
    HGEK_F8,
    HGEK_F9,
    HGEK_F10,
    HGEK_F11,
    HGEK_F12
};

// The interface object. Made by hgeCreate (one per process, reference counted),
// given back with Release.
class HGE {
public:
    virtual void Release() = 0;

    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    virtual const char* System_GetErrorMessage() = 0;
    // One formatted line appended to the log file. Pass outside text as "%s".
    virtual void System_Log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        = 0;
    virtual bool System_Snapshot(const char* filename = nullptr) = 0;
    virtual bool System_IsActive() = 0;

    virtual void System_SetState(hgeBoolState state, bool value) = 0;
    virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
    virtual void System_SetState(hgeIntState state, int value) = 0;
    virtual void System_SetState(hgeStringState state, const char* value) = 0;
    virtual bool System_GetState(hgeBoolState state) = 0;
    virtual hgeCallback System_GetState(hgeFuncState state) = 0;
    virtual int System_GetState(hgeIntState state) = 0;
    virtual const char* System_GetState(hgeStringState state) = 0;

    // Reads a file of the game folder whole (the caller frees it with Resource_Free).
    // Holds the resource lock for its whole run.
    virtual void* Resource_Load(const char* filename, DWORD* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    // Absolute path of a file in the game folder (internal buffer, valid until the next call).
    virtual const char* Resource_MakePath(const char* filename = nullptr) = 0;
    virtual const char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
    virtual const char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

    virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
    virtual int Ini_GetInt(const char* section, const char* name, int def_val) = 0;
    virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
    virtual float Ini_GetFloat(const char* section, const char* name, float def_val) = 0;
    virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
    // Internal buffer, valid until the next call.
    virtual const char* Ini_GetString(const char* section, const char* name, const char* def_val) = 0;

    virtual void Random_Seed(int seed = 0) = 0;  // 0 seeds from the time
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;

    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual int Timer_GetFPS() = 0;

    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual const char* Input_GetKeyName(int key) = 0;
    virtual int Input_GetKey() = 0;
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(hgeInputEvent* event) = 0;

    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(DWORD color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color = 0xFFFFFFFF, float z = 0.5f) = 0;
    virtual void Gfx_RenderTriple(const hgeTriple* triple) = 0;
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;
    virtual hgeVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) = 0;
    virtual void Gfx_FinishBatch(int nprim) = 0;
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                                  float vscale = 0) = 0;

    virtual HTARGET Target_Create(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(HTARGET target) = 0;
    virtual HTEXTURE Target_GetTexture(HTARGET target) = 0;

    virtual HTEXTURE Texture_Create(int width, int height) = 0;
    virtual HTEXTURE Texture_Load(const char* filename, DWORD size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;
    // ARGB pixels, pitch = texture width; null for texture 0 or a rectangle outside it.
    virtual DWORD* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) = 0;
    virtual void Texture_Unlock(HTEXTURE tex) = 0;

    virtual bool System_ToggleWindowed() = 0;
    virtual void System_SetCursor(HCURSOR cursor) = 0;

protected:
    virtual ~HGE() = default;
};

// The process's interface object; made on the first call, counted on each.
HGE* hgeCreate(int ver);
// The interface object that exists, borrowed (no count taken); null when none does.
HGE* hgeCurrent();
