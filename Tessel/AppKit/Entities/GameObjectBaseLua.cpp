// "CGameObjectBase" (no constructor: scripts get objects from a screen's CreateObject
// or the play field) and "IsIntersect".
#include "Tessel/AppKit/Entities/GameObjectBase.h"

#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace {
// A free function, so luabind takes CGameObjectBase itself as the receiver; the string reaches Lua
// as a copy.
const std::string& ObjectName(const CGameObjectBase& o) { return o.GetName(); }
// Picks the non-const GetAnimation, as the address of the overloaded member would be ambiguous
// without a cast. Lua gets a reference without ownership, so a script must not use it after the
// object is deleted.
CAnimation& OwnedAnimation(CGameObjectBase& o) { return o.GetAnimation(); }
void UpdateObject(CGameObjectBase& o, float dt) { o.Update(dt); }
}  // namespace

bool CGameObjectBase::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // The bases list lets luabind pass a game object wherever a bound function takes a
    // CAutoRegisterEntity or a CRenderClipper. IsIntersect has no default threshold, so scripts
    // pass all three arguments.
    module(L)[class_<CGameObjectBase, bases<CAutoRegisterEntity, CRenderClipper>>("CGameObjectBase")
                  .def("GetName", &ObjectName)
                  .def("GetAnimation", &OwnedAnimation)
                  .def("SetAnimation", &CGameObjectBase::SetAnimation)
                  .def("AddParticleSystem", &CGameObjectBase::AddParticleSystem)
                  .def("HasParticleSystem", &CGameObjectBase::HasParticleSystem)
                  .def("GetParticleSystem", &CGameObjectBase::GetParticleSystem)
                  .def("ResetParticleSystem", &CGameObjectBase::ResetParticleSystem)
                  .def("Update", &UpdateObject),
              def("IsIntersect", &IsIntersect)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(GameObjectBase, &Tessel::CGameObjectBase::RegisterLuaClass);
