/*
 * Draws the cursor pictures pixel by pixel into 32 by 32 ARGB arrays and can turn one into a
 * system cursor. DrawGameCursor picks a direction or the glass by resource number; the drawing
 * routines start from a transparent square, colour each pixel by the shape it falls in and set the
 * hot spot. CreateGameCursor passes the result to the platform. Nothing is kept between calls.
 */
#include "src/Base/CursorImages.h"

#include <algorithm>
#include <cmath>

#include "qf_os.h"

namespace {

const int kSize = 32;
const uint32_t kFill = 0xFFFFFFFFu;
const uint32_t kOutline = 0xFF000000u;
const uint32_t kLens = 0x80B0D8F0u;
const uint32_t kHandle = 0xFF5A3A1Eu;

// Whether the point (u along the arrow from its centre, v across) lies in the arrow
// grown by m pixels: a triangular head with its tip at u = 14 on a shaft.
bool InArrow(float u, float v, float m) {
    // The largest of three signed distances, so it is negative inside the shaft, which spans u
    // from -13 to 4.5 and v from -3.5 to 3.5.
    const float shaft = std::max({std::fabs(v) - 3.5f, u - 4.5f, -13.0f - u});
    if (shaft <= m) return true;
    // Head: tip (14, 0), base corners (4, 9) and (4, -9); distances to its three edges.
    const float len = std::sqrt(10.0f * 10.0f + 9.0f * 9.0f);
    // Zero on the slanted edge and positive outside it: at the corner (4, 9) the sum is -10 * 9 +
    // 9 * 10 = 0.
    const float upper = ((u - 14.0f) * 9.0f + v * 10.0f) / len;
    const float lower = ((u - 14.0f) * 9.0f - v * 10.0f) / len;
    const float base = 4.0f - u;
    return std::max({upper, lower, base}) <= m;
}

SCursorImage DrawArrow(float dx, float dy) {
    const float n = std::sqrt(dx * dx + dy * dy);
    dx /= n;
    dy /= n;
    SCursorImage img;
    img.width = img.height = kSize;
    img.argb.assign(kSize * kSize, 0);
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = x - c, py = y - c;
            const float u = px * dx + py * dy, v = -px * dy + py * dx;
            // The grown shape contains the arrow itself, so the fill must be tested before the
            // outline.
            if (InArrow(u, v, 0.0f)) img.argb[y * kSize + x] = kFill;
            else if (InArrow(u, v, 1.5f)) img.argb[y * kSize + x] = kOutline;
        }
    // The tip's pixel, rounded toward the centre so that opposite arrows mirror.
    auto tip = [c](float d) {
        // With c = 15.5, a right tip at 29.5 gives 29 and a left tip at 1.5 gives 2, each two
        // pixels from its border.
        const float v = c + 14.0f * d;
        return int(d < 0.0f ? std::ceil(v) : std::floor(v));
    };
    img.hotX = tip(dx);
    img.hotY = tip(dy);
    return img;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    float t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    // Clamping to the ends gives the handle round caps. The two ends must differ, or the division
    // above is by zero.
    t = std::min(std::max(t, 0.0f), 1.0f);
    const float qx = ax + t * vx - px, qy = ay + t * vy - py;
    return std::sqrt(qx * qx + qy * qy);
}

SCursorImage DrawGlass() {
    SCursorImage img;
    img.width = img.height = kSize;
    img.argb.assign(kSize * kSize, 0);
    const float cx = 12.0f, cy = 12.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float r = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const float handle = SegmentDistance(float(x), float(y), 19.0f, 19.0f, 29.0f, 29.0f);
            uint32_t& px = img.argb[y * kSize + x];
            // The first match wins, so the rim hides the start of the handle: (19, 19) is 9.9 from
            // the centre.
            if (r < 8.0f) px = kLens;
            else if (r <= 10.5f) px = kOutline;
            else if (handle <= 2.0f) px = kHandle;
            else if (handle <= 3.2f) px = kOutline;
        }
    img.hotX = int(cx);
    img.hotY = int(cy);
    return img;
}

}  // namespace

SCursorImage DrawGameCursor(int resourceId) {
    const float d = 1.0f;
    // y grows downward here, so (0, 1) points down.
    switch (resourceId) {
        case 102: return DrawArrow(0, d);
        case 104: return DrawArrow(-d, 0);
        case 105: return DrawArrow(-d, d);
        case 106: return DrawArrow(-d, -d);
        case 107: return DrawGlass();
        case 108: return DrawArrow(d, 0);
        case 109: return DrawArrow(d, d);
        case 110: return DrawArrow(d, -d);
        case 111: return DrawArrow(0, -d);
        default: return SCursorImage();
    }
}

HCURSOR CreateGameCursor(int resourceId) {
    const SCursorImage img = DrawGameCursor(resourceId);
    if (img.argb.empty()) return nullptr;
    return qf::CreateCursorFromPixels(img.argb.data(), img.width, img.height, img.hotX, img.hotY);
}
