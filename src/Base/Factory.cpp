/*
 * Makes a new CGameObject for each request, passing the arguments on unchanged and returning it as
 * the base type.
 */
#include "src/Base/Factory.h"

#include "src/Screens/Level/PlayField/GameObject.h"

namespace Tessel {

CGameObjectBase* CFactory::CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                        float angle, float scaleX, float scaleY) {
    return new CGameObject(name, animation, x, y, z, angle, scaleX, scaleY);
}

}  // namespace Tessel
