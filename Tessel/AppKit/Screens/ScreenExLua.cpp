#include "Tessel/AppKit/Screens/ScreenEx.h"

#include <stdexcept>

#include "Tessel/AppKit/Entities/AnimExEntity.h"
#include "Tessel/Core/ScriptManager.h"

namespace Tessel {
namespace {
// An entity that a script constructor made belongs to Lua: the screen's entity manager
// takes it over, so Lua gives up its ownership first (the collector would delete it
// again). Entities held by plain pointer (a factory's) are only handed on.
void AttachElementFromScript(CScreenEx& screen, const luabind::object& value) {
    if (!value.is_valid() || luabind::type(value) == LUA_TNIL) return;
    boost::optional<QuorFramework::CEntity*> entity = luabind::object_cast_nothrow<QuorFramework::CEntity*>(value);
    if (!entity) throw std::invalid_argument("AttachElement: the argument is not an entity");
    if (CScreenEx::IsManaged(*entity)) {
        screen.AttachElement(*entity);
        return;
    }
    lua_State* L = value.interpreter();
    value.push(L);
    if (luabind::detail::object_rep* rep = luabind::detail::get_instance(L, -1)) {
        try {
            rep->release();
        } catch (const std::runtime_error&) {
            // Held by plain pointer: Lua never owned it.
        }
    }
    lua_pop(L, 1);
    screen.AttachElement(*entity);
}
}  // namespace

bool CScreenEx::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CButtonListener;
    using QuorFramework::CListboxListener;
    lua_State* L = CScriptManager::GetLuaState();
    // The listeners first: they are bases of "CScreenEx".
    module(L)[class_<CButtonListener>("ButtonListener"), class_<CListboxListener>("ListboxListener"),
              class_<CScreenEx, bases<CScreenEntity, CButtonListener, CListboxListener>>("CScreenEx")
                  .def("GetTimer", &CScreenEx::GetTimer)
                  .def("CreateAnimation", &CScreenEx::CreateAnimation)
                  .def("CreateAnimationByRef", &CScreenEx::CreateAnimationByRef)
                  .def("Finish", &CScreenEx::Finish)
                  .def("AttachElement", &AttachElementFromScript),
              // A plain pointer: the entity manager owns the screen, not Lua.
              def("CreateScreen", &CreateScreen)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(ScreenEx, &Tessel::CScreenEx::RegisterLuaClass);
