// An animation effector that hands itself to the entity manager when it is made, so
// the entity pass updates it. The manager owns it however it was made (also by its
// script constructor).
#pragma once

#include <string>

#include "Tessel/AppKit/Effectors/AnimationEffectorEx.h"

namespace Tessel {

class CAutoRegisterAnimationEffector : public CAnimationEffectorEx {
public:
    CAutoRegisterAnimationEffector();

    // Attaches to the entity of that dotted full name; when there is none, a Warning
    // row "Attaching to a NULL object" and nothing else.
    void AttachToNamed(const std::string& fullName);

    // "AutoRegAnimationEffector" and "CreateAnimationEffector".
    static bool RegisterLuaClass();
};

// A new effector, owned by the entity manager.
CAutoRegisterAnimationEffector* CreateAnimationEffector();

}  // namespace Tessel
