/*
 * Fits a logical picture into a drawable: 800x600 in 1920x1080 gives sx 2.4 and sy 1.8, so scale
 * 1.8 and 1440x1080 at (240, 0).
 */
#include <cmath>

#include "core/hge_impl.h"

QfViewport QfComputeViewport(int drawableW, int drawableH, int logicalW, int logicalH) {
    QfViewport vp;
    // Returning here avoids a division by zero; scale, x and y keep their defaults.
    if (drawableW <= 0 || drawableH <= 0 || logicalW <= 0 || logicalH <= 0) {
        vp.w = drawableW > 0 ? drawableW : 0;
        vp.h = drawableH > 0 ? drawableH : 0;
        return vp;
    }
    // The largest picture of the logical aspect that fits, centred; the rest is bars.
    float sx = (float)drawableW / (float)logicalW, sy = (float)drawableH / (float)logicalH;
    vp.scale = sx < sy ? sx : sy;
    vp.w = (int)std::lround((double)logicalW * vp.scale);
    vp.h = (int)std::lround((double)logicalH * vp.scale);
    if (vp.w > drawableW) vp.w = drawableW;
    if (vp.h > drawableH) vp.h = drawableH;
    vp.x = (drawableW - vp.w) / 2;
    vp.y = (drawableH - vp.h) / 2;
    return vp;
}
