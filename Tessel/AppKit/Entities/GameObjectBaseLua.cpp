// "CGameObjectBase" (no constructor: scripts get objects from a screen's CreateObject
// or the play field) and "IsIntersect".
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace GameObjectScript {
const std::string& GetName(const CGameObjectBase& o) { return o.GetName(); }
CAnimation& GetAnimation(CGameObjectBase& o) { return o.GetAnimation(); }
void Update(CGameObjectBase& o, float dt) { o.Update(dt); }
}  // namespace GameObjectScript

bool CGameObjectBase::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CGameObjectBase, bases<CAutoRegisterEntity, CRenderClipper>>("CGameObjectBase")
                  .def("GetName", &GameObjectScript::GetName)
                  .def("GetAnimation", &GameObjectScript::GetAnimation)
                  .def("SetAnimation", &CGameObjectBase::SetAnimation)
                  .def("AddParticleSystem", &CGameObjectBase::AddParticleSystem)
                  .def("HasParticleSystem", &CGameObjectBase::HasParticleSystem)
                  .def("GetParticleSystem", &CGameObjectBase::GetParticleSystem)
                  .def("ResetParticleSystem", &CGameObjectBase::ResetParticleSystem)
                  .def("Update", &GameObjectScript::Update),
              def("IsIntersect", &IsIntersect)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(GameObjectBase, &Tessel::CGameObjectBase::RegisterLuaClass);
