// An axis-aligned rectangle (x1, y1) - (x2, y2) with a "clean" flag: a clean rectangle
// holds no area yet, and the first Encapsulate makes it the point given.
#pragma once

#include <cmath>

class hgeRect {
public:
    float x1, y1, x2, y2;

    hgeRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f), bClean(true) {}
    hgeRect(float _x1, float _y1, float _x2, float _y2) : x1(_x1), y1(_y1), x2(_x2), y2(_y2), bClean(false) {}

    void Clear() { bClean = true; }
    bool IsClean() const { return bClean; }

    void Set(float _x1, float _y1, float _x2, float _y2) {
        x1 = _x1;
        y1 = _y1;
        x2 = _x2;
        y2 = _y2;
        bClean = false;
    }
    // The square of half-side r around (x, y).
    void SetRadius(float x, float y, float r) {
        x1 = x - r;
        x2 = x + r;
        y1 = y - r;
        y2 = y + r;
        bClean = false;
    }
    // Grows to include the point.
    void Encapsulate(float x, float y) {
        if (bClean) {
            x1 = x2 = x;
            y1 = y2 = y;
            bClean = false;
            return;
        }
        if (x < x1) x1 = x;
        if (x > x2) x2 = x;
        if (y < y1) y1 = y;
        if (y > y2) y2 = y;
    }
    // Left and top edges inside, right and bottom outside.
    bool TestPoint(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
    bool Intersect(const hgeRect* rect) const {
        return std::fabs(x1 + x2 - rect->x1 - rect->x2) < (x2 - x1 + rect->x2 - rect->x1) &&
               std::fabs(y1 + y2 - rect->y1 - rect->y2) < (y2 - y1 + rect->y2 - rect->y1);
    }

private:
    bool bClean;
};
