/*
 * Implements a game object that owns one animation, may lead a particle system, and can be tested
 * for collision with another object down to its pixels. Update steps the animation and scatters
 * the particle source over the picture; Render draws with the opacity that the entity tree yields.
 * IsIntersect runs the collision test from cheap to costly: bounds in both directions, then texels
 * under a texture lock. Both stages rest on ComputeRelativeTransform, which carries a point of one
 * picture into the other. m_animation is never null, and the code relies on that without checks.
 */
#include "Tessel/AppKit/Entities/GameObjectBase.h"

#include <algorithm>
#include <cmath>

#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "Tessel/AppKit/Screens/GameScreen.h"
#include "Tessel/Core/Animation.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Entities/DrawHelpers.h"
#include "engine/Entities/SpriteHitTest.h"
#include "hgeparticle.h"

namespace Tessel {
namespace {
// What the pixel test reads of one picture: its rectangle in whole texels.
struct PictureRect {
    HTEXTURE tex;
    int left, top, width, height;
};

PictureRect RectOf(const CGameObjectBase& object) {
    const CAnimation& anim = object.GetAnimation();
    float x = 0.0f, y = 0.0f;
    QuorFramework::GetSpriteFrameOrigin(&anim, &x, &y);
    // Fractions are cut off, so the rectangle holds whole texels only: a width of 31.5 becomes 31.
    return PictureRect{anim.GetTexture(), int(std::trunc(x)), int(std::trunc(y)), int(std::trunc(anim.GetWidth())),
                       int(std::trunc(anim.GetHeight()))};
}

// The limit keeps a value within the range of int, as converting a larger float would be
// undefined.
bool Finite(float v) { return std::isfinite(v) && std::fabs(v) < 1e9f; }
}  // namespace

// Takes ownership of the animation, which the destructor deletes. A null one is replaced by an
// empty one of a single frame, so the other methods need no test.
CGameObjectBase::CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                                 float scaleX, float scaleY)
    : m_animation(animation ? animation : new CAnimation(CAnimation::TextureHandle(), 1, 0.0f, 0, 0, 0, 0)),
      m_particleSystem(nullptr),
      m_spread(false) {
    SetName(name);
    // Only zero alpha counts as transparent: a colour of 0x80FFFFFF still gives opacity 1.0, and
    // its half alpha stays in the animation's colour.
    m_opacity = GETA(m_animation->GetColor()) != 0 ? 1.0f : 0.0f;
    if (m_animation->GetSpeed() > 0.0f) m_animation->Play();
    SetXY(x, y);
    SetZ(z);
    SetAngle(angle);
    SetScaleX(scaleX);
    SetScaleY(scaleY);
}

CGameObjectBase::~CGameObjectBase() {
    // The system must let go of this object before it dies, or it would follow a dangling pointer.
    ResetParticleSystem();
    if (CGameScreen* screen = GetOwningScreen()) screen->UnregisterGameObject(this);
    delete m_animation;
}

void CGameObjectBase::SetAnimation(const CAnimation& source) {
    // In place: scripts and frames effectors keep pointing at the owned animation.
    if (&source != m_animation) *m_animation = source;
}

void CGameObjectBase::Update(float dt) {
    // A hidden object's animation stands still, while the particle source below keeps moving.
    if (IsVisible()) m_animation->Update(dt);
    CParticleSystemEntity* system = m_particleSystem;
    if (!system || !m_spread || system->IsDestroyed()) return;
    system->SetZ(GetScrZ() + 0.1f);
    // Without an engine there are no random numbers, and the system stays at this point.
    system->SetXY(GetScrX(), GetScrY());
    HGE* hge = GetEngine() ? GetEngine()->GetHGE() : nullptr;
    if (!hge) return;
    float hx = 0.0f, hy = 0.0f;
    m_animation->GetHotSpot(&hx, &hy);
    const float w = m_animation->GetWidth(), h = m_animation->GetHeight();
    // The range is the picture as seen from its hot spot: width 64 with hot spot 32 gives -32 to
    // 32, both ends included.
    const int rx = hge->Random_Int(int(std::trunc(-hx)), int(std::trunc(w - hx)));
    const int ry = hge->Random_Int(int(std::trunc(-hy)), int(std::trunc(h - hy)));
    // The object's angle is not applied to the offset.
    system->SetXY(system->GetX() + float(rx) * GetScrScaleX(), system->GetY() + float(ry) * GetScrScaleY());
}

void CGameObjectBase::Render() {
    // Clipping is begun and ended even when nothing is drawn, so the two calls stay paired.
    BeginClipping();
    // Own opacity times the parent's screen opacity: the screen opacity.
    if (GetScrOpacity() > 0.0f) {
        const DWORD color = m_animation->GetColor();
        QuorFramework::drawing::DrawEntitySprite(*this, *m_animation, color, color);
    }
    EndClipping();
}

