/*
 * Gives Lua scripts an "AnimEntity" with calls that act partly on the entity and partly on the
 * animation it shows. Each wrapper that touches the animation fetches it anew and tests it for
 * null, since an entity made by a script may not have one yet. A script therefore names the
 * animation with SetAnimRef first; frame, mode or hot spot calls made earlier have no effect.
 */
#include "Tessel/AppKit/Entities/AnimExEntity.h"

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"
#include "hgeanim.h"

namespace Tessel {
// The binding's own operations; every one leaves an entity without an animation alone.
namespace AnimEntityScript {
void SetHotSpot(CAnimExEntity& e, float x, float y) {
    if (hgeAnimation* a = e.GetAnimation()) a->SetHotSpot(x, y);
}

// HGE's Play also rewinds to the first frame, or to the last one in a reverse mode, so a frame
// chosen before it is lost.
void Play(CAnimExEntity& e) {
    if (hgeAnimation* a = e.GetAnimation()) a->Play();
}

void SetFrame(CAnimExEntity& e, int frame) {
    if (hgeAnimation* a = e.GetAnimation()) a->SetFrame(frame);
}

void SetFlip(CAnimExEntity& e, bool x, bool y, bool hotSpot) {
    if (hgeAnimation* a = e.GetAnimation()) a->SetFlip(x, y, hotSpot);
}

// Works on the entity alone, so it takes effect without an animation too.
void SetScaleXY(CAnimExEntity& e, float x, float y) {
    e.SetScaleX(x);
    e.SetScaleY(y);
}

void SetColor(CAnimExEntity& e, const std::string& text) {
    const uint32_t c = ParseColor(text);
    // Index -1 colours all four corners of the sprite. The entity keeps the colour as well, even
    // when there is no animation.
    if (hgeAnimation* a = e.GetAnimation()) a->SetColor(c, -1);
    e.SetColor(c);
}

void SetBlendMode(CAnimExEntity& e, int mode) {
    if (hgeAnimation* a = e.GetAnimation()) a->SetBlendMode(mode);
}

void SetMode(CAnimExEntity& e, int mode) {
    // HGE moves the frame to the mode's starting end here, so SetFrame belongs after SetMode.
    if (hgeAnimation* a = e.GetAnimation()) a->SetMode(mode);
}
}  // namespace AnimEntityScript

bool CAnimExEntity::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CEntity;
    namespace S = AnimEntityScript;
    lua_State* L = CScriptManager::GetLuaState();
    // CEntity is named as the base, so its own binding has to be registered before this one. SetXY
    // and SetPosXY are two names for one operation, as are SetZ and SetPosZ.
    module(L)[class_<CAnimExEntity, CEntity>("AnimEntity")
                  // Made by the script, owned by Lua until something adopts it.
                  .def(constructor<>())
                  .def("SetAnimRef", &CAnimExEntity::SetAnimRef)
                  .def("SetHotSpot", &S::SetHotSpot)
                  .def("Play", &S::Play)
                  .def("SetFrame", &S::SetFrame)
                  .def("SetFlip", &S::SetFlip)
                  .def("SetXY", &CEntity::SetXY)
                  .def("SetPosXY", &CEntity::SetXY)
                  .def("SetScaleXY", &S::SetScaleXY)
                  .def("SetZ", &CEntity::SetZ)
                  .def("SetPosZ", &CEntity::SetZ)
                  .def("SetColor", &S::SetColor)
                  .def("SetBlendMode", &S::SetBlendMode)
                  .def("SetMode", &S::SetMode)
                  .def("GetAnimation", &CAnimExEntity::GetAnimation),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateAnimationEntity", &CreateAnimationEntity)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(AnimEntity, &Tessel::CAnimExEntity::RegisterLuaClass);
