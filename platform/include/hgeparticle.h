// Particle systems: an emitter that spawns sprites with randomised motion, size, spin
// and colour, read from the 128-byte particle file of the particle editor.
#pragma once

#include <cstddef>

#include "hge.h"
#include "hgecolor.h"
#include "hgerect.h"
#include "hgesprite.h"
#include "hgevector.h"

#define MAX_PARTICLES 500

struct hgeParticle {
    hgeVector vecLocation;
    hgeVector vecVelocity;

    float fGravity;
    float fRadialAccel;
    float fTangentialAccel;

    float fSpin;
    float fSpinDelta;

    float fSize;
    float fSizeDelta;

    hgeColorRGB colColor;  // a start red below 0 in the settings keeps the sprite's colour
    hgeColorRGB colColorDelta;

    float fAge;
    float fTerminalAge;
};

struct hgeParticleSystemInfo {
    hgeSprite* sprite;  // not owned; null draws nothing
    int nEmission;      // particles per second
    float fLifetime;    // seconds; -1 endless

    float fParticleLifeMin;
    float fParticleLifeMax;

    float fDirection;  // radians, 0 = up
    float fSpread;
    bool bRelative;  // the direction turns with the emitter's motion

    float fSpeedMin;
    float fSpeedMax;

    float fGravityMin;
    float fGravityMax;

    float fRadialAccelMin;
    float fRadialAccelMax;

    float fTangentialAccelMin;
    float fTangentialAccelMax;

    float fSizeStart;
    float fSizeEnd;
    float fSizeVar;

    float fSpinStart;
    float fSpinEnd;
    float fSpinVar;

    hgeColorRGB colColorStart;
    hgeColorRGB colColorEnd;
    float fColorVar;
    float fAlphaVar;
};

class hgeParticleSystem {
public:
    hgeParticleSystemInfo info;

    // Reads the particle file (through Resource_Load, against the game folder). A file
    // that is missing or shorter than 128 bytes gives a system that emits nothing, and a
    // warning in the log. The sprite is not owned and may be null.
    hgeParticleSystem(const char* filename, hgeSprite* sprite);
    explicit hgeParticleSystem(const hgeParticleSystemInfo* psi);
    hgeParticleSystem(const hgeParticleSystem& ps);
    hgeParticleSystem& operator=(const hgeParticleSystem& ps);
    ~hgeParticleSystem();

    // The 128-byte little-endian record, field by field, into everything of info but the
    // sprite. False (info untouched) when fewer than 128 bytes are given.
    static bool ReadInfo(const void* data, size_t size, hgeParticleSystemInfo* info);
    static const size_t kFileSize = 128;

    void Render();
    // Render with every particle's alpha scaled by opacity; opacity 1 draws as Render.
    // The sprite's colour is the same afterwards as before.
    void RenderWithOpacity(float opacity);

    void FireAt(float x, float y);
    // Starts emission: age -1 for an endless system, else 0.
    void Fire();
    // Stops emission (age -2); with bKillParticles the live particles go too.
    void Stop(bool bKillParticles = false);
    void Update(float fDeltaTime);
    // Without bMoveParticles, the particles born in the next Update spread along the
    // path from the old position to the new one.
    void MoveTo(float x, float y, bool bMoveParticles = false);
    void Transpose(float x, float y) {
        fTx = x;
        fTy = y;
    }
    void SetScale(float scale) { fScale = scale; }
    void TrackBoundingBox(bool bTrack) { bUpdateBoundingBox = bTrack; }

    int GetParticlesAlive() const { return nParticlesAlive; }
    // The live particles, GetParticlesAlive() of them.
    const hgeParticle* GetParticles() const { return particles; }
    float GetAge() const { return fAge; }
    void GetPosition(float* x, float* y) const {
        *x = vecLocation.x;
        *y = vecLocation.y;
    }
    void GetTransposition(float* x, float* y) const {
        *x = fTx;
        *y = fTy;
    }
    float GetScale() const { return fScale; }
    hgeRect* GetBoundingBox(hgeRect* rect) const;
    // False when the particle file could not be read.
    bool IsLoaded() const { return bLoaded; }

private:
    hgeParticleSystem();
    void Reset();
    void Draw(float opacity);

    HGE* hge;
    float fAge;
    float fEmissionResidue;

    hgeVector vecPrevLocation;
    hgeVector vecLocation;
    float fTx, fTy;
    float fScale;

    int nParticlesAlive;
    hgeRect rectBoundingBox;
    bool bUpdateBoundingBox;
    bool bLoaded;

    hgeParticle particles[MAX_PARTICLES];
};
