#include "hgeanim.h"

#include <cmath>

hgeAnimation::hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h)
    : hgeSprite(tex, x, y, w, h) {
    orig_width = tex ? hge->Texture_GetWidth(tex, true) : 0;
    fSinceLastFrame = -1.0f;
    fSpeed = FPS;
    bPlaying = false;
    nFrames = nframes < 1 ? 1 : nframes;
    Mode = HGEANIM_FWD | HGEANIM_LOOP;
    nDelta = 1;
    nCurFrame = 0;
    SetFrame(0);
}

void hgeAnimation::SetTexture(HTEXTURE tex) {
    hgeSprite::SetTexture(tex);
    orig_width = tex ? hge->Texture_GetWidth(tex, true) : 0;
}

void hgeAnimation::SetTextureRect(float x1, float y1, float x2, float y2) {
    hgeSprite::SetTextureRect(x1, y1, x2, y2);
    SetFrame(nCurFrame);
}

void hgeAnimation::SetMode(int mode) {
    Mode = mode;
    if (mode & HGEANIM_REV) {
        nDelta = -1;
        SetFrame(nFrames - 1);
    } else {
        nDelta = 1;
        SetFrame(0);
    }
}

void hgeAnimation::Play() {
    bPlaying = true;
    fSinceLastFrame = -1.0f;
    if (Mode & HGEANIM_REV) {
        nDelta = -1;
        SetFrame(nFrames - 1);
    } else {
        nDelta = 1;
        SetFrame(0);
    }
}

void hgeAnimation::SetFrame(int n) {
    if (nFrames < 1) nFrames = 1;
    n %= nFrames;
    if (n < 0) n += nFrames;
    nCurFrame = n;

    float fx = tx + float(n) * width;
    float fy = ty;
    // Frames that would pass the image's right edge continue on the next rows, from 0.
    // Sizes that are no sensible cell (0, negative, NaN, huge) keep the single row.
    if (width >= 1.0f && width < 1e9f && orig_width > 0 && fx + width > float(orig_width)) {
        int cellW = int(width);
        int ncols = orig_width / cellW;
        // Cells that fit on the first row (at least the first frame itself).
        double fit = (double(orig_width) - double(tx)) / double(width);
        int firstRow = fit >= 1.0 ? (fit < 2.0e9 ? int(fit) : 2000000000) : 1;
        if (ncols > 0 && n >= firstRow) {
            int m = n - firstRow;
            fx = width * float(m % ncols);
            fy = ty + height * float(1 + m / ncols);
        }
    }

    LayTextureRect(fx, fy, width, height);

    // Keep the flips.
    bool bX = bXFlip, bY = bYFlip, bHS = bHSFlip;
    float hx = hotX, hy = hotY;
    bXFlip = bYFlip = false;
    bHSFlip = false;
    SetFlip(bX, bY, false);
    bHSFlip = bHS;
    hotX = hx;
    hotY = hy;
}

// One frame step of the current direction, turning or stopping at the ends.
void hgeAnimation::Step() {
    const bool loop = (Mode & HGEANIM_LOOP) != 0;
    const bool pingpong = (Mode & HGEANIM_PINGPONG) != 0;
    const bool reverse = (Mode & HGEANIM_REV) != 0;

    if (nCurFrame + nDelta >= nFrames) {
        if (pingpong) {
            // Forward ping-pong turns at the end; reverse ping-pong without loop has
            // come back to where it started.
            if (loop || !reverse) nDelta = -nDelta;
            else bPlaying = false;
        } else if (!loop) {
            bPlaying = false;
        }
    } else if (nCurFrame + nDelta < 0) {
        if (pingpong) {
            if (loop || reverse) nDelta = -nDelta;
            else bPlaying = false;
        } else if (!loop) {
            bPlaying = false;
        }
    }
    if (bPlaying) SetFrame(nCurFrame + nDelta);
}

void hgeAnimation::Update(float fDeltaTime) {
    if (!bPlaying) return;
    if (fSinceLastFrame == -1.0f) {
        fSinceLastFrame = 0.0f;
        return;
    }
    if (!(fSpeed > 0.0f)) return;  // no rate: never advances
    fSinceLastFrame += fDeltaTime;
    const float frameTime = 1.0f / fSpeed;
    if (!(frameTime > 0.0f) || !std::isfinite(fSinceLastFrame)) {
        fSinceLastFrame = 0.0f;
        return;
    }
    if (!(fSinceLastFrame >= frameTime)) return;

    // A long frame on a fast animation: drop whole cycles first, which end where they
    // started, so the loop below stays short.
    double steps = std::floor(double(fSinceLastFrame) / double(frameTime));
    const double limit = 4.0 * nFrames + 8.0;
    if (steps > limit) {
        double cycle = 0.0;
        if (Mode & HGEANIM_LOOP)
            cycle = (Mode & HGEANIM_PINGPONG) ? (nFrames > 1 ? 2.0 * (nFrames - 1) : 2.0) : nFrames;
        double keep = cycle > 0.0 ? std::fmod(steps, cycle) + cycle : limit;
        fSinceLastFrame = float(double(fSinceLastFrame) - (steps - keep) * frameTime);
        if (!(fSinceLastFrame >= 0.0f)) fSinceLastFrame = 0.0f;
        if (fSinceLastFrame > float(keep + 1.0) * frameTime) fSinceLastFrame = float(keep) * frameTime;
    }

    while (fSinceLastFrame >= frameTime) {
        fSinceLastFrame -= frameTime;
        Step();
        if (!bPlaying) break;
    }
}
