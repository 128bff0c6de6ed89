// "QuorAnimationEffector" (the engine's keyframe effector) and "AnimationEffector"
// (the kit's, with its delay and life window). An "AnimationEffector" made by its
// script constructor belongs to the script and stays out of the entity manager.
#include "Tessel/AppKit/Effectors/AnimationEffectorEx.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace {
using QuorFramework::CEntity;

// The entity's operations: scripts do not see effectors as "CEntity".
void AttachToEntity(CAnimationEffectorEx& e, CEntity* parent) { e.AttachTo(parent); }
// luabind passes the object as the first argument of a free function bound inside a class, so
// these wrappers act as methods. They take the effector type itself, which spares the script side
// a conversion to CEntity.
void StopEffector(CAnimationEffectorEx& e) { e.Stop(); }
void GoEffector(CAnimationEffectorEx& e) { e.Go(); }
bool IsEffectorPaused(const CAnimationEffectorEx& e) { return e.IsPaused(); }
void DestroyEffector(CAnimationEffectorEx& e) { e.Destroy(); }
}  // namespace

// Binds both classes in one module call. Scripts can receive a "QuorAnimationEffector" but not
// make one, as it has no constructor here; they use its SetAnimationTime on an "AnimationEffector"
// through the declared base.
bool CAnimationEffectorEx::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CAnimationEffector;
    lua_State* L = CScriptManager::GetLuaState();
    // The base class comes first in the list because luabind must know a base before a class that
    // names it. SetToStart and SetToFinish are bound to the kit's versions, which apply the life
    // window after the engine's operation. Play is the engine's and sets no delay; PlayAt does,
    // and a delay already running is ended only by Update.
    module(L)[class_<CAnimationEffector>("QuorAnimationEffector")
                  .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime),
              class_<CAnimationEffectorEx, CAnimationEffector>("AnimationEffector")
                  .def(constructor<>())
                  .def("AttachTo", &AttachToEntity)
                  .def("SetMode", &CAnimationEffector::SetMode)
                  .def("SetKey", &CAnimationEffector::SetKey)
                  .def("Play", &CAnimationEffector::Play)
                  .def("Resume", &CAnimationEffector::Resume)
                  .def("Stop", &StopEffector)
                  .def("Go", &GoEffector)
                  .def("IsPaused", &IsEffectorPaused)
                  .def("Destroy", &DestroyEffector)
                  .def("SetLifeTime", &CAnimationEffectorEx::SetLifeTime)
                  .def("PlayAt", &CAnimationEffectorEx::PlayAt)
                  .def("SetToStart", &CAnimationEffectorEx::SetToStart)
                  .def("SetToFinish", &CAnimationEffectorEx::SetToFinish)
                  .def("EraseAllKeys", &CAnimationEffector::EraseAllKeys)
                  .def("SetCurrentTime", &CAnimationEffector::SetCurrentTime)
                  .def("IsSmoothMode", &CAnimationEffector::IsSmoothMode)
                  .def("SetSmoothMode", &CAnimationEffector::SetSmoothMode)
                  .def("IsDestroysOnEnd", &CAnimationEffector::IsDestroysOnEnd)
                  .def("SetDestroysOnEnd", &CAnimationEffector::SetDestroysOnEnd)];
    return true;
}
}  // namespace Tessel

// The names that scripts use come from the strings in RegisterLuaClass.
QF_LUA_REGISTRATION(AnimationEffector, &Tessel::CAnimationEffectorEx::RegisterLuaClass);
