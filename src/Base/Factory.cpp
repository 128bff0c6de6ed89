#include "src/Base/Factory.h"

#include "Tessel/AppKit/Entities/GameObjectBase.h"

namespace Tessel {

CGameObjectBase* CFactory::CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                        float angle, float scaleX, float scaleY) {
    // The level's game object takes this place once it exists; until then its base.
    return new CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY);
}

}  // namespace Tessel
