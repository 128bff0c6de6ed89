// "CParticleSystemEntity" and "CreateParticleSystemEntity". An entity made by the
// script constructor belongs to the script, has no system and stays out of the entity
// manager; the factory's belongs to the manager.
#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "hgeparticle.h"

namespace Tessel {

bool CParticleSystemEntity::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CParticleSystemEntity, QuorFramework::CEntity>("CParticleSystemEntity")
                  .def(constructor<>())
                  .def("GetParticleSystem", &CParticleSystemEntity::GetParticleSystem)
                  .def("SetGeneration", &CParticleSystemEntity::SetGeneration)
                  .def("AffectedByEntityAngle", &CParticleSystemEntity::AffectedByEntityAngle)
                  .def("AffectedByOpacity", &CParticleSystemEntity::AffectedByOpacity),
              // A plain pointer: the entity manager owns the result.
              def("CreateParticleSystemEntity", &CreateParticleSystemEntity)];
    return true;
}
}  // namespace Tessel

QF_LUA_REGISTRATION(ParticleSystemEntity, &Tessel::CParticleSystemEntity::RegisterLuaClass);
