/*
 * Binds the game screen to Lua as a class derived from CScreenEx, with lookup, creation,
 * registration and removal of its objects. It has no script constructor, so scripts work on
 * screens that they are given and cannot make one through this class.
 */
#include "Tessel/AppKit/Screens/GameScreen.h"

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CGameScreen::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // CreateObject takes the angle in degrees, unlike every entity setter.
    module(L)[class_<CGameScreen, CScreenEx>("CGameScreen")
                  .def("GetObject", &CGameScreen::GetObject)
                  .def("CreateObject", &CGameScreen::CreateObject)
                  .def("HasObject", &CGameScreen::HasObject)
                  .def("DeleteObject", &CGameScreen::DeleteObject)
                  .def("RemoveObject", &CGameScreen::RemoveObject)
                  .def("UnregisterGameObject", &CGameScreen::UnregisterGameObject)
                  .def("RegisterGameObject", &CGameScreen::RegisterGameObject)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(GameScreen, &Tessel::CGameScreen::RegisterLuaClass);
