// Placeholder device until the renderer lands: makes nothing, draws nothing.
#include "gl/gfx_device.h"

namespace qfgl {

struct GfxDevice::Impl {
    GfxStats stats;
};

GfxDevice::GfxDevice() : impl_(new Impl) {}
GfxDevice::~GfxDevice() = default;

std::unique_ptr<GfxDevice> GfxDevice::Create(HGE_Impl*, SDL_Window*, std::string*) {
    return std::unique_ptr<GfxDevice>(new GfxDevice);
}
void GfxDevice::ApplyStates() {}
void GfxDevice::OnResize() {}
bool GfxDevice::BeginScene(HTARGET) { return true; }
void GfxDevice::EndScene() {}
void GfxDevice::Clear(DWORD) {}
void GfxDevice::RenderLine(float, float, float, float, DWORD, float) {}
void GfxDevice::RenderTriple(const hgeTriple*) {}
void GfxDevice::RenderQuad(const hgeQuad*) {}
hgeVertex* GfxDevice::StartBatch(int, HTEXTURE, HTEXTURE, int, int* max_prim) {
    if (max_prim) *max_prim = 0;
    return nullptr;
}
void GfxDevice::FinishBatch(int) {}
void GfxDevice::SetClipping(int, int, int, int) {}
void GfxDevice::SetTransform(float, float, float, float, float, float, float) {}
HTARGET GfxDevice::TargetCreate(int, int, bool) { return 0; }
void GfxDevice::TargetFree(HTARGET) {}
HTEXTURE GfxDevice::TargetGetTexture(HTARGET) { return 0; }
HTEXTURE GfxDevice::TextureCreate(int, int) { return 0; }
HTEXTURE GfxDevice::TextureLoad(const char*, DWORD, bool) { return 0; }
void GfxDevice::TextureFree(HTEXTURE) {}
int GfxDevice::TextureGetWidth(HTEXTURE, bool) { return 0; }
int GfxDevice::TextureGetHeight(HTEXTURE, bool) { return 0; }
DWORD* GfxDevice::TextureLock(HTEXTURE, bool, int, int, int, int) { return nullptr; }
void GfxDevice::TextureUnlock(HTEXTURE) {}
bool GfxDevice::Snapshot(const char*) { return false; }
bool GfxDevice::ReadLogicalPicture(std::vector<DWORD>&, int&, int&) { return false; }
GfxStats& GfxDevice::Stats() { return impl_->stats; }

}  // namespace qfgl
