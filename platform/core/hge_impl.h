// The platform object behind the HGE interface. The system core (states, main loop,
// input, ini, log, timer, random, resources) is defined in platform/core and
// platform/sdl; the graphics operations forward to the GL device in platform/gl.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hge.h"

namespace qfgl {
class GfxDevice;
}
namespace qf {
class FrameTimeSmoother;
HCURSOR GetSystemArrowCursor();
}  // namespace qf

// Letterboxing of the logical picture inside a window or a full-screen desktop.
struct QfViewport {
    int x = 0, y = 0, w = 0, h = 0;  // drawable pixels
    float scale = 1.0f;              // drawable pixels per logical pixel
};
QfViewport QfComputeViewport(int drawableW, int drawableH, int logicalW, int logicalH);

class HGE_Impl : public HGE {
public:
    static HGE_Impl* Create();  // hgeCreate's object; one per process

    void Release() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    const char* System_GetErrorMessage() override;
    void System_Log(const char* format, ...) override
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    bool System_Snapshot(const char* filename = nullptr) override;
    bool System_IsActive() override;

    void System_SetState(hgeBoolState state, bool value) override;
    void System_SetState(hgeFuncState state, hgeCallback value) override;
    void System_SetState(hgeIntState state, int value) override;
    void System_SetState(hgeStringState state, const char* value) override;
    bool System_GetState(hgeBoolState state) override;
    hgeCallback System_GetState(hgeFuncState state) override;
    int System_GetState(hgeIntState state) override;
    const char* System_GetState(hgeStringState state) override;

    void* Resource_Load(const char* filename, DWORD* size = nullptr) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    const char* Resource_MakePath(const char* filename = nullptr) override;
    const char* Resource_EnumFiles(const char* wildcard = nullptr) override;
    const char* Resource_EnumFolders(const char* wildcard = nullptr) override;

    void Ini_SetInt(const char* section, const char* name, int value) override;
    int Ini_GetInt(const char* section, const char* name, int def_val) override;
    void Ini_SetFloat(const char* section, const char* name, float value) override;
    float Ini_GetFloat(const char* section, const char* name, float def_val) override;
    void Ini_SetString(const char* section, const char* name, const char* value) override;
    const char* Ini_GetString(const char* section, const char* name, const char* def_val) override;

    void Random_Seed(int seed = 0) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override;
    int Timer_GetFPS() override;

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override;
    bool Input_IsMouseOver() override;
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    const char* Input_GetKeyName(int key) override;
    int Input_GetKey() override;
    int Input_GetChar() override;
    bool Input_GetEvent(hgeInputEvent* event) override;

    // Graphics: defined in platform/gl, forwarding to the device.
    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(DWORD color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color = 0xFFFFFFFF, float z = 0.5f) override;
    void Gfx_RenderTriple(const hgeTriple* triple) override;
    void Gfx_RenderQuad(const hgeQuad* quad) override;
    hgeVertex* Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) override;
    void Gfx_FinishBatch(int nprim) override;
    void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                          float vscale = 0) override;
    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    HTEXTURE Target_GetTexture(HTARGET target) override;
    HTEXTURE Texture_Create(int width, int height) override;
    HTEXTURE Texture_Load(const char* filename, DWORD size = 0, bool bMipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) override;
    DWORD* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                        int height = 0) override;
    void Texture_Unlock(HTEXTURE tex) override;

    bool System_ToggleWindowed() override;
    void System_SetCursor(HCURSOR cursor) override;

    // --- For the other parts of the platform layer (not in the kit interface) ---
    SDL_Window* Window() const { return window_; }
    qfgl::GfxDevice* Gfx() const { return gfx_.get(); }
    // Frames run by the main loop since System_Initiate, counting from 1.
    long FrameNumber() const { return frameNumber_; }
    int LogicalWidth() const { return screenWidth_; }
    int LogicalHeight() const { return screenHeight_; }
    // Stores the platform's error message and writes it to the log verbatim.
    void PostError(const std::string& text);
    // Writes one line to the log without formatting.
    void LogText(const std::string& text);
    // The process's platform object, or null when none exists.
    static HGE_Impl* Current();
    // Logical mouse position from a point in window coordinates, and back.
    void WindowToLogical(float wx, float wy, float& lx, float& ly) const;
    void LogicalToWindow(float lx, float ly, float& wx, float& wy) const;
    // A cursor is about to be freed: the window falls back to the system arrow if it shows it.
    void ForgetCursor(HCURSOR cursor);
    // The cursor shape the window uses while the pointer shows: the last System_SetCursor
    // (null: none at all), or the system arrow before any.
    HCURSOR CurrentCursor() const { return cursorSet_ ? cursor_ : qf::GetSystemArrowCursor(); }

