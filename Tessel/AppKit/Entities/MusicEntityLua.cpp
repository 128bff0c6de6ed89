// Music entities as scripts see them: "MusicEntity" (on "CEntity") and the factory
// "CreateMusicEntity". The end callbacks call into the script host, which reports a
// failing call and goes on; the callback holds its script object until it has run or
// a stop or a new play of the track drops it.
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Entities/MusicEntity.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

namespace {

void PlayLooping(CMusicEntity& entity, bool fade) { entity.PlayMusic(fade); }

// At the end: the global script function of that name, without arguments.
void PlayThenCallFunction(CMusicEntity& entity, bool fade, const std::string& function) {
    entity.PlayMusic(fade, [function] { CScriptManager::Instance().CallFunction(function); });
}

// At the end: object:method().
void PlayThenCallMethod(CMusicEntity& entity, bool fade, const std::string& method, const luabind::object& object) {
    entity.PlayMusic(fade, [method, object] { CScriptManager::Instance().CallMember(object, method); });
}

}  // namespace

bool CMusicEntity::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CMusicEntity, QuorFramework::CEntity>("MusicEntity")
                  .def("PlayMusic", &PlayLooping)
                  .def("PlayMusic", &PlayThenCallFunction)
                  .def("PlayMusic", &PlayThenCallMethod)
                  .def("StopMusic", &CMusicEntity::StopMusic)
                  .def("PauseMusic", &CMusicEntity::PauseMusic)
                  .def("SetVolume", &CMusicEntity::SetVolume)
                  .def("SetFadingRate", &CMusicEntity::SetFadingRate)
                  .def("GetFadingRate", &CMusicEntity::GetFadingRate)
                  .def("IsFading", &CMusicEntity::IsFading)
                  .def("IsPlaying", &CMusicEntity::IsPlaying),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateMusicEntity", &CreateMusicEntity)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(MusicEntity, &Tessel::CMusicEntity::RegisterLuaClass);
