// A 2D vector of floats: the kit's point and direction type.
#pragma once

#include <cmath>

class hgeVector {
public:
    float x, y;

    hgeVector() : x(0.0f), y(0.0f) {}
    hgeVector(float _x, float _y) : x(_x), y(_y) {}

    hgeVector operator-() const { return hgeVector(-x, -y); }
    hgeVector operator-(const hgeVector& v) const { return hgeVector(x - v.x, y - v.y); }
    hgeVector operator+(const hgeVector& v) const { return hgeVector(x + v.x, y + v.y); }
    hgeVector& operator-=(const hgeVector& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    hgeVector& operator+=(const hgeVector& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    bool operator==(const hgeVector& v) const { return x == v.x && y == v.y; }
    bool operator!=(const hgeVector& v) const { return !(*this == v); }

    hgeVector operator/(float s) const { return hgeVector(x / s, y / s); }
    hgeVector operator*(float s) const { return hgeVector(x * s, y * s); }
    hgeVector& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }

    float Dot(const hgeVector* v) const { return x * v->x + y * v->y; }
    float Length() const { return std::sqrt(Dot(this)); }

    // Without an argument the direction of the vector (atan2); with one, the unsigned
    // angle between the two.
    float Angle(const hgeVector* v = nullptr) const {
        if (!v) return std::atan2(y, x);
        hgeVector s = *v, t = *this;
        s.Normalize();
        t.Normalize();
        float d = s.Dot(&t);
        if (d > 1.0f) d = 1.0f;
        if (d < -1.0f) d = -1.0f;
        return std::acos(d);
    }

    // Longer than max: scaled down to length max.
    void Clamp(float max) {
        if (Length() > max) {
            Normalize();
            x *= max;
            y *= max;
        }
    }

    // Unit length; the zero vector stays zero rather than turning into NaNs.
    hgeVector* Normalize() {
        float len = Length();
        if (len > 0.0f) {
            x /= len;
            y /= len;
        }
        return this;
    }

    // Rotates in place by a radians: x' = x cos a - y sin a, y' = x sin a + y cos a.
    hgeVector* Rotate(float a) {
        float c = std::cos(a), s = std::sin(a);
        float nx = x * c - y * s;
        float ny = x * s + y * c;
        x = nx;
        y = ny;
        return this;
    }
};

inline hgeVector operator*(float s, const hgeVector& v) { return v * s; }
// Angle between two vectors.
inline float operator^(const hgeVector& v, const hgeVector& u) { return v.Angle(&u); }
// Dot product.
inline float operator%(const hgeVector& v, const hgeVector& u) { return v.Dot(&u); }
