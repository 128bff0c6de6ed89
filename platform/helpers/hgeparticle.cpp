/*
 * Simulates particles thrown out by a moving emitter and draws them with one borrowed sprite. Live
 * particles fill the first nParticlesAlive slots of a fixed array, in no lasting order. The
 * system's own fAge is its switch: -2 is stopped, -1 runs without end, and 0 or more counts up to
 * the lifetime. Fire and Stop set that switch, MoveTo sets the stretch of path that new particles
 * are spread over, and Update then ages, moves and emits in that order. Drawing changes no
 * particle, so it can be repeated between updates.
 */
#include "hgeparticle.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Shifts angles a quarter turn, so that a direction of 0 gives the velocity (0, -1) instead of (1,
// 0).
const float kHalfPi = 1.5707963267948966f;

}  // namespace

// Leaves the system stopped and empty. The particle slots keep their old contents, which nothing
// reads while the live count is 0.
void hgeParticleSystem::Reset() {
    vecLocation = hgeVector(0.0f, 0.0f);
    vecPrevLocation = hgeVector(0.0f, 0.0f);
    fTx = fTy = 0.0f;
    fScale = 1.0f;
    fEmissionResidue = 0.0f;
    nParticlesAlive = 0;
    fAge = -2.0f;
    rectBoundingBox.Clear();
    bUpdateBoundingBox = false;
}

hgeParticleSystem::hgeParticleSystem() : hge(hgeCreate(HGE_VERSION)), bLoaded(false) {
    info = hgeParticleSystemInfo();
    Reset();
}

hgeParticleSystem::hgeParticleSystem(const char* filename, hgeSprite* sprite) : hgeParticleSystem() {
    DWORD size = 0;
    void* data = filename && *filename ? hge->Resource_Load(filename, &size) : nullptr;
    if (data && ReadInfo(data, size, &info)) {
        bLoaded = true;
    } else {
        hge->System_Log("-WARNING: Particle system file %s is missing or shorter than %d bytes; it emits nothing.",
                        filename ? filename : "(none)", int(kFileSize));
    }
    if (data) hge->Resource_Free(data);
    // Set after ReadInfo, which leaves the sprite field alone. The sprite is borrowed: the
    // destructor does not free it.
    info.sprite = sprite;
}

hgeParticleSystem::hgeParticleSystem(const hgeParticleSystemInfo* psi) : hgeParticleSystem() {
    if (psi) {
        info = *psi;
        bLoaded = true;
    }
}

// Takes an engine reference of its own, because each system's destructor releases one.
hgeParticleSystem::hgeParticleSystem(const hgeParticleSystem& ps) : hge(hgeCreate(HGE_VERSION)) {
    HGE* own = hge;
    *this = ps;
    hge = own;
}

// Copies just the live slots, and leaves hge out so that each object still releases the reference
// it took. Both systems then draw with the same sprite.
hgeParticleSystem& hgeParticleSystem::operator=(const hgeParticleSystem& ps) {
    if (this == &ps) return *this;
    info = ps.info;
    fAge = ps.fAge;
    fEmissionResidue = ps.fEmissionResidue;
    vecPrevLocation = ps.vecPrevLocation;
    vecLocation = ps.vecLocation;
    fTx = ps.fTx;
    fTy = ps.fTy;
    fScale = ps.fScale;
    nParticlesAlive = ps.nParticlesAlive;
    rectBoundingBox = ps.rectBoundingBox;
    bUpdateBoundingBox = ps.bUpdateBoundingBox;
    bLoaded = ps.bLoaded;
    for (int i = 0; i < nParticlesAlive; ++i) particles[i] = ps.particles[i];
    return *this;
}

hgeParticleSystem::~hgeParticleSystem() {
    if (hge) hge->Release();
}

