// The game's factory of scene objects: what game screens make when they are asked for
// an object by name and picture.
#pragma once

#include "Tessel/Core/Application.h"

namespace Tessel {

class CFactory : public CFactoryBase {
public:
    // A new object with exactly these arguments (angle in radians); it joins the entity
    // manager as it is made.
    CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angle, float scaleX, float scaleY) override;
};

}  // namespace Tessel
