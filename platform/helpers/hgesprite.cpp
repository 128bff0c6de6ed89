/*
 * Keeps one textured quad ready to draw. Setters store texture coordinates, colour and depth in
 * its four corners ahead of time; the render calls fill in only screen positions and, when a
 * second texture is set, its offset, then hand the quad to HGE. The corners run top-left,
 * top-right, bottom-right, bottom-left, and the helpers depend on that order. Coordinates are
 * stored divided by the surface size, so a new surface size or flip has to rewrite them. Texture
 * handles in the quad are counted as users, and code that replaces a handle counts the new one
 * before it lets the old one go.
 */
#include "hgesprite.h"

#include <cmath>
#include <utility>

#include "helpers/texture_users.h"

namespace {

// Mirrors the first texture's coordinates left-right / top-bottom.
void SwapColumns(hgeQuad& q) {
    // Only tx and ty move, so the second texture's coordinates stay as they were. A second call
    // restores the first state, which is how SetFlip turns a flip off.
    std::swap(q.v[0].tx, q.v[1].tx);
    std::swap(q.v[0].ty, q.v[1].ty);
    std::swap(q.v[3].tx, q.v[2].tx);
    std::swap(q.v[3].ty, q.v[2].ty);
}

// The surface size texture coordinates are divided by: 1 x 1 without a texture, and for
// a texture the device cannot size, so no coordinate becomes infinite.
void SurfaceSize(HGE* hge, HTEXTURE tex, float& w, float& h) {
    w = tex ? float(hge->Texture_GetWidth(tex)) : 1.0f;
    h = tex ? float(hge->Texture_GetHeight(tex)) : 1.0f;
    if (!(w > 0.0f)) w = 1.0f;
    if (!(h > 0.0f)) h = 1.0f;
}

// Exchanges the top corners with the bottom ones. It can be combined with SwapColumns in either
// order; both together turn the picture by 180 degrees.
void SwapRows(hgeQuad& q) {
    std::swap(q.v[0].tx, q.v[3].tx);
    std::swap(q.v[0].ty, q.v[3].ty);
    std::swap(q.v[1].tx, q.v[2].tx);
    std::swap(q.v[1].ty, q.v[2].ty);
}

}  // namespace

hgeSprite::hgeSprite() : hgeSprite(0, 0.0f, 0.0f, 0.0f, 0.0f) {}

// The rectangle is in texels of the texture, and w and h also become the size drawn on screen.
hgeSprite::hgeSprite(HTEXTURE tex, float x, float y, float w, float h) {
    hge = hgeCreate(HGE_VERSION);
    hgeQuadInit(quad);

    tx = x;
    ty = y;
    width = w;
    height = h;
    // Must come before LayTextureRect, which divides by these two sizes.
    SurfaceSize(hge, tex, tex_width, tex_height);

    hotX = hotY = 0.0f;
    bXFlip = bYFlip = bHSFlip = false;
    tex2OriginX = tex2OriginY = 0.0f;
    tex2PosX = tex2PosY = 0.0f;
    tex2SpareX = tex2SpareY = 0.0f;
    tex2_width = tex2_height = 1.0f;

    quad.tex = tex;
    qfres::AddTextureUser(tex);
    quad.blend = BLEND_DEFAULT;

    LayTextureRect(x, y, w, h);

    for (hgeVertex& v : quad.v) {
        v.z = 0.5f;
        v.col = 0xFFFFFFFF;
    }
}

// On a 64 x 64 surface the rectangle 16, 0, 32, 32 gives tx from 0.25 to 0.75 and ty from 0 to
// 0.5. The result is never flipped, so a caller with flips in force has to mirror it afterwards.
void hgeSprite::LayTextureRect(float x, float y, float w, float h) {
    float tx1 = x / tex_width, ty1 = y / tex_height;
    float tx2 = (x + w) / tex_width, ty2 = (y + h) / tex_height;
    quad.v[0].tx = tx1;
    quad.v[0].ty = ty1;
    quad.v[1].tx = tx2;
    quad.v[1].ty = ty1;
    quad.v[2].tx = tx2;
    quad.v[2].ty = ty2;
    quad.v[3].tx = tx1;
    quad.v[3].ty = ty2;
}

