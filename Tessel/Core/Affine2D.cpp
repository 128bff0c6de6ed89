/*
 * Holds the matrix product that the other operations append with, the rotation and the quad
 * transform.
 */
#include "Tessel/Core/Affine2D.h"

#include <cmath>

void SAffine2D::Multiply(const SAffine2D& o) {
    // Built aside, because later lines still read the old members and o may be this same matrix.
    SAffine2D r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.tx = o.a * tx + o.c * ty + o.tx;
    r.ty = o.b * tx + o.d * ty + o.ty;
    *this = r;
}

void SAffine2D::Rotate(float angle) {
    float cs = std::cos(angle), sn = std::sin(angle);
    // A quarter turn takes (1, 0) to (0, 1).
    Multiply(SAffine2D(cs, sn, -sn, cs, 0.0f, 0.0f));
}

void SAffine2D::TransformQuad(hgeQuad& quad) const {
    for (hgeVertex& v : quad.v) TransformPoint(v.x, v.y);
}
