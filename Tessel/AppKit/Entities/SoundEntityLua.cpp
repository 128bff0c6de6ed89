// Sound entities as scripts see them: "SoundEntity" (on "CEntity") and the factory
// "CreateSoundEntity". The entity manager owns what the factory makes.
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Entities/SoundEntity.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CSoundEntity::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CSoundEntity, QuorFramework::CEntity>("SoundEntity")
                  .def("PlaySound", &CSoundEntity::PlaySound)
                  .def("StopSound", &CSoundEntity::StopSound)
                  .def("PauseSound", &CSoundEntity::PauseSound)
                  .def("SetVolume", &CSoundEntity::SetVolume)
                  .def("SetCyclic", &CSoundEntity::SetCyclic)
                  .def("SetFadingRate", &CSoundEntity::SetFadingRate)
                  .def("GetFadingRate", &CSoundEntity::GetFadingRate)
                  .def("SetFading", &CSoundEntity::SetFading)
                  .def("IsFading", &CSoundEntity::IsFading)
                  .def("IsPlaying", &CSoundEntity::IsPlaying),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateSoundEntity", &CreateSoundEntity)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(SoundEntity, &Tessel::CSoundEntity::RegisterLuaClass);
