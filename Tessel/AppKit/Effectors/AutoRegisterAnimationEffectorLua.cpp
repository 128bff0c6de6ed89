// "AutoRegAnimationEffector" and "CreateAnimationEffector". The entity manager owns
// every such effector, also one made by the script constructor: the script's value
// only points at it.
#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ManagerOwnedPtr.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace {
using QuorFramework::CEntity;

void AttachToEntity(CAutoRegisterAnimationEffector& e, CEntity* parent) { e.AttachTo(parent); }
void AttachToName(CAutoRegisterAnimationEffector& e, const std::string& name) { e.AttachToNamed(name); }
void DetachEffector(CAutoRegisterAnimationEffector& e) { e.Detach(); }
}  // namespace

bool CAutoRegisterAnimationEffector::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CAutoRegisterAnimationEffector, CAnimationEffectorEx,
                     ManagerOwnedPtr<CAutoRegisterAnimationEffector>>("AutoRegAnimationEffector")
                  .def(constructor<>())
                  .def("AttachTo", &AttachToEntity)
                  .def("AttachTo", &AttachToName)
                  .def("Detach", &DetachEffector),
              // A plain pointer: the entity manager owns the result.
              def("CreateAnimationEffector", &CreateAnimationEffector)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(AutoRegAnimationEffector, &Tessel::CAutoRegisterAnimationEffector::RegisterLuaClass);
