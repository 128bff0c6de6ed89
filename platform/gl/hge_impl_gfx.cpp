// The platform's graphics operations, forwarded to the GL device. Without a device
// (before System_Initiate or after System_Shutdown) they do nothing and return 0.
#include "core/hge_impl.h"
#include "gl/gfx_device.h"

// Tests gfx_ on every call and passes the arguments on unchanged, so handle checks, batching and
// GL state stay in the device. The few operations that take or return pointers add small guards of
// their own.
bool HGE_Impl::Gfx_BeginScene(HTARGET target) { return gfx_ ? gfx_->BeginScene(target) : false; }
void HGE_Impl::Gfx_EndScene() {
    if (gfx_) gfx_->EndScene();
}
void HGE_Impl::Gfx_Clear(DWORD color) {
    if (gfx_) gfx_->Clear(color);
}
void HGE_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z) {
    if (gfx_) gfx_->RenderLine(x1, y1, x2, y2, color, z);
}
void HGE_Impl::Gfx_RenderTriple(const hgeTriple* triple) {
    // A null triple is dropped here, before the device would receive it.
    if (gfx_ && triple) gfx_->RenderTriple(triple);
}
void HGE_Impl::Gfx_RenderQuad(const hgeQuad* quad) {
    if (gfx_ && quad) gfx_->RenderQuad(quad);
}
hgeVertex* HGE_Impl::Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) {
    if (!gfx_) {
        // The capacity is set to 0 along with the null return, so a caller that sizes its loop by
        // max_prim writes no vertices.
        if (max_prim) *max_prim = 0;
        return nullptr;
    }
    return gfx_->StartBatch(prim_type, tex, tex2, blend, max_prim);
}
void HGE_Impl::Gfx_FinishBatch(int nprim) {
    if (gfx_) gfx_->FinishBatch(nprim);
}
void HGE_Impl::Gfx_SetClipping(int x, int y, int w, int h) {
    if (gfx_) gfx_->SetClipping(x, y, w, h);
}
void HGE_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    if (gfx_) gfx_->SetTransform(x, y, dx, dy, rot, hscale, vscale);
}
HTARGET HGE_Impl::Target_Create(int width, int height, bool zbuffer) {
    // 0 is also what the device returns when creation fails, so callers need only one test.
    return gfx_ ? gfx_->TargetCreate(width, height, zbuffer) : 0;
}
void HGE_Impl::Target_Free(HTARGET target) {
    if (gfx_) gfx_->TargetFree(target);
}
HTEXTURE HGE_Impl::Target_GetTexture(HTARGET target) { return gfx_ ? gfx_->TargetGetTexture(target) : 0; }
HTEXTURE HGE_Impl::Texture_Create(int width, int height) { return gfx_ ? gfx_->TextureCreate(width, height) : 0; }
HTEXTURE HGE_Impl::Texture_Load(const char* filename, DWORD size, bool bMipmap) {
    // A nonzero size makes filename a block of image data instead of a path, so it must not be
    // treated as text here.
    return gfx_ ? gfx_->TextureLoad(filename, size, bMipmap) : 0;
}
void HGE_Impl::Texture_Free(HTEXTURE tex) {
    if (gfx_) gfx_->TextureFree(tex);
}
int HGE_Impl::Texture_GetWidth(HTEXTURE tex, bool bOriginal) {
    return gfx_ ? gfx_->TextureGetWidth(tex, bOriginal) : 0;
}
int HGE_Impl::Texture_GetHeight(HTEXTURE tex, bool bOriginal) {
    return gfx_ ? gfx_->TextureGetHeight(tex, bOriginal) : 0;
}
DWORD* HGE_Impl::Texture_Lock(HTEXTURE tex, bool bReadOnly, int left, int top, int width, int height) {
    // Null covers both a missing device and a refused lock; callers must test it before writing
    // pixels.
    return gfx_ ? gfx_->TextureLock(tex, bReadOnly, left, top, width, height) : nullptr;
}
void HGE_Impl::Texture_Unlock(HTEXTURE tex) {
    if (gfx_) gfx_->TextureUnlock(tex);
}
// A null or empty filename is passed on too, and the device then picks a free name itself.
bool HGE_Impl::System_Snapshot(const char* filename) { return gfx_ ? gfx_->Snapshot(filename) : false; }
