// "QuorAnimationEffector" (the engine's keyframe effector) and "AnimationEffector"
// (the kit's, with its delay and life window). An "AnimationEffector" made by its
// script constructor belongs to the script and stays out of the entity manager.
#include <luabind/luabind.hpp>

#include "Tessel/AppKit/Effectors/AnimationEffectorEx.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace EffectorScript {
using QuorFramework::CEntity;

// The entity's operations: scripts do not see effectors as "CEntity".
void AttachTo(CAnimationEffectorEx& e, CEntity* parent) { e.AttachTo(parent); }
void Stop(CAnimationEffectorEx& e) { e.Stop(); }
void Go(CAnimationEffectorEx& e) { e.Go(); }
bool IsPaused(const CAnimationEffectorEx& e) { return e.IsPaused(); }
void Destroy(CAnimationEffectorEx& e) { e.Destroy(); }
}  // namespace EffectorScript

bool CAnimationEffectorEx::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CAnimationEffector;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CAnimationEffector>("QuorAnimationEffector")
                  .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime),
              class_<CAnimationEffectorEx, CAnimationEffector>("AnimationEffector")
                  .def(constructor<>())
                  .def("AttachTo", &EffectorScript::AttachTo)
                  .def("SetMode", &CAnimationEffector::SetMode)
                  .def("SetKey", &CAnimationEffector::SetKey)
                  .def("Play", &CAnimationEffector::Play)
                  .def("Resume", &CAnimationEffector::Resume)
                  .def("Stop", &EffectorScript::Stop)
                  .def("Go", &EffectorScript::Go)
                  .def("IsPaused", &EffectorScript::IsPaused)
                  .def("Destroy", &EffectorScript::Destroy)
                  .def("SetLifeTime", &CAnimationEffectorEx::SetLifeTime)
                  .def("SetAnimationTime", &CAnimationEffectorEx::SetAnimationTime)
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

QF_LUA_REGISTRATION(AnimationEffector, &Tessel::CAnimationEffectorEx::RegisterLuaClass);
