// A textured rectangle drawn as one quad: texture rectangle in texels, hot spot (the
// point placed at the drawing position), flips, vertex colours, depth and blend mode.
// It may carry a second texture that the renderer multiplies onto the first, placed by
// its own position in texels.
#pragma once

#include "hge.h"
#include "hgerect.h"

class hgeSprite {
public:
    // The rectangle (x, y, w, h) of tex in texels; without a texture the size counts as
    // 1 x 1, so the texture coordinates equal the rectangle. Colours 0xFFFFFFFF, z 0.5,
    // blend mode BLEND_DEFAULT, hot spot (0, 0), no flips, no second texture.
    hgeSprite(HTEXTURE tex, float x, float y, float w, float h);
    // Each sprite holds its own reference on the platform object.
    hgeSprite(const hgeSprite& spr);
    hgeSprite& operator=(const hgeSprite& spr);
    virtual ~hgeSprite();

    // Hot spot at (x, y).
    void Render(float x, float y);
    // Rotated (radians) and scaled about the hot spot; vscale 0 means vscale = hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    // Over the rectangle (x1, y1) - (x2, y2); the hot spot is not used.
    void RenderStretch(float x1, float y1, float x2, float y2);
    // Over four free corners, clockwise from the top left.
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    // Keeps the texture rectangle in texels when the new texture's size differs.
    void SetTexture(HTEXTURE tex);
    // With adjSize the sprite's width and height become w and h; without, only the
    // texture coordinates change. Flips are kept.
    void SetTextureRect(float x, float y, float w, float h, bool adjSize = true);
    void SetColor(DWORD col, int i = -1);  // i -1: all four vertices
    void SetZ(float z, int i = -1);
    void SetBlendMode(int blend) { quad.blend = blend; }
    void SetHotSpot(float x, float y) {
        hotX = x;
        hotY = y;
    }
    // Mirrors the first texture's coordinates; with bHotSpot the hot spot mirrors too.
    void SetFlip(bool bX, bool bY, bool bHotSpot = false);

    // The second texture: the rectangle (x, y, w, h) of tex2 in its texels, laid over the
    // sprite in the same vertex order as the first. 0 removes it.
    void SetTexture2(HTEXTURE tex2, float x, float y, float w, float h);
    // Where the second texture sits, in texels; the draw operations turn it into the
    // quad's second-texture offset.
    void SetTexture2Position(float x, float y) {
        tex2PosX = x;
        tex2PosY = y;
    }
    void GetTexture2Position(float* x, float* y) const {
        *x = tex2PosX;
        *y = tex2PosY;
    }
    HTEXTURE GetTexture2() const { return quad.tex2; }

    HTEXTURE GetTexture() const { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const {
        *x = tx;
        *y = ty;
        *w = width;
        *h = height;
    }
    // Of vertex i; an index outside 0..3 (a script may pass one) gives 0.
    DWORD GetColor(int i = 0) const { return i >= 0 && i < 4 ? quad.v[i].col : 0; }
    float GetZ(int i = 0) const { return i >= 0 && i < 4 ? quad.v[i].z : 0.0f; }
    int GetBlendMode() const { return quad.blend; }
    void GetHotSpot(float* x, float* y) const {
        *x = hotX;
        *y = hotY;
    }
    void GetFlip(bool* bX, bool* bY) const {
        *bX = bXFlip;
        *bY = bYFlip;
    }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    // The texture's surface size the coordinates are divided by (1 x 1 without texture).
    float GetTextureWidth() const { return tex_width; }
    float GetTextureHeight() const { return tex_height; }
    // The quad as the last draw (or setter) left it.
    const hgeQuad& GetQuad() const { return quad; }

    hgeRect* GetBoundingBox(float x, float y, hgeRect* rect) const;
    hgeRect* GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale, hgeRect* rect) const;

protected:
    hgeSprite();

    // The first texture's coordinates of the four vertices from a rectangle in texels of
    // the current surface, unflipped.
    void LayTextureRect(float x, float y, float w, float h);
    // The quad over the screen rectangle (x1, y1) - (x2, y2).
    void PlaceQuad(float x1, float y1, float x2, float y2);
    // The quad's second-texture offset for Render and RenderEx (before rotation).
    void Texture2Offset(float* ox, float* oy) const;

    HGE* hge;
    hgeQuad quad;
    float tx, ty, width, height;
    float tex_width, tex_height;
    float hotX, hotY;
    bool bXFlip, bYFlip, bHSFlip;
    float tex2OriginX, tex2OriginY;
    float tex2PosX, tex2PosY;
    float tex2SpareX, tex2SpareY;   // 1.0 with a second texture; no draw reads them
    float tex2_width, tex2_height;  // the second texture's surface size
};
