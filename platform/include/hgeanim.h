// A sprite that steps through frames: frames are laid left to right from the first
// frame's rectangle in cells of its size, wrapping to the next row (from x = 0) at the
// texture's right edge. The sprite's texture rectangle (GetTextureRect) stays the first
// frame's; the quad's texture coordinates follow the current frame.
#pragma once

#include "hgesprite.h"

// Mode bits.
#define HGEANIM_FWD 0
#define HGEANIM_REV 1
#define HGEANIM_PINGPONG 2
#define HGEANIM_NOPINGPONG 0
#define HGEANIM_LOOP 4
#define HGEANIM_NOLOOP 0

class hgeAnimation : public hgeSprite {
public:
    // nframes frames at FPS frames per second; the first frame is (x, y, w, h). Frame 0,
    // not playing, mode forward + loop. A frame count below 1 counts as 1.
    hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h);
    // The sprite base takes its own platform reference; the rest is plain state.
    hgeAnimation(const hgeAnimation& anim) = default;
    hgeAnimation& operator=(const hgeAnimation& anim) = default;

    // Starts at the first frame of the direction (the last one in reverse mode). The
    // first Update after Play does not advance.
    void Play();
    void Stop() { bPlaying = false; }
    void Resume() { bPlaying = true; }
    // Advances by whole frames of 1/speed seconds, carrying the rest. A speed of 0 or
    // below never advances.
    void Update(float fDeltaTime);
    bool IsPlaying() const { return bPlaying; }

    void SetTexture(HTEXTURE tex);
    // Moves the first frame (and the cell size); the current frame is laid out again.
    void SetTextureRect(float x1, float y1, float x2, float y2);
    // Stores the mode; reverse starts the direction backward at the last frame, else
    // forward at frame 0.
    void SetMode(int mode);
    void SetSpeed(float FPS) { fSpeed = FPS; }
    // Wraps into 0 .. frames-1 (negative numbers count from the end).
    void SetFrame(int n);
    void SetFrames(int n) { nFrames = n < 1 ? 1 : n; }

    int GetMode() const { return Mode; }
    float GetSpeed() const { return fSpeed; }  // frames per second
    int GetFrame() const { return nCurFrame; }
    int GetFrames() const { return nFrames; }

private:
    void Step();

    int orig_width;  // the image's width, where the frame rows wrap
    bool bPlaying;
    float fSpeed;           // frames per second
    float fSinceLastFrame;  // -1 right after Play: the next update only starts the clock
    int Mode;
    int nDelta;
    int nFrames;
    int nCurFrame;
};