hgeSprite::hgeSprite(const hgeSprite& spr) : hge(hgeCreate(HGE_VERSION)) {
    // The assignment below gives up whatever handles the quad holds, so they have to be 0 here and
    // not leftover memory.
    quad.tex = quad.tex2 = 0;  // nothing counted yet
    HGE* own = hge;
    *this = spr;
    hge = own;
}

// The copy constructor goes through here as well, and the members are copied one by one, so a new
// field has to be added to this list or copies will lack it.
hgeSprite& hgeSprite::operator=(const hgeSprite& spr) {
    if (this == &spr) return *this;
    HGE* own = hge;  // the reference stays ours; only the picture is copied
    // The new textures are counted before the old ones are let go: they may be the same.
    qfres::AddTextureUser(spr.quad.tex);
    qfres::AddTextureUser(spr.quad.tex2);
    qfres::RemoveTextureUser(quad.tex);
    qfres::RemoveTextureUser(quad.tex2);
    quad = spr.quad;
    tx = spr.tx;
    ty = spr.ty;
    width = spr.width;
    height = spr.height;
    tex_width = spr.tex_width;
    tex_height = spr.tex_height;
    hotX = spr.hotX;
    hotY = spr.hotY;
    bXFlip = spr.bXFlip;
    bYFlip = spr.bYFlip;
    bHSFlip = spr.bHSFlip;
    tex2OriginX = spr.tex2OriginX;
    tex2OriginY = spr.tex2OriginY;
    tex2PosX = spr.tex2PosX;
    tex2PosY = spr.tex2PosY;
    tex2SpareX = spr.tex2SpareX;
    tex2SpareY = spr.tex2SpareY;
    tex2_width = spr.tex2_width;
    tex2_height = spr.tex2_height;
    hge = own;
    return *this;
}

// Gives back the two texture counts and the one HGE reference this object took for itself.
hgeSprite::~hgeSprite() {
    qfres::RemoveTextureUser(quad.tex);
    qfres::RemoveTextureUser(quad.tex2);
    if (hge) hge->Release();
}

// Divides the position by the layer's scale, takes off the origin and normalises by the surface
// size. Position 20, scale 2, origin 4 and width 64 give (10 - 4) / 64 = 0.09375. A scale of 0
// counts as 1 to avoid dividing by zero.
void hgeSprite::Texture2Offset(float* ox, float* oy) const {
    float sx = quad.tex2ScaleX != 0.0f ? quad.tex2ScaleX : 1.0f;
    float sy = quad.tex2ScaleY != 0.0f ? quad.tex2ScaleY : 1.0f;
    *ox = (tex2PosX / sx - tex2OriginX) / tex2_width;
    *oy = (tex2PosY / sy - tex2OriginY) / tex2_height;
}

void hgeSprite::PlaceQuad(float x1, float y1, float x2, float y2) {
    quad.v[0].x = x1;
    quad.v[0].y = y1;
    quad.v[1].x = x2;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x1;
    quad.v[3].y = y2;
}

// Places the hot spot at x, y: with width 32 and hotX 16, x = 100 covers 84 to 116. The second
// texture's offset is worked out on each draw because RenderEx and RenderStretch leave different
// values in the same quad.
void hgeSprite::Render(float x, float y) {
    float x1 = x - hotX, y1 = y - hotY;
    float x2 = x1 + width, y2 = y1 + height;
    PlaceQuad(x1, y1, x2, y2);
    if (quad.tex2) Texture2Offset(&quad.tex2OffsetX, &quad.tex2OffsetY);
    hge->Gfx_RenderQuad(&quad);
}

void hgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
    // A vertical scale of 0 means "same as horizontal", so it can't be used to flatten the sprite.
    if (vscale == 0.0f) vscale = hscale;

    // Corners are measured from the hot spot, which makes it the pivot for scaling and rotation.
    // Width 32, hotX 16 and hscale 2 give x1 = -32 and x2 = 32.
    float x1 = -hotX * hscale, y1 = -hotY * vscale;
    float x2 = (width - hotX) * hscale, y2 = (height - hotY) * vscale;

    if (rot != 0.0f) {
        float c = std::cos(rot), s = std::sin(rot);
        // The angle is in radians. At a quarter turn c is 0 and s is 1, so a corner at (10, 0)
        // from the hot spot moves to (0, 10).
        quad.v[0].x = x1 * c - y1 * s + x;
        quad.v[0].y = x1 * s + y1 * c + y;
        quad.v[1].x = x2 * c - y1 * s + x;
        quad.v[1].y = x2 * s + y1 * c + y;
        quad.v[2].x = x2 * c - y2 * s + x;
        quad.v[2].y = x2 * s + y2 * c + y;
        quad.v[3].x = x1 * c - y2 * s + x;
        quad.v[3].y = x1 * s + y2 * c + y;
    } else {
        quad.v[0].x = x1 + x;
        quad.v[0].y = y1 + y;
        quad.v[1].x = x2 + x;
        quad.v[1].y = y1 + y;
        quad.v[2].x = x2 + x;
        quad.v[2].y = y2 + y;
        quad.v[3].x = x1 + x;
        quad.v[3].y = y2 + y;
    }

    if (quad.tex2) {
        // Each rotated component needs both unrotated ones, so they are kept in locals until both
        // results are written.
        float ox, oy;
        Texture2Offset(&ox, &oy);
        if (rot != 0.0f) {
            float c = std::cos(rot), s = std::sin(rot);
            quad.tex2OffsetX = ox * c - oy * s;
            quad.tex2OffsetY = oy * c + ox * s;
        } else {
            quad.tex2OffsetX = ox;
            quad.tex2OffsetY = oy;
        }
    }
    hge->Gfx_RenderQuad(&quad);
}

// Fills the given screen rectangle; the hot spot and the stored width and height play no part.
void hgeSprite::RenderStretch(float x1, float y1, float x2, float y2) {
    PlaceQuad(x1, y1, x2, y2);

    if (quad.tex2) {
        // First-texture texels per screen pixel on each axis.
        float u = x2 != x1 ? tex_width * (quad.v[1].tx - quad.v[0].tx) / (x2 - x1) : 0.0f;
        // With 32 texels across 64 pixels the ratio is 0.5, so a position of 10 pixels becomes 5
        // texels. A rectangle without extent on an axis gets 0 instead of a division by zero.
        float v = y2 != y1 ? tex_height * (quad.v[2].ty - quad.v[1].ty) / (y2 - y1) : 0.0f;
        quad.tex2OffsetX = (u * tex2PosX - tex2OriginX) / tex2_width;
        quad.tex2OffsetY = (v * tex2PosY - tex2OriginY) / tex2_height;
    }
    hge->Gfx_RenderQuad(&quad);
}

// The points must come in the quad's corner order, or the picture is twisted.
void hgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    quad.v[0].x = x0;
    quad.v[0].y = y0;
    quad.v[1].x = x1;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x3;
    quad.v[3].y = y3;
    if (quad.tex2) Texture2Offset(&quad.tex2OffsetX, &quad.tex2OffsetY);
    hge->Gfx_RenderQuad(&quad);
}

hgeRect* hgeSprite::GetBoundingBox(float x, float y, hgeRect* rect) const {
    rect->Set(x - hotX, y - hotY, x - hotX + width, y - hotY + height);
    return rect;
}

// Repeats the corner arithmetic of RenderEx, including the meaning of a zero vscale; a change in
// one has to be made in the other. Clear comes first so that the box grows from these corners and
// not from the caller's old rectangle.
hgeRect* hgeSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, hgeRect* rect) const {
    if (vscale == 0.0f) vscale = hscale;
    rect->Clear();
    float x1 = -hotX * hscale, y1 = -hotY * vscale;
    float x2 = (width - hotX) * hscale, y2 = (height - hotY) * vscale;
    if (rot != 0.0f) {
        float c = std::cos(rot), s = std::sin(rot);
        rect->Encapsulate(x1 * c - y1 * s + x, x1 * s + y1 * c + y);
        rect->Encapsulate(x2 * c - y1 * s + x, x2 * s + y1 * c + y);
        rect->Encapsulate(x2 * c - y2 * s + x, x2 * s + y2 * c + y);
        rect->Encapsulate(x1 * c - y2 * s + x, x1 * s + y2 * c + y);
    } else {
        rect->Encapsulate(x1 + x, y1 + y);
        rect->Encapsulate(x2 + x, y1 + y);
        rect->Encapsulate(x2 + x, y2 + y);
        rect->Encapsulate(x1 + x, y2 + y);
    }
    return rect;
}

