// A 2D affine matrix for placing rotated and scaled quads. A point (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty). Operations append: the point goes through the old
// matrix first and the appended one after it. Usual order for an object: translate by
// minus the hot spot, scale, rotate, translate to the position, then the parent's matrix.
#pragma once

#include "hge.h"

struct SAffine2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    SAffine2D() = default;
    SAffine2D(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void Identity() { *this = SAffine2D(); }
    void Multiply(const SAffine2D& o);
    void Translate(float x, float y) { Multiply(SAffine2D(1.0f, 0.0f, 0.0f, 1.0f, x, y)); }
    void Scale(float sx, float sy) { Multiply(SAffine2D(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f)); }
    void Rotate(float angle);

    void TransformPoint(float& x, float& y) const {
        float nx = a * x + c * y + tx;
        float ny = b * x + d * y + ty;
        x = nx;
        y = ny;
    }
    // Moves the quad's four corners; depth, colours and texture coordinates stay.
    void TransformQuad(hgeQuad& quad) const;
};

inline void TransformQuad(const SAffine2D& m, hgeQuad& quad) { m.TransformQuad(quad); }
