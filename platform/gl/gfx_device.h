// The OpenGL renderer behind the platform's Gfx_*, Target_* and Texture_* operations.
// The system core makes it in System_Initiate on its SDL window and deletes it in
// System_Shutdown; the HGE_Impl graphics operations forward to it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "hge.h"

class HGE_Impl;

namespace qfgl {

// Counters the tests and benchmarks read.
struct GfxStats {
    long drawCalls = 0;  // batches drawn since the last reset
    long primitives = 0;
};

class GfxDevice {
public:
    // Makes the GL context on the window (created with SDL_WINDOW_OPENGL), the buffers
    // and the initial render state. Null on failure, with the reason in error (already
    // logged through the owner).
    static std::unique_ptr<GfxDevice> Create(HGE_Impl* owner, SDL_Window* window, std::string* error);
    ~GfxDevice();

    // Re-reads the texture filter, texture clamp and depth-buffer states from the owner.
    void ApplyStates();
    // The window's drawable size changed (mode toggle, resize).
    void OnResize();

    bool BeginScene(HTARGET target);
    void EndScene();
    void Clear(DWORD color);
    void RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z);
    void RenderTriple(const hgeTriple* triple);
    void RenderQuad(const hgeQuad* quad);
    hgeVertex* StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim);
    void FinishBatch(int nprim);
    void SetClipping(int x, int y, int w, int h);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

    HTARGET TargetCreate(int width, int height, bool zbuffer);
    void TargetFree(HTARGET target);
    HTEXTURE TargetGetTexture(HTARGET target);

    HTEXTURE TextureCreate(int width, int height);
    HTEXTURE TextureLoad(const char* filename, DWORD size, bool mipmap);
    void TextureFree(HTEXTURE tex);
    int TextureGetWidth(HTEXTURE tex, bool original);
    int TextureGetHeight(HTEXTURE tex, bool original);
    DWORD* TextureLock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height);
    void TextureUnlock(HTEXTURE tex);

    // Writes the last finished logical picture to a PNG (or BMP when named .bmp).
    bool Snapshot(const char* filename);
    // Reads the last finished logical picture (width x height ARGB, top row first).
    bool ReadLogicalPicture(std::vector<DWORD>& pixels, int& width, int& height);

    // The picture the window would show at a drawable size of w x h (the logical picture
    // scaled with its aspect kept, black bars), top row first.
    bool RenderWindowPicture(int w, int h, std::vector<DWORD>& pixels);

    GfxStats& Stats();

    // Makes later devices report at most n texture units (n < 0: the real count), so the
    // refusal of a single-unit device can be shown.
    static void LimitTextureUnitsForTesting(int n);

    struct Impl;

private:
    GfxDevice();
    std::unique_ptr<Impl> impl_;
};

}  // namespace qfgl