void hgeParticleSystem::Update(float fDeltaTime) {
    // The endless (-1) and stopped (-2) states fail this test and do not age. With a lifetime of
    // 2, an age of 1.9 and a step of 0.2 give 2.1, so the system stops here and already emits
    // nothing in this update.
    if (fAge >= 0.0f) {
        fAge += fDeltaTime;
        if (fAge >= info.fLifetime) fAge = -2.0f;
    }

    if (bUpdateBoundingBox) rectBoundingBox.Clear();

    // Move the live particles; a dead one is replaced by the last.
    for (int i = 0; i < nParticlesAlive;) {
        hgeParticle* par = &particles[i];
        par->fAge += fDeltaTime;
        if (par->fAge >= par->fTerminalAge) {
            --nParticlesAlive;
            *par = particles[nParticlesAlive];
            // The index stays put, since this slot now holds a particle that has not been moved
            // yet. With 5 alive and slot 1 dead, slot 4 is copied to slot 1 and 4 remain.
            continue;
        }

        // Points from the emitter to the particle, so a positive radial acceleration pushes
        // outwards and a negative one pulls in.
        hgeVector radial = par->vecLocation - vecLocation;
        radial.Normalize();
        hgeVector tangential(-radial.y, radial.x);  // a quarter turn of the radial
        radial *= par->fRadialAccel;
        tangential *= par->fTangentialAccel;
        par->vecVelocity += (radial + tangential) * fDeltaTime;
        par->vecVelocity.y += par->fGravity * fDeltaTime;
        // Uses the velocity just changed, so this step's acceleration already counts in the move.
        par->vecLocation += par->vecVelocity * fDeltaTime;

        par->fSpin += par->fSpinDelta * fDeltaTime;
        par->fSize += par->fSizeDelta * fDeltaTime;
        par->colColor += par->colColorDelta * fDeltaTime;

        if (bUpdateBoundingBox) rectBoundingBox.Encapsulate(par->vecLocation.x, par->vecLocation.y);
        ++i;
    }

    // New particles, carrying the fraction of a particle to the next update.
    if (fAge != -2.0f) {
        // With an emission of 10 and steps of 0.25 this gives 2.5, so 2 are made and 0.5 is kept;
        // the next update gets 3.0 and makes 3.
        float needed = float(info.nEmission) * fDeltaTime + fEmissionResidue;
        int created = 0;
        if (needed > 0.0f && std::isfinite(needed)) {
            float whole = std::floor(needed);
            fEmissionResidue = needed - whole;
            // Limited before the conversion, because a float too large for int has no defined
            // result. Whole particles that find no free slot are dropped, not carried over.
            created = whole >= float(MAX_PARTICLES) ? MAX_PARTICLES : int(whole);
        } else {
            fEmissionResidue = 0.0f;
        }

        for (int i = 0; i < created && nParticlesAlive < MAX_PARTICLES; ++i) {
            hgeParticle* par = &particles[nParticlesAlive];
            par->fAge = 0.0f;
            par->fTerminalAge = hge->Random_Float(info.fParticleLifeMin, info.fParticleLifeMax);

            // A random point on the path since the last update, so a fast emitter leaves a trail
            // and not separate clumps.
            par->vecLocation = vecPrevLocation + (vecLocation - vecPrevLocation) * hge->Random_Float(0.0f, 1.0f);
            par->vecLocation.x += hge->Random_Float(-2.0f, 2.0f);
            par->vecLocation.y += hge->Random_Float(-2.0f, 2.0f);

            // Centres the spread on the direction: the angle lies within half the spread to either
            // side.
            float ang = info.fDirection - kHalfPi + hge->Random_Float(0.0f, info.fSpread) - info.fSpread / 2.0f;
            // Relative mode measures from the way back to the previous location. The added quarter
            // turn cancels the one taken off above, so a direction of 0 throws particles back
            // along the path.
            if (info.bRelative) ang += (vecPrevLocation - vecLocation).Angle() + kHalfPi;
            par->vecVelocity.x = std::cos(ang);
            par->vecVelocity.y = std::sin(ang);
            par->vecVelocity *= hge->Random_Float(info.fSpeedMin, info.fSpeedMax);

            par->fGravity = hge->Random_Float(info.fGravityMin, info.fGravityMax);
            par->fRadialAccel = hge->Random_Float(info.fRadialAccelMin, info.fRadialAccelMax);
            par->fTangentialAccel = hge->Random_Float(info.fTangentialAccelMin, info.fTangentialAccelMax);

            // The variation sets how far towards the end value a start may lie: from 1 to 3 with
            // 0.5, sizes start between 1 and 2. Spin and colour work the same way.
            par->fSize =
                hge->Random_Float(info.fSizeStart, info.fSizeStart + (info.fSizeEnd - info.fSizeStart) * info.fSizeVar);
            // A rate that brings the size to its end value just as the particle reaches its
            // terminal age, wherever it started.
            par->fSizeDelta = (info.fSizeEnd - par->fSize) / par->fTerminalAge;

            par->fSpin =
                hge->Random_Float(info.fSpinStart, info.fSpinStart + (info.fSpinEnd - info.fSpinStart) * info.fSpinVar);
            par->fSpinDelta = (info.fSpinEnd - par->fSpin) / par->fTerminalAge;

            const hgeColorRGB& cs = info.colColorStart;
            const hgeColorRGB& ce = info.colColorEnd;
            par->colColor.r = hge->Random_Float(cs.r, cs.r + (ce.r - cs.r) * info.fColorVar);
            par->colColor.g = hge->Random_Float(cs.g, cs.g + (ce.g - cs.g) * info.fColorVar);
            par->colColor.b = hge->Random_Float(cs.b, cs.b + (ce.b - cs.b) * info.fColorVar);
            par->colColor.a = hge->Random_Float(cs.a, cs.a + (ce.a - cs.a) * info.fAlphaVar);

            par->colColorDelta.r = (ce.r - par->colColor.r) / par->fTerminalAge;
            par->colColorDelta.g = (ce.g - par->colColor.g) / par->fTerminalAge;
            par->colColorDelta.b = (ce.b - par->colColor.b) / par->fTerminalAge;
            par->colColorDelta.a = (ce.a - par->colColor.a) / par->fTerminalAge;

            if (bUpdateBoundingBox) rectBoundingBox.Encapsulate(par->vecLocation.x, par->vecLocation.y);
            ++nParticlesAlive;
        }
    }

    // Must follow the emission, which still needs the old location.
    vecPrevLocation = vecLocation;
}

