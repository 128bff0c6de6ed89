// The engine's animation entity as scripts see it ("AnimEntity"): the animation comes
// from the resource script by name, or is one that a screen shares with it.
#pragma once

#include <memory>
#include <string>

#include "engine/Entities/AnimEntity.h"

namespace Tessel {

class CAnimation;

class CAnimExEntity : public QuorFramework::CAnimEntity {
public:
    CAnimExEntity();
    ~CAnimExEntity() override;

    // An owned copy of the resource script's animation of that name, so entities that
    // name one animation each step their own; the resource manager's original is never
    // touched. Both colours become its colour. A name the script does not define leaves
    // the entity as it was (Warning row).
    void SetAnimRef(const std::string& name);
    // Shows an animation that others own too (a screen's): it lives as long as either.
    void SetSharedAnimation(const std::shared_ptr<CAnimation>& animation);

    // "AnimEntity" and "CreateAnimationEntity".
    static bool RegisterLuaClass();

private:
    std::shared_ptr<CAnimation> m_shared;
};

// A new animation entity handed to the entity manager (which owns it).
CAnimExEntity* CreateAnimationEntity();

}  // namespace Tessel
