// "AutoRegAnimationEffector" and "CreateAnimationEffector". The entity manager owns
// every such effector, also one made by the script constructor: the script's value
// only points at it.
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"
#include "Tessel/Core/ManagerOwnedPtr.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace AutoEffectorScript {
using QuorFramework::CEntity;

void AttachTo(CAutoRegisterAnimationEffector& e, CEntity* parent) { e.AttachTo(parent); }
void AttachToNamed(CAutoRegisterAnimationEffector& e, const std::string& name) { e.AttachToNamed(name); }
void Detach(CAutoRegisterAnimationEffector& e) { e.Detach(); }
}  // namespace AutoEffectorScript

bool CAutoRegisterAnimationEffector::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CAutoRegisterAnimationEffector, CAnimationEffectorEx,
                     ManagerOwnedPtr<CAutoRegisterAnimationEffector>>("AutoRegAnimationEffector")
                  .def(constructor<>())
                  .def("AttachTo", &AutoEffectorScript::AttachTo)
                  .def("AttachTo", &AutoEffectorScript::AttachToNamed)
                  .def("Detach", &AutoEffectorScript::Detach),
              // A plain pointer: the entity manager owns the result.
              def("CreateAnimationEffector", &CreateAnimationEffector)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(AutoRegAnimationEffector, &Tessel::CAutoRegisterAnimationEffector::RegisterLuaClass);