void hgeParticleSystem::MoveTo(float x, float y, bool bMoveParticles) {
    if (bMoveParticles) {
        float dx = x - vecLocation.x;
        float dy = y - vecLocation.y;
        for (int i = 0; i < nParticlesAlive; ++i) {
            particles[i].vecLocation.x += dx;
            particles[i].vecLocation.y += dy;
        }
        // The previous location shifts too, so the jump itself is not filled with new particles.
        vecPrevLocation.x += dx;
        vecPrevLocation.y += dy;
    } else {
        // A stopped system jumps; a running one spreads its next particles on the way.
        if (fAge == -2.0f) {
            vecPrevLocation.x = x;
            vecPrevLocation.y = y;
        } else {
            vecPrevLocation = vecLocation;
        }
    }
    vecLocation.x = x;
    vecLocation.y = y;
}

// The order matters: MoveTo makes a stopped system jump, while a running one would spread its
// first particles between the old place and the new.
void hgeParticleSystem::FireAt(float x, float y) {
    Stop();
    MoveTo(x, y);
    Fire();
}

// A lifetime of exactly -1 means no end; Update emits at that age but never advances it.
void hgeParticleSystem::Fire() { fAge = info.fLifetime == -1.0f ? -1.0f : 0.0f; }

// Without the kill flag the live particles stay, and later updates move them until they die.
void hgeParticleSystem::Stop(bool bKillParticles) {
    fAge = -2.0f;
    if (bKillParticles) {
        nParticlesAlive = 0;
        rectBoundingBox.Clear();
    }
}

// The sprite may be shared, so its four corner colours are saved here and put back at the end.
void hgeParticleSystem::Draw(float opacity) {
    hgeSprite* spr = info.sprite;
    if (!spr) return;
    DWORD savedCorners[4];
    for (int i = 0; i < 4; ++i) savedCorners[i] = spr->GetColor(i);
    const DWORD saved = savedCorners[0];
    // A negative red in the start colour is a marker: the sprite keeps its own colour and takes
    // just the alpha from the particle.
    const bool keepSpriteColour = info.colColorStart.r < 0.0f;
    for (int i = 0; i < nParticlesAlive; ++i) {
        const hgeParticle& par = particles[i];
        if (keepSpriteColour) {
            spr->SetColor(SETA(saved, hgeColorRGB::ToByte(par.colColor.a * opacity)));
        } else {
            hgeColorRGB c = par.colColor;
            c.a *= opacity;
            spr->SetColor(c.GetHWColor());
        }
        // Scaling comes before the offset: at scale 2 and offset 5, a location of 10 is drawn at
        // 25. The angle is spin times age, so spin acts as a turning rate.
        spr->RenderEx(par.vecLocation.x * fScale + fTx, par.vecLocation.y * fScale + fTy, par.fSpin * par.fAge,
                      par.fSize * fScale);
    }
    for (int i = 0; i < 4; ++i) spr->SetColor(savedCorners[i], i);
}

void hgeParticleSystem::Render() { Draw(1.0f); }

void hgeParticleSystem::RenderWithOpacity(float opacity) { Draw(opacity); }

// Covers particle centres, not sprite sizes, and is scaled but not shifted by fTx and fTy. The box
// is gathered in Update while bUpdateBoundingBox is set.
hgeRect* hgeParticleSystem::GetBoundingBox(hgeRect* rect) const {
    *rect = rectBoundingBox;
    rect->x1 *= fScale;
    rect->y1 *= fScale;
    rect->x2 *= fScale;
    rect->y2 *= fScale;
    return rect;
}