private:
    HGE_Impl();
    ~HGE_Impl() override;

    // --- graphics (platform/gl) ---
    std::unique_ptr<qfgl::GfxDevice> gfx_;

    // --- system core (platform/core, platform/sdl) ---
    struct ReplayEvent {
        long frame;
        int kind;  // ReplayKind in core/input_replay.cpp
        float x, y;
        int value;
    };
    friend struct HgeCoreAccess;

    // Window and events (platform/sdl/sdl_window.cpp).
    bool CreateSdlWindow();
    void DestroySdlWindow();
    void ApplyWindowMode();
    void ApplyCursor();
    void UpdateMouseOver();
    void HandleSdlEvent(const SDL_Event& ev);
    void SetWindowTitle();

    // Input built from window events and from the replay (core/input.cpp).
    void InputReset();
    void ClearQueue();
    void OnKeyDown(int vk, bool repeat);
    void OnKeyUp(int vk);
    void OnChar(int code);
    void OnMouseButton(int vk, bool down);
    void OnMouseMoveLogical(float x, float y);
    void OnWheel(int steps);
    void BuildEvent(int type, int key, int flags, int chr, int wheel);
    int ModifierFlags() const;

    // Focus and close requests from either source.
    void FocusChange(bool active);
    void RequestClose();

    // QF_INPUT replay (core/input_replay.cpp).
    void LoadReplay();
    bool ReplayPending() const { return replayNext_ < replay_.size(); }
    // Delivers the replayed events of the given frame; true when any was delivered.
    bool DeliverReplay(long frame);

    // Main-loop helpers (core/hge_system.cpp).
    void ResetTimer();
    void ApplyGfxStates();

    int refCount_ = 0;
    SDL_Window* window_ = nullptr;
    bool sdlStarted_ = false;
    long frameNumber_ = 0;
    std::string errorMessage_;
    std::mutex resourceLock_;
    std::mutex logLock_;

    // States.
    hgeCallback frameFunc_ = nullptr;
    hgeCallback renderFunc_ = nullptr;
    hgeCallback focusLostFunc_ = nullptr;
    hgeCallback focusGainFunc_ = nullptr;
    hgeCallback gfxRestoreFunc_ = nullptr;
    hgeCallback exitFunc_ = nullptr;
    hgeCallback fullscreenChangeFunc_ = nullptr;
    hgeCallback canToggleFunc_ = nullptr;
    bool windowed_ = false;
    bool zbuffer_ = false;
    bool textureFilter_ = true;
    bool useSound_ = true;
    bool dontSuspend_ = false;
    bool hideMouse_ = true;
    bool showSplash_ = true;
    bool textureClamp_ = false;
    bool adaptiveWait_ = false;
    int screenWidth_ = 800;
    int screenHeight_ = 600;
    int screenBpp_ = 32;
    int sampleRate_ = 44100;
    int fxVolume_ = 100;
    int musVolume_ = 100;
    int streamVolume_ = 100;
    int hgeFps_ = HGEFPS_UNLIMITED;
    std::string icon_;
    std::string title_ = "HGE";
    std::string iniFile_;
    std::string logFile_;

    // Main loop.
    int reentry_ = 0;
    bool active_ = false;
    bool quit_ = false;  // a close was allowed: every loop level ends
    float scheduledToggle_ = -1.0f;
    bool switchedByHook_ = false;  // never set here: there is no system-wide keyboard hook
    int extraWait_ = 0;
    std::unique_ptr<qf::FrameTimeSmoother> smoother_;
    int fixedDelta_ = 0;           // ms; 0 unlimited
    uint64_t t0_ = 0, t0fps_ = 0;  // ms
    int cfps_ = 0, fps_ = 0;
    float time_ = 0.0f, delta_ = 0.0f;

    // Cursor.
    HCURSOR cursor_ = nullptr;
    bool cursorSet_ = false;  // System_SetCursor called (else the system arrow)

    // Input.
    bool keyState_[256] = {};
    uint8_t keyEdges_[256] = {};  // bit 1 pressed, bit 2 released this frame
    std::vector<hgeInputEvent> queue_;
    size_t queueRead_ = 0;
    int lastKey_ = 0, lastChar_ = 0, wheel_ = 0;
    float mouseX_ = 0.0f, mouseY_ = 0.0f;
    bool mouseOver_ = false;
    bool replayMouse_ = false;  // the replay moved the mouse: it counts as over the window
    std::vector<ReplayEvent> replay_;
    size_t replayNext_ = 0;

    // Buffers the kit hands out until the next call.
    std::string makePathBuf_, iniStringBuf_;
    std::vector<std::string> enumFiles_, enumFolders_;
    size_t enumFilesNext_ = 0, enumFoldersNext_ = 0;
};
