/*
 * Maps a screen point back through an entity's position, angle and scales into sprite pixels, then
 * into a texel of the current frame, and reads that texel's alpha. The frame comes from the
 * sprite's quad, so animation frames and flips are followed. Texels are read by locking the
 * texture for one pixel, which makes each test a texture access; the cheap range checks therefore
 * come first.
 */
#include "engine/Entities/SpriteHitTest.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Core/Entity.h"
#include "hgesprite.h"

namespace QuorFramework {

namespace {

// The platform object: the engine's, else a counted reference for the call.
class PlatformRef {
public:
    // The engine's platform object is only borrowed. Without one, hgeCreate takes a reference,
    // which the destructor releases.
    PlatformRef() : hge_(g_pEngine ? g_pEngine->GetHGE() : nullptr) {
        if (!hge_) {
            hge_ = hgeCreate(HGE_VERSION);
            owned_ = true;
        }
    }
    ~PlatformRef() {
        if (owned_ && hge_) hge_->Release();
    }
    // A copy would release the same reference twice.
    PlatformRef(const PlatformRef&) = delete;
    PlatformRef& operator=(const PlatformRef&) = delete;
    HGE* operator->() const { return hge_; }
    explicit operator bool() const { return hge_ != nullptr; }

private:
    HGE* hge_;
    bool owned_ = false;
};

// Texture coordinates made from whole texels come back within rounding of them.
float Snap(float v) {
    // A product such as 63.9998 becomes 64; left alone, it would later truncate to texel 63. A
    // real fraction such as 63.5 is kept.
    float r = std::round(v);
    return std::fabs(v - r) < 1e-3f ? r : v;
}

// The current frame as the quad shows it: its top left in texels, whatever the flips,
// and the flips themselves.
struct Frame {
    float x, y;
    bool flipX, flipY;
};

Frame CurrentFrame(const hgeSprite& sprite) {
    const hgeQuad& q = sprite.GetQuad();
    // A flip swaps texture coordinates between corners, so the first corner may hold the right or
    // bottom edge. The smallest value over the four is the top left either way.
    float u = q.v[0].tx, v = q.v[0].ty;
    for (const hgeVertex& vx : q.v) {
        u = std::min(u, vx.tx);
        v = std::min(v, vx.ty);
    }
    Frame f;
    f.x = Snap(u * sprite.GetTextureWidth());
    f.y = Snap(v * sprite.GetTextureHeight());
    sprite.GetFlip(&f.flipX, &f.flipY);
    return f;
}

// The texel column (row) under sprite pixel p of a frame that starts at origin and is
// size long, mirrored when flipped.
bool FiniteInt(float v);

long TexelAlong(float origin, float size, float p, bool flipped) {
    if (!FiniteInt(origin + p) || !FiniteInt(origin + size)) return -1;  // no texel: the lock fails
    long t = long(std::trunc(origin + p));
    // Mirrors inside the frame: with origin 64, size 32 and p = 5.5, t is 69 and becomes 64 + 96 -
    // 1 - 69 = 90. So p = 0 lands on the last column, 95.
    if (flipped) t = long(std::floor(origin)) + long(std::ceil(origin + size)) - 1 - t;
    return t;
}

// Turns away NaN and infinity, and keeps values small enough that the sum of two still fits a
// 32-bit long; converting a float out of range is undefined.
bool FiniteInt(float v) { return std::isfinite(v) && std::fabs(v) < 1e9f; }

// The texel's colour through a read-only lock of one texel.
bool ReadTexel(HTEXTURE tex, long x, long y, DWORD& value) {
    PlatformRef hge;
    if (!hge || !tex) return false;
    DWORD* p = hge->Texture_Lock(tex, true, int(x), int(y), 1, 1);
    // A failed lock leaves value untouched and must not be unlocked.
    if (!p) return false;
    value = *p;
    hge->Texture_Unlock(tex);
    return true;
}

}  // namespace

hgeVector ScreenToSpritePoint(const CEntity* entity, const hgeSprite* sprite, const hgeVector& point) {
    if (!entity || !sprite) return point;
    // Undoes the drawing in reverse: move to the entity's position, turn by the opposite angle,
    // divide by the scales, add the hot spot. With the entity at (100, 100), no angle, scales of 2
    // and hot spot (16, 16), the point (120, 90) gives (10 + 16, -5 + 16) = (26, 11).
    const float dx = point.x - entity->GetScrX(), dy = point.y - entity->GetScrY();
    const float a = -entity->GetScrAngle();
    const float c = std::cos(a), s = std::sin(a);
    float x = (dx * c - dy * s) / entity->GetScrScaleX();
    float y = (dx * s + dy * c) / entity->GetScrScaleY();
    float hx = 0.0f, hy = 0.0f;
    sprite->GetHotSpot(&hx, &hy);
    return hgeVector(x + hx, y + hy);
}

bool IsScreenPointOnSprite(const CEntity* entity, const hgeSprite* sprite, const hgeVector& point) {
    if (!entity || !sprite) return false;
    // ScreenToSpritePoint divides by both scales, so zeros must be turned away before it is
    // called.
    if (entity->GetScrScaleX() == 0.0f || entity->GetScrScaleY() == 0.0f) return false;
    const hgeVector p = ScreenToSpritePoint(entity, sprite, point);
    const HTEXTURE tex = sprite->GetTexture();
    if (!tex) return false;
    PlatformRef hge;
    if (!hge) return false;
    const float imageW = float(hge->Texture_GetWidth(tex, true));
    const float imageH = float(hge->Texture_GetHeight(tex, true));
    const Frame f = CurrentFrame(*sprite);
    if (!(f.x >= 0.0f && f.x < imageW && f.y >= 0.0f && f.y < imageH)) return false;
    const float w = sprite->GetWidth(), h = sprite->GetHeight();
    // Written as a negated range so that a NaN coordinate, which fails every comparison, is
    // rejected too.
    if (!(p.x >= 0.0f && p.x < w && p.y >= 0.0f && p.y < h)) return false;
    return IsTexelOpaque(sprite, float(TexelAlong(f.x, w, p.x, f.flipX)), float(TexelAlong(f.y, h, p.y, f.flipY)));
}

bool IsTexelOpaque(const hgeSprite* sprite, float x, float y) {
    if (!sprite || !sprite->GetTexture() || !FiniteInt(x) || !FiniteInt(y)) return false;
    const HTEXTURE tex = sprite->GetTexture();
    long w = 0, h = 0;
    {
        PlatformRef hge;
        if (!hge) return false;
        w = hge->Texture_GetWidth(tex, true);
        h = hge->Texture_GetHeight(tex, true);
    }
    if (w <= 0 || h <= 0) return false;
    // Wraps as a repeating texture does. The remainder keeps its sign in C++, so with w = 64 an x
    // of -3 gives -3 and needs the width added to become 61, while 68 gives 4.
    long tx = long(std::trunc(x)) % w, ty = long(std::trunc(y)) % h;
    if (tx < 0) tx += w;
    if (ty < 0) ty += h;
    DWORD value = 0;
    return ReadTexel(tex, tx, ty, value) && GETA(value) != 0;
}

bool IsSpritePixelOpaque(const hgeSprite* sprite, float x, float y) {
    if (!sprite) return false;
    float hx = 0.0f, hy = 0.0f;
    sprite->GetHotSpot(&hx, &hy);
    const float c = hx + x, d = hy + y;
    const float w = sprite->GetWidth(), h = sprite->GetHeight();
    if (!(c >= 0.0f && c < w && d >= 0.0f && d < h)) return false;
    const Frame f = CurrentFrame(*sprite);
    DWORD value = 0;
    // There is no wrapping here: the texel goes straight to the lock. The comparison holds exactly
    // when the top byte, the alpha, is not zero.
    return ReadTexel(sprite->GetTexture(), TexelAlong(f.x, w, c, f.flipX), TexelAlong(f.y, h, d, f.flipY), value) &&
           value > 0x00FFFFFFu;
}

void GetSpriteFrameOrigin(const hgeSprite* sprite, float* x, float* y) {
    *x = *y = 0.0f;
    // Both outputs are already 0 here, so a null sprite yields (0, 0); x and y themselves must not
    // be null.
    if (!sprite) return;
    const Frame f = CurrentFrame(*sprite);
    *x = f.x;
    *y = f.y;
}

}  // namespace QuorFramework