void CGameObjectBase::AddParticleSystem(const std::string& psiFile, const std::string& spriteName, bool spread) {
    CParticleSystemEntity* system = new CParticleSystemEntity();
    system->Load(psiFile, FindSpriteResource(spriteName));
    // There is no particle system to fire when loading gave none; the entity is still attached and
    // followed.
    if (hgeParticleSystem* ps = system->GetParticleSystem()) ps->Fire();
    system->SetZ(0.001f);
    system->AttachTo(GetParent());  // beside the object, not below it
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(system);
    // A system added before keeps running where it is; only the new one is followed.
    if (m_particleSystem) m_particleSystem->SetFollowedObject(nullptr);
    m_particleSystem = system;
    m_particleSystem->SetFollowedObject(this);
    m_spread = spread;
}

void CGameObjectBase::ResetParticleSystem() {
    CParticleSystemEntity* system = m_particleSystem;
    if (!system) return;
    // True also removes the particles already in flight, so nothing lingers on the screen.
    if (hgeParticleSystem* ps = system->GetParticleSystem()) ps->Stop(true);
    // Cut the link before Destroy, so the system no longer refers to this object during its own
    // end.
    system->SetFollowedObject(nullptr);
    system->Destroy();
    m_particleSystem = nullptr;
    m_spread = false;
}

void CGameObjectBase::OnParticleSystemGone(CParticleSystemEntity* system) {
    // A system that was replaced earlier may still report its end; it must not clear the link to
    // the current one.
    if (system != m_particleSystem) return;
    m_particleSystem = nullptr;
    m_spread = false;
}

// These sizes are unscaled, in texels; scale enters the collision test through
// ComputeRelativeTransform.
float CGameObjectBase::GetPictureWidth() const { return m_animation->GetWidth(); }
float CGameObjectBase::GetPictureHeight() const { return m_animation->GetHeight(); }
void CGameObjectBase::GetPictureHotSpot(float* hx, float* hy) const { m_animation->GetHotSpot(hx, hy); }

// Maps a texel of "from" to the texel of "to" at the same place on the screen: first out to the
// screen by hot spot, scale, angle and position, then back in by the inverse steps in reverse
// order. With no scaling, rotation or hot spots, "from" at (100, 50) and "to" at (90, 40), texel
// (0, 0) lands on (10, 10).
SAffine2D CGameObjectBase::ComputeRelativeTransform(const CGameObjectBase& from, const CGameObjectBase& to) {
    float fhx, fhy, thx, thy;
    from.GetPictureHotSpot(&fhx, &fhy);
    to.GetPictureHotSpot(&thx, &thy);
    SAffine2D m;
    m.Translate(-fhx, -fhy);
    m.Scale(from.GetScrScaleX(), from.GetScrScaleY());
    m.Rotate(from.GetScrAngle());
    m.Translate(from.GetScrX(), from.GetScrY());
    m.Translate(-to.GetScrX(), -to.GetScrY());
    m.Rotate(-to.GetScrAngle());
    m.Scale(1.0f / to.GetScrScaleX(), 1.0f / to.GetScrScaleY());
    m.Translate(thx, thy);
    return m;
}

// Carries the corner texels of s into r's picture and reports no overlap when all four lie beyond
// the same side. With r 32 wide, corners from 32 to 47 are apart, from 31 to 46 are not. True only
// means that r's sides do not separate the two, so a rotated pair needs the call the other way
// round as well.
bool CGameObjectBase::BoundsOverlap(const CGameObjectBase& r, const CGameObjectBase& s) {
    const SAffine2D m = ComputeRelativeTransform(s, r);
    const float ws = s.GetPictureWidth(), hs = s.GetPictureHeight();
    const float wr = r.GetPictureWidth(), hr = r.GetPictureHeight();
    const float cx[4] = {0.0f, 0.0f, ws - 1.0f, ws - 1.0f};
    const float cy[4] = {0.0f, hs - 1.0f, 0.0f, hs - 1.0f};
    float u[4], v[4];
    for (int i = 0; i < 4; ++i) {
        u[i] = cx[i];
        v[i] = cy[i];
        m.TransformPoint(u[i], v[i]);
    }
    auto all = [](const float* p, auto test) { return test(p[0]) && test(p[1]) && test(p[2]) && test(p[3]); };
    if (all(u, [](float x) { return x < 0.0f; })) return false;
    if (all(u, [wr](float x) { return x >= wr; })) return false;
    if (all(v, [](float y) { return y < 0.0f; })) return false;
    if (all(v, [hr](float y) { return y >= hr; })) return false;
    return true;
}