void hgeSprite::SetTexture(HTEXTURE tex) {
    float tw, th;
    // Adding first keeps the count from dropping to zero when tex is the texture already held.
    qfres::AddTextureUser(tex);
    qfres::RemoveTextureUser(quad.tex);
    quad.tex = tex;
    SurfaceSize(hge, tex, tw, th);

    // Texel 32 is 0.5 on a 64 wide surface and becomes 0.25 on a 128 wide one. Flips survive
    // because corners are only scaled. The stored sizes change after the loop, which still needs
    // the old ones.
    if (tw != tex_width || th != tex_height) {
        // Same rectangle in texels on the new surface.
        for (hgeVertex& v : quad.v) {
            v.tx = v.tx * tex_width / tw;
            v.ty = v.ty * tex_height / th;
        }
        tex_width = tw;
        tex_height = th;
    }
}

// Without adjSize the drawn size stays, so the new rectangle is stretched or shrunk to fit it.
void hgeSprite::SetTextureRect(float x, float y, float w, float h, bool adjSize) {
    tx = x;
    ty = y;
    if (adjSize) {
        width = w;
        height = h;
    }

    LayTextureRect(tx, ty, w, h);

    // The fresh coordinates are unflipped; mirror them for the flips in force.
    if (bXFlip) SwapColumns(quad);
    if (bYFlip) SwapRows(quad);
}

// A negative index colours all four corners; an index above 3 does nothing.
void hgeSprite::SetColor(DWORD col, int i) {
    if (i >= 0 && i < 4) {
        quad.v[i].col = col;
    } else if (i < 0) {
        for (hgeVertex& v : quad.v) v.col = col;
    }
}

// Follows the same index rule as SetColor.
void hgeSprite::SetZ(float z, int i) {
    if (i >= 0 && i < 4) {
        quad.v[i].z = z;
    } else if (i < 0) {
        for (hgeVertex& v : quad.v) v.z = z;
    }
}

// With width 32, hotX 10 becomes 22 under a horizontal flip that includes the hot spot, and
// returns to 10 when the flip is removed. The swaps toggle, so they run only when a flip really
// changes.
void hgeSprite::SetFlip(bool bX, bool bY, bool bHotSpot) {
    // Undo the hot-spot mirroring of the old flips, then apply the new one.
    if (bHSFlip && bXFlip) hotX = width - hotX;
    if (bHSFlip && bYFlip) hotY = height - hotY;
    bHSFlip = bHotSpot;
    if (bHSFlip && bX) hotX = width - hotX;
    if (bHSFlip && bY) hotY = height - hotY;

    if (bX != bXFlip) {
        SwapColumns(quad);
        bXFlip = bX;
    }
    if (bY != bYFlip) {
        SwapRows(quad);
        bYFlip = bY;
    }
}

void hgeSprite::SetTexture2(HTEXTURE tex2, float x, float y, float w, float h) {
    qfres::AddTextureUser(tex2);
    qfres::RemoveTextureUser(quad.tex2);
    quad.tex2 = tex2;
    tex2OriginX = tex2OriginY = 0.0f;
    tex2PosX = tex2PosY = 0.0f;
    // Removing the layer puts its sizes back to 1, so Texture2Offset still has a valid divisor.
    if (!tex2) {
        tex2SpareX = tex2SpareY = 0.0f;
        tex2_width = tex2_height = 1.0f;
        quad.tex2OffsetX = quad.tex2OffsetY = 0.0f;
        for (hgeVertex& v : quad.v) v.tx2 = v.ty2 = 0.0f;
        return;
    }
    tex2SpareX = tex2SpareY = 1.0f;
    SurfaceSize(hge, tex2, tex2_width, tex2_height);

    float tx1 = x / tex2_width, ty1 = y / tex2_height;
    float tx2 = (x + w) / tex2_width, ty2 = (y + h) / tex2_height;
    quad.v[0].tx2 = tx1;
    quad.v[0].ty2 = ty1;
    quad.v[1].tx2 = tx2;
    quad.v[1].ty2 = ty1;
    quad.v[2].tx2 = tx2;
    quad.v[2].ty2 = ty2;
    quad.v[3].tx2 = tx1;
    quad.v[3].ty2 = ty2;
}
