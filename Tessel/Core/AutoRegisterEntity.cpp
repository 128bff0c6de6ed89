/*
 * Gives Lua scripts access to entities and supplies an entity that enrols itself with the entity
 * manager while it is being constructed. A script calls the factory function, the constructor
 * hands the new object to the manager, and the script gets back a plain pointer on which the
 * methods bound for the base class work too. The binding function has to run on an open Lua state
 * before a script uses these names.
 */
#include "Tessel/Core/AutoRegisterEntity.h"

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {
using QuorFramework::CEntity;

// The object is handed over while still under construction, so a virtual call made on it during
// AddEntity reaches this class's version or an inherited one, not an override in a class derived
// from it. Without a manager the entity is still built and usable, but nothing has taken ownership
// of it.
CAutoRegisterEntity::CAutoRegisterEntity() : m_owningScreen(nullptr) {
    if (QuorFramework::EntityManager* manager = GetManager())
        manager->AddEntity(this);  // appended to this frame's entities, then OnAddedToManager
    else CHtmlLog::Instance().Warning("CAutoRegisterEntity: there is no entity manager; the entity is not managed.");
}

// The owning screen is only pointed at, so nothing is released for it here.
CAutoRegisterEntity::~CAutoRegisterEntity() = default;

// The result is a raw pointer because the constructor has already given the object to the manager;
// wrapping it in a smart pointer would give it a second owner.
CAutoRegisterEntity* CreateAutoRegisterEntity() { return new CAutoRegisterEntity(); }

namespace {
// Only auto-registering entities answer "GetPosition"; on others the call finds no
// matching overload.
hgeVector GetPositionOf(const CAutoRegisterEntity& entity) { return entity.GetPosition(); }
}  // namespace

// Result is true whenever the function returns.
bool CAutoRegisterEntity::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // Entries are registered in order, and luabind needs CEntity known before CAutoRegisterEntity
    // can name it as base. Neither class defines a constructor for Lua, so scripts get an entity
    // from functions such as the factory below, not by calling the class.
    module(L)[class_<CEntity>("CEntity")
                  .def("SetX", &CEntity::SetX)
                  .def("SetY", &CEntity::SetY)
                  .def("SetXY", &CEntity::SetXY)
                  .def("SetScrXY", &CEntity::SetScrXY)
                  .def("SetScrX", &CEntity::SetScrX)
                  .def("SetScrY", &CEntity::SetScrY)
                  .def("SetScale", &CEntity::SetScale)
                  .def("GetScale", &CEntity::GetScale)
                  .def("GetScaleX", &CEntity::GetScaleX)
                  .def("GetScaleY", &CEntity::GetScaleY)
                  .def("SetScaleX", &CEntity::SetScaleX)
                  .def("SetScaleY", &CEntity::SetScaleY)
                  .def("GetScrScaleX", &CEntity::GetScrScaleX)
                  .def("GetScrScaleY", &CEntity::GetScrScaleY)
                  .def("SetScrScaleX", &CEntity::SetScrScaleX)
                  .def("SetScrScaleY", &CEntity::SetScrScaleY)
                  .def("GetX", &CEntity::GetX)
                  .def("GetY", &CEntity::GetY)
                  .def("GetScrX", &CEntity::GetScrX)
                  .def("GetScrY", &CEntity::GetScrY)
                  .def("GetPosition", &GetPositionOf)
                  .def("GetPos", &CEntity::GetPos)
                  .def("SetAngle", &CEntity::SetAngle)
                  .def("GetAngle", &CEntity::GetAngle)
                  .def("IsVisible", &CEntity::IsVisible)
                  .def("SetVisible", &CEntity::SetVisible)
                  .def("SetActive", &CEntity::SetActive)
                  .def("Show", &CEntity::Show)
                  .def("Hide", &CEntity::Hide)
                  .def("IsHidden", &CEntity::IsHidden)
                  .def("SetOpacity", &CEntity::SetOpacity)
                  .def("GetOpacity", &CEntity::GetOpacity)
                  .def("GetScrOpacity", &CEntity::GetScrOpacity)
                  .def("GetZ", &CEntity::GetZ)
                  .def("SetZ", &CEntity::SetZ)
                  .def("GetScrZ", &CEntity::GetScrZ)
                  .def("SetScrZ", &CEntity::SetScrZ)
                  .def("AttachTo", &CEntity::AttachTo)
                  .def("SetName", &CEntity::SetName)
                  .def("GetName", &CEntity::GetName)
                  .def("Detach", &CEntity::Detach)
                  .def("HasChilds", &CEntity::HasChilds)
                  .def("Go", &CEntity::Go)
                  .def("Stop", &CEntity::Stop)
                  .def("IsPaused", &CEntity::IsPaused)
                  .def("IsActive", &CEntity::IsActive)
                  .def("SetLayer", &CEntity::SetLayer)
                  .def("GetLayer", &CEntity::GetLayer)
                  .def("Destroy", &CEntity::Destroy)
                  .def("DestroyChildren", &CEntity::DestroyChildren)
                  .def("DestroyEffectors", &CEntity::DestroyEffectors)
                  .def("GetParent", &CEntity::GetParent),
              class_<CAutoRegisterEntity, CEntity>("CAutoRegisterEntity"),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateAutoRegisterEntity", &CreateAutoRegisterEntity)];
    return true;
}
}  // namespace Tessel

// Passes the function's address, not its result; the name is qualified because this line stands
// outside the namespace.
QF_LUA_REGISTRATION(Entity, &Tessel::CAutoRegisterEntity::RegisterLuaClass);
