// A colour as four floats 0..1, for smooth fades; GetHWColor packs it into ARGB.
#pragma once

#include "hge.h"

class hgeColorRGB {
public:
    float r, g, b, a;

    hgeColorRGB() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    hgeColorRGB(float _r, float _g, float _b, float _a) : r(_r), g(_g), b(_b), a(_a) {}
    hgeColorRGB(DWORD col) { SetHWColor(col); }

    hgeColorRGB operator-(const hgeColorRGB& c) const { return hgeColorRGB(r - c.r, g - c.g, b - c.b, a - c.a); }
    hgeColorRGB operator+(const hgeColorRGB& c) const { return hgeColorRGB(r + c.r, g + c.g, b + c.b, a + c.a); }
    hgeColorRGB operator*(const hgeColorRGB& c) const { return hgeColorRGB(r * c.r, g * c.g, b * c.b, a * c.a); }
    hgeColorRGB& operator-=(const hgeColorRGB& c) {
        r -= c.r;
        g -= c.g;
        b -= c.b;
        a -= c.a;
        return *this;
    }
    hgeColorRGB& operator+=(const hgeColorRGB& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    bool operator==(const hgeColorRGB& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const hgeColorRGB& c) const { return !(*this == c); }

    hgeColorRGB operator/(float s) const { return hgeColorRGB(r / s, g / s, b / s, a / s); }
    hgeColorRGB operator*(float s) const { return hgeColorRGB(r * s, g * s, b * s, a * s); }
    hgeColorRGB& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }

    void Clamp() {
        r = ClampUnit(r);
        g = ClampUnit(g);
        b = ClampUnit(b);
        a = ClampUnit(a);
    }

    void SetHWColor(DWORD col) {
        a = float(GETA(col)) / 255.0f;
        r = float(GETR(col)) / 255.0f;
        g = float(GETG(col)) / 255.0f;
        b = float(GETB(col)) / 255.0f;
    }
    // Each channel trunc(255 x value); values outside 0..1 (a fade that overshot) are
    // clamped first so that they never spill into the next channel.
    DWORD GetHWColor() const { return ARGB(ToByte(a), ToByte(r), ToByte(g), ToByte(b)); }

    // trunc(255 x v) of v clamped to 0..1 (NaN counts as 0).
    static DWORD ToByte(float v) { return DWORD(ClampUnit(v) * 255.0f); }

private:
    static float ClampUnit(float v) {
        if (!(v > 0.0f)) return 0.0f;
        if (v > 1.0f) return 1.0f;
        return v;
    }
};

inline hgeColorRGB operator*(float s, const hgeColorRGB& c) { return c * s; }

typedef hgeColorRGB hgeColor;
