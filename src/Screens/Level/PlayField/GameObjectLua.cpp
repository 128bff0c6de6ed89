// "CGameObject": the level's scene objects as scripts see them. Objects come from the
// play field's CreateObject (the entity manager owns them); there is no constructor.
#include "src/Screens/Level/PlayField/GameObject.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"

bool CGameObject::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    if (!L) return true;
    module(L)[class_<CGameObject, Tessel::CGameObjectBase>("CGameObject")
                  .def("GetMaxOpacity", &CGameObject::GetMaxOpacity)
                  .def("SetMaxOpacity", &CGameObject::SetMaxOpacity)];
    return true;
}

QF_LUA_REGISTRATION(GameObject, &CGameObject::RegisterLuaClass);
