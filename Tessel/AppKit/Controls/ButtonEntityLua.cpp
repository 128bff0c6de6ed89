// "CButtonEntity" and "CreateButton". The entity manager owns every button, also one
// made by the script constructor: the script's value only points at it.
#include "Tessel/AppKit/Controls/ButtonEntity.h"

#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/ManagerOwnedPtr.h"
#include "Tessel/Core/ScriptManager.h"
#include "hgesprite.h"

namespace Tessel {

// Strings and sprites form parallel overloads throughout, and luabind chooses by argument type.
// SetSpriteUp("name") looks up a resource, while SetSpriteUp(nil) matches the sprite form as a
// null pointer and clears the picture.
bool CButtonEntity::RegisterLuaClass() {
    using namespace luabind;
    using QuorFramework::CButtonListener;
    // The setters are overloaded, so their bare address is ambiguous; the casts below need these
    // exact types to pick one. One typedef serves all three setters because their signatures
    // agree, and a changed signature must be changed here as well.
    typedef void (CButtonEntity::*ByName)(const std::string&);
    typedef void (CButtonEntity::*BySprite)(const hgeSprite*);
    // Does the same for the two CreateButton functions. The parameter lists must match the header
    // exactly, or the static_cast won't compile.
    typedef CButtonEntity* (*CreateByNames)(const std::string&, const std::string&, const std::string&,
                                            const std::string&, CButtonListener*);
    typedef CButtonEntity* (*CreateBySprites)(const hgeSprite*, const hgeSprite*, const hgeSprite*, const std::string&,
                                              CButtonListener*);
    lua_State* L = CScriptManager::GetLuaState();
    // The third argument is the holder for buttons made by the script constructors. luabind's
    // usual holding would delete the button when its Lua value is collected, although Place has
    // already given it to the entity manager, and it would then be deleted twice. CGUIControl has
    // to be registered before this class, as luabind links to its base; the inherited methods come
    // to scripts from there.
    module(L)[class_<CButtonEntity, CGUIControl, ManagerOwnedPtr<CButtonEntity>>("CButtonEntity")
                  .def(constructor<const std::string&, const std::string&, const std::string&, const std::string&,
                                   CButtonListener*>())
                  .def(constructor<const hgeSprite*, const hgeSprite*, const hgeSprite*, const std::string&,
                                   CButtonListener*>())
                  .def("GetCaption", &CButtonEntity::GetCaption)
                  .def("GetName", &CButtonEntity::GetName)
                  .def("SetMouseOverScale", &CButtonEntity::SetMouseOverScale)
                  .def("SetTitle", &CButtonEntity::SetTitle)
                  .def("GetTitle", &CButtonEntity::GetTitle)
                  .def("SetSpriteUp", static_cast<ByName>(&CButtonEntity::SetSpriteUp))
                  .def("SetSpriteUp", static_cast<BySprite>(&CButtonEntity::SetSpriteUp))
                  .def("SetSpriteOver", static_cast<ByName>(&CButtonEntity::SetSpriteOver))
                  .def("SetSpriteOver", static_cast<BySprite>(&CButtonEntity::SetSpriteOver))
                  .def("SetSpriteDown", static_cast<ByName>(&CButtonEntity::SetSpriteDown))
                  .def("SetSpriteDown", static_cast<BySprite>(&CButtonEntity::SetSpriteDown))
                  // Shared: a script that keeps one keeps it valid after the button lets it go.
                  .def("GetSpriteUp", &CButtonEntity::GetSpriteUp)
                  .def("GetSpriteOver", &CButtonEntity::GetSpriteOver)
                  .def("GetSpriteDown", &CButtonEntity::GetSpriteDown)
                  .def("SetPressed", &CButtonEntity::SetPressed)
                  .def("IsMouseOver", &CButtonEntity::IsMouseOver)
                  .def("UseRectAndTextureTestpoint", &CButtonEntity::UseRectAndTextureTestpoint)
                  .def("UseRectTestpointOnly", &CButtonEntity::UseRectTestpointOnly)
                  .def("DisableIfHidden", &CButtonEntity::DisableIfHidden)
                  .def("SetEventHandlerOnEnter", &CButtonEntity::SetEventHandlerOnEnter)
                  .def("SetEventHandlerOnLeave", &CButtonEntity::SetEventHandlerOnLeave),
              // Plain pointers: the entity manager owns the result, not Lua.
              def("CreateButton", static_cast<CreateByNames>(&CreateButton)),
              def("CreateButton", static_cast<CreateBySprites>(&CreateButton))];
    return true;
}

}  // namespace Tessel

// Passes the address of the function above to the registration macro, outside the namespace and so
// with its full name.
QF_LUA_REGISTRATION(ButtonEntity, &Tessel::CButtonEntity::RegisterLuaClass);
