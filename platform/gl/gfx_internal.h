// Inside of the GL device, shared by its source files (device and batching, textures and
// targets, presentation and read-back).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gl/gfx_device.h"
#include "gl/image_decode.h"
#include "hge.h"

class HGE_Impl;

namespace qfgl {

constexpr int kVertexCount = 4000;             // the dynamic vertex array
constexpr int kMaxQuads = kVertexCount / 4;    // 1000
constexpr int kMaxTriples = kVertexCount / 3;  // 1333
constexpr int kMaxLines = kVertexCount / 2;    // 2000
constexpr int kIndexCount = kMaxQuads * 6;     // 6000

struct TextureRec {
    bool used = false;
    uint32_t generation = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    qfimg::PixelBuffer pixels;  // CPU copy, ARGB, pitch = width (targets: filled on lock)
    bool mipmap = false;
    bool swapped = false;  // stored as RGBA bytes with red and blue swapped back on sampling
    // GL gets the pixels when the texture is first drawn (like a managed texture), and
    // changes made through locks when it is next drawn. Render targets live in GL.
    bool dirty = false;
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
    bool uploadFailed = false;
    HTARGET owner = 0;  // the render target this texture belongs to, if any
    bool locked = false, lockReadOnly = true;
    int lockX = 0, lockY = 0, lockW = 0, lockH = 0;
};

struct TargetRec {
    bool used = false;
    uint32_t generation = 0;
    GLuint fbo = 0, depth = 0;
    int width = 0, height = 0;
    HTEXTURE texture = 0;
};

// Handles carry a slot index (low 20 bits, plus one) and the slot's generation, so a
// handle of a freed texture never names the one made in its slot later.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
inline uint32_t MakeHandle(size_t slot, uint32_t generation) {
    return (uint32_t(slot) + 1) | ((generation & 0xFFF) << kSlotBits);
}

struct GfxDevice::Impl {
    HGE_Impl* owner = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GfxStats stats;

    // GL objects
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint sampler0 = 0, sampler1 = 0;

    // One program per combination of the stages' operations, so the common sprite draws
    // with the plainest shader: stage 0 none / multiply / add, times stage 1 none /
    // colour / colour and alpha.
    struct Program {
        GLuint id = 0;
        GLint uMatrix = -1, uTex2Matrix = -1;
        uint32_t matrixVersion = 0;  // the view-projection it last received
        float tex2[4] = {0, 0, 0, 0};
        bool tex2Sent = false;
    };
    static constexpr int kPrograms = 9;
    Program programs[kPrograms];
    int curProgram = -1;
    GLuint logicalFbo = 0, logicalColor = 0, logicalDepth = 0;
    int logicalW = 0, logicalH = 0;

    // Batching (the locked vertex array of the kit)
    std::vector<hgeVertex> vertices;
    int primCount = 0;
    int primType = HGEPRIM_QUADS;
    int curBlend = -1;
    HTEXTURE curTex = 0, curTex2 = 0;
    bool inScene = false;

    // Current target and its size
    HTARGET curTarget = 0;
    GLuint curFbo = 0;
    int targetW = 0, targetH = 0;
    bool targetHasDepth = true;

    // States behind the blend mode that outlive it
    GLenum srcFactor = GL_SRC_ALPHA, dstFactor = GL_ONE_MINUS_SRC_ALPHA;
    bool colorAdd = false;   // stage 0 adds the vertex colour
    bool zWrite = false;     // depth writes
    bool tex1Alpha = false;  // stage 1 multiplies alpha too
    bool hasTex0 = false, hasTex1 = false;
    float tex2Matrix[4] = {1, 1, 0, 0};  // sx, sy, -ox, -oy

    // View transform (2D affine: x' = a x + c y + e, y' = b x + d y + f) and projection
    float view[6] = {1, 0, 0, 1, 0, 0};
    bool matrixDirty = true;
    float matrix[16] = {};
    uint32_t matrixVersion = 1;
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;

    // The driver keeps RGBA8 as R,G,B,A bytes: upload our B,G,R,A bytes unconverted and
    // let the texture swizzle swap red and blue (a converting upload is many times slower).
    bool swapRedBlue = false;
    GLint maxTextureSize = 0;

    // States read from the owner
    bool filter = true, clamp = false, zbuffer = false;

    std::vector<TextureRec> textures;
    std::vector<TargetRec> targets;

    // --- device.cpp ---
    bool BuildPrograms(std::string* error);
    void Flush();
    void ApplyBlend(int blend);
    void BindTexture0(HTEXTURE tex);
    void BindTexture1(HTEXTURE tex);
    void UpdateDepthTest();
    void UpdateMatrix();
    void SelectTarget(HTARGET target, GLuint fbo, int w, int h, bool depth);

    // --- textures.cpp ---
    TextureRec* FindTexture(HTEXTURE tex);
    TargetRec* FindTarget(HTARGET target);
    HTEXTURE AddTexture(int width, int height, qfimg::PixelBuffer&& pixels, bool mipmap, bool renderTarget = false);
    void MarkDirty(TextureRec& rec, int x, int y, int w, int h);
    void EnsureUploaded(TextureRec& rec);
    void ForgetTexture(HTEXTURE tex);
    void FreeAll();

    // --- present.cpp ---
    void PresentInto(GLuint drawFbo, int w, int h);
    void Present();
    void TakeShots();
    bool ReadPixels(GLuint fbo, int w, int h, DWORD* out);
};

}  // namespace qfgl
