/*
 * Keeps a private copy of an animation, steps it on update and hands it to the shared sprite
 * drawing. Without an animation both do nothing.
 */
#include "engine/Entities/AnimEntity.h"

#include "engine/Entities/DrawHelpers.h"
#include "hgeanim.h"

namespace QuorFramework {

CAnimEntity::CAnimEntity() {}

CAnimEntity::~CAnimEntity() { DeleteAnimation(); }

void CAnimEntity::DeleteAnimation() {
    // The flag is cleared with the pointer, so a repeated call frees nothing twice.
    if (m_ownsAnimation) delete m_pAnimation;
    m_pAnimation = nullptr;
    m_ownsAnimation = false;
}

void CAnimEntity::SetAnimationCopy(const hgeAnimation* animation) {
    DeleteAnimation();
    if (!animation) return;
    m_pAnimation = new hgeAnimation(*animation);
    m_ownsAnimation = true;
    m_color = m_restColor = m_pAnimation->GetColor(0);
}

void CAnimEntity::Update(float dt) {
    if (m_pAnimation) m_pAnimation->Update(dt);
}

void CAnimEntity::Render() {
    if (m_pAnimation) drawing::DrawEntitySprite(*this, *m_pAnimation, m_color, m_restColor);
}

}  // namespace QuorFramework
