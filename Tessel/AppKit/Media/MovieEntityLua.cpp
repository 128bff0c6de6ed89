// "MovieEntity" and "CreateMovieEntity": movies made for scripts belong to the entity
// manager; the class has no script constructor.
#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Movie/MovieEntity.h"

namespace Tessel {
namespace {
using QuorFramework::CMovieEntity;

// Nil when there is no entity manager to own the movie (nothing would ever free it).
CMovieEntity* CreateMovieEntity() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) {
        CHtmlLog::Instance().Warning("CreateMovieEntity: there is no entity manager; no movie entity is made.");
        return nullptr;
    }
    auto* movie = new CMovieEntity();
    manager->AddEntity(movie);
    return movie;
}
}  // namespace

bool RegisterMovieEntityLua() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CMovieEntity, QuorFramework::CEntity>("MovieEntity")
                  .def("PlayMovie", &CMovieEntity::PlayMovie)
                  .def("StopMovie", &CMovieEntity::StopMovie)
                  .def("IsPlaying", &CMovieEntity::IsPlaying)
                  .def("SetRepeat", &CMovieEntity::SetRepeat)
                  .def("SetDestroyOnEnd", &CMovieEntity::SetDestroyOnEnd)
                  .def("SetAlpha", &CMovieEntity::SetAlpha)
                  .def("SetAlphaSettings", &CMovieEntity::SetAlphaSettings)
                  .def("SetSoftEdges", &CMovieEntity::SetSoftEdges)
                  .def("SetSoftSizeXY", &CMovieEntity::SetSoftSizeXY)
                  .def("SetUseSfxVolume", &CMovieEntity::SetUseSfxVolume),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateMovieEntity", &CreateMovieEntity)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(MovieEntity, &Tessel::RegisterMovieEntityLua);
