// An entity that draws and steps one platform animation.
#pragma once

#include "engine/Core/Entity.h"
#include "hge.h"

class hgeAnimation;

namespace QuorFramework {

class CAnimEntity : public CEntity {
public:
    CAnimEntity();
    ~CAnimEntity() override;

    // A new owned copy; both colours become the copy's first-vertex colour.
    void SetAnimationCopy(const hgeAnimation* animation);

    void Update(float dt) override;
    // As the sprite entity draws.
    void Render() override;

    hgeAnimation* GetAnimation() const { return m_pAnimation; }
    void SetColor(DWORD color) { m_color = color; }
    DWORD GetColor() const { return m_color; }
    void SetRestColor(DWORD color) { m_restColor = color; }
    DWORD GetRestColor() const { return m_restColor; }

protected:
    void DeleteAnimation();

    hgeAnimation* m_pAnimation = nullptr;
    bool m_ownsAnimation = false;
    DWORD m_color = 0xFFFFFFFF;
    DWORD m_restColor = 0xFFFFFFFF;
};

}  // namespace QuorFramework
