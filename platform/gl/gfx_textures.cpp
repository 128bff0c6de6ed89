// Textures and render targets. Every texture keeps its pixels on the CPU (ARGB, pitch =
// width); a lock points into that copy and a writable unlock sends the locked rectangle
// back to GL. Render targets read their pixels back when locked.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/hge_impl.h"
#include "gl/gfx_internal.h"
#include "gl/image_decode.h"

namespace qfgl {
namespace {

// Keeps textures and render targets in two slot tables and hands out handles that are checked
// against the slot's generation. Creating or unlocking an ordinary texture only marks its CPU
// pixels dirty; EnsureUploaded later makes the GL texture or sends the changed rectangle. A render
// target works the other way round: its GL texture exists from the start, a lock reads it back and
// a writable unlock uploads at once. Freeing a texture first draws the pending batch if that uses
// it, then raises the generation so old handles fail.
template <class Rec>
Rec* FindIn(std::vector<Rec>& table, uint32_t handle) {
    if (!handle) return nullptr;
    // Handles hold the slot plus one, so handle 1 is slot 0. Low bits of zero wrap round to a huge
    // index, which the size test refuses.
    const size_t slot = (handle & kSlotMask) - 1;
    if (slot >= table.size()) return nullptr;
    Rec& r = table[slot];
    if (!r.used || MakeHandle(slot, r.generation) != handle) return nullptr;
    return &r;
}

// Takes the lowest free slot and grows the table only when there is none. Growing may move the
// records, so pointers into the same table must be looked up again afterwards; handles stay good.
template <class Rec>
size_t FreeSlot(std::vector<Rec>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i].used) return i;
    table.emplace_back();
    return table.size() - 1;
}

// Uploads go through a unit the shader never samples, so the bound stages stay as they are.
constexpr GLenum kScratchUnit = GL_TEXTURE2;

}  // namespace

TextureRec* GfxDevice::Impl::FindTexture(HTEXTURE tex) { return FindIn(textures, tex); }
TargetRec* GfxDevice::Impl::FindTarget(HTARGET target) { return FindIn(targets, target); }

// Takes over the pixels and returns 0 when a side is out of range, the table is full or GL has no
// memory for a target. An ordinary texture gets no GL object here, while a target gets its storage
// at once because a framebuffer must attach to it.
HTEXTURE GfxDevice::Impl::AddTexture(int width, int height, qfimg::PixelBuffer&& pixels, bool mipmap,
                                     bool renderTarget) {
    if (width <= 0 || height <= 0 || width > maxTextureSize || height > maxTextureSize) return 0;
    const size_t slot = FreeSlot(textures);
    // Slot plus one has to fit in the handle's low 20 bits, or it would spill into the generation.
    if (slot >= kSlotMask - 1) return 0;
    TextureRec& rec = textures[slot];
    // Resetting the record would also set the generation back to 0 and let old handles match
    // again.
    const uint32_t generation = rec.generation;
    rec = TextureRec();
    rec.generation = generation;
    rec.used = true;
    rec.width = width;
    rec.height = height;
    rec.pixels = std::move(pixels);
    rec.mipmap = mipmap;
    if (!renderTarget) {
        MarkDirty(rec, 0, 0, width, height);
        return MakeHandle(slot, rec.generation);
    }
    // A target is drawn into in true channel order, so no swizzle.
    glGenTextures(1, &rec.id);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, rec.id);
    // Only level 0 is stored, so it must also be the last one, or a mipmapping filter would find
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        glDeleteTextures(1, &rec.id);
        rec = TextureRec();
        // The slot is given up as if freed, with its generation raised.
        rec.generation = generation + 1;
        return 0;
    }
    return MakeHandle(slot, rec.generation);
}

