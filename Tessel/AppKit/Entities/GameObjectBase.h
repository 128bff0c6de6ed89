// The kit's animated scene object: one owned animation drawn at the entity's screen
// position, angle, scale and opacity, an optional clip rectangle, an optional particle
// system that can follow the picture, and a pixel-exact intersection test between two
// objects. Game screens make these through the application's factory and name them in
// their registry; the level's game object derives from it.
#pragma once

#include <string>

#include "Tessel/Core/Affine2D.h"
#include "Tessel/Core/AutoRegisterEntity.h"
#include "Tessel/Core/RenderContext.h"

namespace Tessel {
class CAnimation;
class CParticleSystemEntity;

class CGameObjectBase : public CAutoRegisterEntity, public CRenderClipper {
public:
    // Joins the entity manager at once and adopts the animation (never null afterwards:
    // a null one is replaced by an empty picture). The angle is in radians.
    CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                    float scaleX, float scaleY);
    // Resets the particle system, leaves the owning screen's registry, deletes the
    // animation.
    ~CGameObjectBase() override;

    void Update(float dt) override;
    void Render() override;

    // The owned animation, for changes in place.
    CAnimation& GetAnimation() { return *m_animation; }
    const CAnimation& GetAnimation() const { return *m_animation; }
    // Copies the source into the owned animation. The object itself stays, so whoever
    // holds it (a script, a frames effector) goes on seeing the current picture.
    void SetAnimation(const CAnimation& source);

    // A new particle entity beside the object (attached to the object's parent), fired,
    // at z 0.001; with spread it follows the object over its picture every frame.
    void AddParticleSystem(const std::string& psiFile, const std::string& spriteName, bool spread);
    bool HasParticleSystem() const { return m_particleSystem != nullptr; }
    CParticleSystemEntity* GetParticleSystem() const { return m_particleSystem; }
    // Stops the system with its particles and destroys its entity; nothing without one.
    void ResetParticleSystem();
    // Called by the particle entity while it is being deleted.
    void OnParticleSystemGone(CParticleSystemEntity* system);

    // The picture's size in texture pixels and its hot spot, of the current frame.
    float GetPictureWidth() const;
    float GetPictureHeight() const;
    void GetPictureHotSpot(float* hx, float* hy) const;

    // From local picture coordinates of "from" (origin at the picture's top-left corner)
    // to those of "to". Flips are not used.
    static SAffine2D ComputeRelativeTransform(const CGameObjectBase& from, const CGameObjectBase& to);
    // Whether the corners of s's picture, mapped into r's, can overlap r's picture.
    static bool BoundsOverlap(const CGameObjectBase& r, const CGameObjectBase& s);
    // Whether an opaque pixel of the scanned picture lands on an opaque pixel of the
    // target (alpha above the threshold both). False when a texture cannot be read.
    static bool PixelsOverlap(const CGameObjectBase& scanned, const CGameObjectBase& target,
                              unsigned long alphaThreshold);

    // "CGameObjectBase" and "IsIntersect".
    static bool RegisterLuaClass();

private:
    CAnimation* m_animation;
    CParticleSystemEntity* m_particleSystem;
    bool m_spread;
};

// Whether the two pictures overlap in a pixel whose alpha is above the threshold in both.
bool IsIntersect(const CGameObjectBase& a, const CGameObjectBase& b, unsigned long alphaThreshold);
}  // namespace Tessel
