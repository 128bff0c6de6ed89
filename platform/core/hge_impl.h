// The platform object behind the HGE interface. The system core (states, main loop,
// input, ini, log, timer, random, resources) is defined in platform/core and
// platform/sdl; the graphics operations forward to the GL device in platform/gl.
#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>

#include "hge.h"

namespace qfgl {
class GfxDevice;
}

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

private:
    HGE_Impl();
    ~HGE_Impl() override;

    // --- graphics (platform/gl) ---
    std::unique_ptr<qfgl::GfxDevice> gfx_;

    // --- system core (platform/core, platform/sdl); the core adds its state here ---
    int refCount_ = 0;
    SDL_Window* window_ = nullptr;
    long frameNumber_ = 0;
    int screenWidth_ = 800;
    int screenHeight_ = 600;
    std::string errorMessage_;
    std::mutex resourceLock_;
};
