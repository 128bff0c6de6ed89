// "FramesEffector" (no constructor: scripts make one with "CreateFramesEffector",
// which the entity manager owns).
#include "Tessel/AppKit/Effectors/FramesEffector.h"

#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

// Gives scripts the attach, key, mode and play calls. No base is declared, so the entity's
// operations are not reachable through this class. A script attaches the effector and sets its
// keys before Play, which otherwise returns false.
bool CFramesEffector::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CFramesEffector>("FramesEffector")
                  .def("AttachToGameObject", &CFramesEffector::AttachToGameObject)
                  .def("SetMode", &CFramesEffector::SetMode)
                  .def("Play", &CFramesEffector::Play)
                  .def("SetKey", &CFramesEffector::SetKey),
              def("CreateFramesEffector", &CreateFramesEffector)];
    return true;
}
}  // namespace Tessel

// Scripts see the names given as strings above.
QF_LUA_REGISTRATION(FramesEffector, &Tessel::CFramesEffector::RegisterLuaClass);
