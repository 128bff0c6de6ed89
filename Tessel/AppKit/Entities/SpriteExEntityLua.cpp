#include "Tessel/AppKit/Entities/SpriteExEntity.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CSpriteExEntity::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CEntity;
    using QuorFramework::CSpriteEntity;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CSpriteExEntity, CEntity>("Sprite")
                  // Made by the script, owned by Lua until something adopts it.
                  .def(constructor<>())
                  .def("AttachTo", &CEntity::AttachTo)
                  .def("SetSprite", &CSpriteEntity::SetSpriteFromTexture)
                  .def("SetHotSpot", &CSpriteExEntity::SetHotSpot)
                  .def("GetTextureRect", &CSpriteExEntity::GetTextureRect)
                  .def("SetTextureRect", &CSpriteExEntity::SetTextureRect)
                  .def("SetColor", &CSpriteExEntity::SetTintColor)
                  .def("SetColor", &CSpriteExEntity::SetColorText),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateSpriteEntity", &CreateSpriteEntity)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(SpriteEntity, &Tessel::CSpriteExEntity::RegisterLuaClass);
