#include "Tessel/AppKit/Entities/GameObjectBase.h"

#include "Tessel/Core/Animation.h"

namespace Tessel {

CGameObjectBase::CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                                 float scaleX, float scaleY)
    : m_animation(animation ? animation : new CAnimation(CAnimation::TextureHandle(), 1, 0.0f, 0, 0, 0, 0)),
      m_particleSystem(nullptr),
      m_spread(false) {
    SetName(name);
    m_opacity = (m_animation->GetColor(0) >> 24) != 0 ? 1.0f : 0.0f;
    if (m_animation->GetSpeed() > 0.0f) m_animation->Play();
    m_x = x;
    m_y = y;
    OnPositionChanged();
    SetZ(z);
    m_angle = angle;
    m_scaleX = scaleX;
    OnScaleChanged();
    m_scaleY = scaleY;
    OnScaleChanged();
}

CGameObjectBase::~CGameObjectBase() { delete m_animation; }

void CGameObjectBase::Update(float dt) {}
void CGameObjectBase::Render() {}
void CGameObjectBase::SetAnimation(const CAnimation& source) { *m_animation = source; }
void CGameObjectBase::AddParticleSystem(const std::string&, const std::string&, bool) {}
void CGameObjectBase::ResetParticleSystem() {}
void CGameObjectBase::OnParticleSystemGone(CParticleSystemEntity* system) {
    if (system == m_particleSystem) m_particleSystem = nullptr;
}
float CGameObjectBase::GetPictureWidth() const { return m_animation->GetWidth(); }
float CGameObjectBase::GetPictureHeight() const { return m_animation->GetHeight(); }
void CGameObjectBase::GetPictureHotSpot(float* hx, float* hy) const { m_animation->GetHotSpot(hx, hy); }
CGameObjectBase::Transform CGameObjectBase::ComputeRelativeTransform(const CGameObjectBase&, const CGameObjectBase&) {
    return Transform{1, 0, 0, 1, 0, 0};
}
bool CGameObjectBase::BoundsOverlap(const CGameObjectBase&, const CGameObjectBase&) { return false; }
bool CGameObjectBase::PixelsOverlap(const CGameObjectBase&, const CGameObjectBase&, unsigned long) { return false; }
bool CGameObjectBase::RegisterLuaClass() { return true; }
bool IsIntersect(const CGameObjectBase&, const CGameObjectBase&, unsigned long) { return false; }
}  // namespace Tessel