// Looks for one texel of "scanned" above the alpha threshold that falls on such a texel of
// "target". The comparison is strict, so threshold 0 counts every texel that is not fully
// transparent.
bool CGameObjectBase::PixelsOverlap(const CGameObjectBase& scanned, const CGameObjectBase& target,
                                    unsigned long alphaThreshold) {
    HGE* hge = QuorFramework::CEngine::Instance() ? QuorFramework::CEngine::Instance()->GetHGE() : nullptr;
    const PictureRect s = RectOf(scanned), t = RectOf(target);
    // A lock of width or height 0 would mean the whole texture; no pixels means no hit.
    if (!hge || !s.tex || !t.tex || s.width <= 0 || s.height <= 0 || t.width <= 0 || t.height <= 0) return false;
    const SAffine2D m = ComputeRelativeTransform(scanned, target);
    const float tw = target.GetPictureWidth(), th = target.GetPictureHeight();

    // Pictures cut from one texture share its single lock: a second lock of a locked
    // texture is refused.
    const DWORD* sPixels = nullptr;
    const DWORD* tPixels = nullptr;
    // The pitch is the texture's real width in memory, not the width of the picture or of the
    // locked part, because locked rows lie a full texture row apart.
    const int sPitch = hge->Texture_GetWidth(s.tex, false), tPitch = hge->Texture_GetWidth(t.tex, false);
    if (s.tex == t.tex) {
        const int left = std::min(s.left, t.left), top = std::min(s.top, t.top);
        const int right = std::max(s.left + s.width, t.left + t.width);
        const int bottom = std::max(s.top + s.height, t.top + t.height);
        const DWORD* base = hge->Texture_Lock(s.tex, true, left, top, right - left, bottom - top);
        if (!base) return false;
        // The lock begins at the common corner, so each picture adds its own offset: with lefts 10
        // and 50 and tops 0 and 20, the second starts 20 rows and 40 texels after base.
        sPixels = base + ptrdiff_t(s.top - top) * sPitch + (s.left - left);
        tPixels = base + ptrdiff_t(t.top - top) * tPitch + (t.left - left);
    } else {
        sPixels = hge->Texture_Lock(s.tex, true, s.left, s.top, s.width, s.height);
        if (!sPixels) return false;
        tPixels = hge->Texture_Lock(t.tex, true, t.left, t.top, t.width, t.height);
        if (!tPixels) {
            // The first lock is already held and must be given back on this way out.
            hge->Texture_Unlock(s.tex);
            return false;
        }
    }

    bool hit = false;
    for (int r = 0; r < s.height && !hit; ++r) {
        for (int c = 0; c < s.width; ++c) {
            if (GETA(sPixels[ptrdiff_t(r) * sPitch + c]) <= alphaThreshold) continue;
            float u = float(c), v = float(r);
            m.TransformPoint(u, v);
            // Written as a negated range so that NaN, which fails every comparison, is skipped
            // too.
            if (!(u >= 0.0f && u < tw && v >= 0.0f && v < th) || !Finite(u) || !Finite(v)) continue;
            // With a target 31.5 wide, u = 31.2 passes the range above but gives column 31,
            // outside the 31 locked columns.
            const int tc = int(std::trunc(u)), tr = int(std::trunc(v));
            // The lock covers whole texels of the picture only.
            if (tc >= t.width || tr >= t.height) continue;
            if (GETA(tPixels[ptrdiff_t(tr) * tPitch + tc]) > alphaThreshold) {
                hit = true;
                break;
            }
        }
    }
    hge->Texture_Unlock(t.tex);
    // Pictures from one texture hold a single lock, which the line above has already released.
    if (s.tex != t.tex) hge->Texture_Unlock(s.tex);
    return hit;
}

// Objects touch when neither picture's sides separate them and a pair of opaque enough texels
// meets. Visibility and opacity are not consulted.
bool IsIntersect(const CGameObjectBase& a, const CGameObjectBase& b, unsigned long alphaThreshold) {
    if (!CGameObjectBase::BoundsOverlap(b, a)) return false;
    if (!CGameObjectBase::BoundsOverlap(a, b)) return false;
    const float areaA = a.GetPictureWidth() * a.GetPictureHeight();
    const float areaB = b.GetPictureWidth() * b.GetPictureHeight();
    // The smaller picture is scanned, as the work grows with its texels: 16 by 16 against 64 by 64
    // takes at most 256 steps instead of 4096. The areas are unscaled, and equal ones scan a.
    if (areaB < areaA) return CGameObjectBase::PixelsOverlap(b, a, alphaThreshold);
    return CGameObjectBase::PixelsOverlap(a, b, alphaThreshold);
}

}  // namespace Tessel
