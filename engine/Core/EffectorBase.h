// The bare effector: an invisible entity attached to the entity it animates, updated
// with it but never drawn. Keyframe effectors and the kit's effectors derive from it;
// CEntity::DestroyEffectors finds them by this type.
#pragma once

#include "engine/Core/Entity.h"

namespace QuorFramework {

class CEffector : public CEntity {
public:
    CEffector() {
        m_active = true;
        m_visible = false;
        UpdateVisibility();
    }
    ~CEffector() override {}
};

}  // namespace QuorFramework