// Keeps one rectangle that encloses every change since the last upload. Changes of 16 x 16 at (0,
// 0) and 8 x 8 at (32, 32) become (0, 0) to (40, 40). The untouched pixels between are sent too,
// which does no harm because the CPU copy holds their current values.
void GfxDevice::Impl::MarkDirty(TextureRec& rec, int x, int y, int w, int h) {
    if (!rec.dirty) {
        rec.dirty = true;
        rec.dirtyX0 = x;
        rec.dirtyY0 = y;
        rec.dirtyX1 = x + w;
        rec.dirtyY1 = y + h;
        return;
    }
    rec.dirtyX0 = std::min(rec.dirtyX0, x);
    rec.dirtyY0 = std::min(rec.dirtyY0, y);
    rec.dirtyX1 = std::max(rec.dirtyX1, x + w);
    rec.dirtyY1 = std::max(rec.dirtyY1, y + h);
}

// Brings the GL texture up to date with the CPU copy, and costs nothing when no change is pending.
// It leaves unit 0 active, and a texture that once ran out of memory is not tried again.
void GfxDevice::Impl::EnsureUploaded(TextureRec& rec) {
    if (!rec.dirty || rec.uploadFailed) return;
    rec.dirty = false;
    glActiveTexture(kScratchUnit);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The pixel words lie in memory as B, G, R, A. Naming them RGBA avoids a conversion but stores
    // blue in the red channel, which the swizzle set below undoes when sampling.
    const GLenum format = swapRedBlue ? GL_RGBA : GL_BGRA;
    const GLenum type = swapRedBlue ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
    if (!rec.id) {
        // Remembered per texture, because later partial uploads must use the byte order of the
        // first one.
        rec.swapped = swapRedBlue;
        glGenTextures(1, &rec.id);
        glBindTexture(GL_TEXTURE_2D, rec.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, rec.mipmap ? 1000 : 0);
        if (rec.swapped) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // The first upload sends the whole picture, whatever the dirty rectangle says.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rec.width, rec.height, 0, format, type, rec.pixels.data());
        if (glGetError() == GL_OUT_OF_MEMORY) {
            glDeleteTextures(1, &rec.id);
            rec.id = 0;
            rec.uploadFailed = true;  // drawn untextured from now on
            if (owner) owner->LogText("Can't create texture: out of video memory");
        }
    } else {
        // The rectangle lies inside the texture, since TextureLock refuses areas that reach beyond
        // it.
        const int x = rec.dirtyX0, y = rec.dirtyY0, w = rec.dirtyX1 - x, h = rec.dirtyY1 - y;
        const GLenum f = rec.swapped ? GL_RGBA : GL_BGRA;
        const GLenum t = rec.swapped ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8_REV;
        glBindTexture(GL_TEXTURE_2D, rec.id);
        // Rows of the rectangle are a full texture width apart in the CPU copy. In a texture 64
        // wide, a change at (10, 5) starts at pixel 5 * 64 + 10 = 330, and its next row starts at
        // 394.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rec.width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, f, t, &rec.pixels[size_t(y) * rec.width + x]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    // The smaller levels are derived from level 0, so they are rebuilt after each upload, while
    // the texture is still bound.
    if (rec.id && rec.mipmap) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// A texture about to go: draw what is pending with it and unbind it from the stages.
void GfxDevice::Impl::ForgetTexture(HTEXTURE tex) {
    // The queued vertices still need this texture, so they are drawn before it is unbound.
    if (tex == curTex || tex == curTex2) Flush();
    if (tex == curTex) BindTexture0(0);
    if (tex == curTex2) BindTexture1(0);
}

// Releases the GL objects of both tables without drawing anything pending, so the context must
// still be current. No handle given out before is valid afterwards.
void GfxDevice::Impl::FreeAll() {
    for (TextureRec& t : textures)
        if (t.used && t.id) glDeleteTextures(1, &t.id);
    for (TargetRec& t : targets) {
        if (!t.used) continue;
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    textures.clear();
    targets.clear();
}

// ---------------------------------------------------------------------------------------

HTEXTURE GfxDevice::TextureCreate(int width, int height) {
    // Widened before multiplying: 65536 x 65536 would overflow an int.
    if (width <= 0 || height <= 0 || (long long)width * height > qfimg::kMaxPixels) return 0;
    qfimg::PixelBuffer pixels;
    try {
        pixels.assign(size_t(width) * size_t(height), 0u);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return impl_->AddTexture(width, height, std::move(pixels), false);
}

HTEXTURE GfxDevice::TextureLoad(const char* filename, DWORD size, bool mipmap) {
    Impl& d = *impl_;
    if (!filename) return 0;
    const uint8_t* data = nullptr;
    DWORD length = 0;
    void* resource = nullptr;
    std::string name;
    if (size) {
        // A memory block: the "file name" is the data itself.
        data = reinterpret_cast<const uint8_t*>(filename);
        length = size;
        name = "(memory)";
    } else {
        name = filename;
        resource = d.owner ? d.owner->Resource_Load(filename, &length) : nullptr;
        if (!resource) return 0;  // Resource_Load has reported it
        data = static_cast<const uint8_t*>(resource);
    }

    qfimg::Image image;
    int code1 = 0, code2 = 0;
    const bool ok = qfimg::DecodeAny(data, length, image, &code1, &code2);
    // The loaded bytes are needed only for decoding and are released whether it worked or not. A
    // memory block stays with the caller.
    if (resource) d.owner->Resource_Free(resource);
    if (!ok) {
        std::string text = "Can't create texture, HRESULT1 = " + std::to_string(code1) +
                           ", HRESULT2 = " + std::to_string(code2) + "\nFileName: " + name;
        if (d.owner) d.owner->PostError(text);
        return 0;
    }
    // A picture that decodes well can still be refused here for exceeding the GL size limit.
    HTEXTURE tex = d.AddTexture(image.width, image.height, std::move(image.pixels), mipmap);
    if (!tex && d.owner) {
        d.owner->PostError("Can't create texture, HRESULT1 = " + std::to_string(int(qfimg::kErrTooLarge)) +
                           ", HRESULT2 = " + std::to_string(int(qfimg::kErrTooLarge)) + "\nFileName: " + name);
    }
    return tex;
}

// Unknown and already freed handles are ignored, so freeing twice does nothing.
void GfxDevice::TextureFree(HTEXTURE tex) {
    Impl& d = *impl_;
    TextureRec* rec = d.FindTexture(tex);
    if (!rec || rec->owner) return;  // a target's texture goes with its target
    d.ForgetTexture(tex);
    if (rec->id) glDeleteTextures(1, &rec->id);
    const uint32_t generation = rec->generation + 1;
    *rec = TextureRec();
    rec->generation = generation;
}

int GfxDevice::TextureGetWidth(HTEXTURE tex, bool) {
    // Textures are never padded, so the image and surface sizes agree.
    const TextureRec* rec = impl_->FindTexture(tex);
    return rec ? rec->width : 0;
}

int GfxDevice::TextureGetHeight(HTEXTURE tex, bool) {
    const TextureRec* rec = impl_->FindTexture(tex);
    return rec ? rec->height : 0;
}

// Returns a pointer to the first pixel of the area inside the full CPU copy, so the next row is
// the texture's width further on, not the area's width. A texture can hold one lock at a time, and
// the pointer is good only until the texture is unlocked or freed.
DWORD* GfxDevice::TextureLock(HTEXTURE tex, bool readOnly, int left, int top, int width, int height) {
    Impl& d = *impl_;
    TextureRec* rec = d.FindTexture(tex);
    if (!rec || rec->locked) return nullptr;
    // A zero width or height means the whole texture, whatever the other arguments are.
    if (!width || !height) {
        left = top = 0;
        width = rec->width;
        height = rec->height;
    }
    // Subtracting on the right avoids overflow in left + width. In a texture 64 wide, left 40 with
    // width 32 fails because 40 > 32.
    if (left < 0 || top < 0 || width < 0 || height < 0 || left > rec->width - width || top > rec->height - height)
        return nullptr;
    if (rec->owner) {
        // A target's picture lives in GL: fetch it.
        TargetRec* t = d.FindTarget(rec->owner);
        if (!t) return nullptr;
        // Queued drawing has not reached the target yet and would be absent from the read-back.
        if (rec->owner == d.curTarget) d.Flush();
        rec->pixels.resize(size_t(rec->width) * rec->height);
        if (!d.ReadPixels(t->fbo, rec->width, rec->height, rec->pixels.data())) return nullptr;
    }
    rec->locked = true;
    rec->lockReadOnly = readOnly;
    rec->lockX = left;
    rec->lockY = top;
    rec->lockW = width;
    rec->lockH = height;
    return &rec->pixels[size_t(top) * rec->width + left];
}

// For an ordinary texture only the rectangle is noted, and GL receives it when EnsureUploaded next
// runs. A read-only lock sends nothing, so changes made under one do not reach GL through this
// unlock.
void GfxDevice::TextureUnlock(HTEXTURE tex) {
    Impl& d = *impl_;
    TextureRec* rec = d.FindTexture(tex);
    if (!rec || !rec->locked) return;
    rec->locked = false;
    if (rec->lockReadOnly) return;
    d.MarkDirty(*rec, rec->lockX, rec->lockY, rec->lockW, rec->lockH);
    // A target's texture is drawn into, so its copy goes to GL now, not later over newer
    // drawing.
    if (rec->owner) {
        // The queued batch came before this unlock, so it is drawn first and the new pixels go on
        // top.
        if (rec->owner == d.curTarget) d.Flush();
        d.EnsureUploaded(*rec);
    }
}

// ---------------------------------------------------------------------------------------

HTARGET GfxDevice::TargetCreate(int width, int height, bool zbuffer) {
    Impl& d = *impl_;
    if (width <= 0 || height <= 0 || (long long)width * height > qfimg::kMaxPixels) return 0;
    // The CPU copy starts empty and gets its size at the first lock.
    HTEXTURE tex = d.AddTexture(width, height, qfimg::PixelBuffer(), false, true);
    if (!tex) return 0;
    // This pointer stays valid below because FreeSlot grows the other table.
    TextureRec* texRec = d.FindTexture(tex);

    const size_t slot = FreeSlot(d.targets);
    TargetRec& t = d.targets[slot];
    const uint32_t generation = t.generation;
    t = TargetRec();
    t.generation = generation;
    t.used = true;
    t.width = width;
    t.height = height;
    t.texture = tex;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texRec->id, 0);
    if (zbuffer) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A new target starts transparent black.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }
    // Creating a target must not change where drawing goes.
    glBindFramebuffer(GL_FRAMEBUFFER, d.curFbo);
    const HTARGET handle = MakeHandle(slot, t.generation);
    if (!complete) {
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = TargetRec();
        t.generation = generation + 1;
        // The texture has no owner yet, so TextureFree accepts it.
        TextureFree(tex);
        return 0;
    }
    // From here on TextureFree refuses this texture, and it lives as long as the target.
    texRec->owner = handle;
    return handle;
}

void GfxDevice::TargetFree(HTARGET target) {
    Impl& d = *impl_;
    TargetRec* t = d.FindTarget(target);
    if (!t) return;
    // The pending batch belongs to this target and has to be drawn while its framebuffer still
    // exists.
    if (target == d.curTarget) {
        // Drawing goes back to the screen.
        d.Flush();
        d.SelectTarget(0, d.logicalFbo, d.logicalW, d.logicalH, true);
    }
    // Copied out because the record is cleared before the texture is freed.
    const HTEXTURE tex = t->texture;
    glDeleteFramebuffers(1, &t->fbo);
    if (t->depth) glDeleteRenderbuffers(1, &t->depth);
    const uint32_t generation = t->generation + 1;
    *t = TargetRec();
    t->generation = generation;
    if (TextureRec* rec = d.FindTexture(tex)) {
        // TextureFree refuses an owned texture, so the tie is cut first.
        rec->owner = 0;
        TextureFree(tex);
    }
}

// The target keeps ownership: the handle becomes invalid with TargetFree and must not be expected
// to outlive it.
HTEXTURE GfxDevice::TargetGetTexture(HTARGET target) {
    const TargetRec* t = impl_->FindTarget(target);
    return t ? t->texture : 0;
}

}  // namespace qfgl
