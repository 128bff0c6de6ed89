// "ToolInfo" and "CInventory". The game module binds its own tool record under the name
// "ToolInfo" on a later row, so the global then names that one; the records handed out
// here keep "m_tool" and "m_icon" whatever the global names. Scripts hold the records
// by shared pointer, so one kept after its tool is removed stays valid.
#include "src/Screens/Level/Inventory.h"

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/PlayField/GameObject.h"

namespace {
CInventory::ToolInfoPtr ToolRecord(CInventory& inventory, const std::string& name) {
    return inventory.GetToolRecord(name);
}
}  // namespace

bool CInventory::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    if (!L) return true;
    typedef bool (CInventory::*IsToolByName)(const std::string&) const;
    typedef bool (CInventory::*IsToolByObject)(const CGameObject*) const;
    module(L)[class_<ToolInfo, ToolInfoPtr>("ToolInfo")
                  .def(constructor<CGameObject*, CGameObject*>())
                  .def_readwrite("m_tool", &ToolInfo::m_tool)
                  .def_readwrite("m_icon", &ToolInfo::m_icon),
              class_<CInventory, bases<Tessel::CGameScreen, QuorFramework::CButtonListener>>("CInventory")
                  .def("HasTools", &CInventory::HasTools)
                  .def("Update", &CInventory::Update)
                  .def("Render", &CInventory::Render)
                  .def("AddTool", &CInventory::AddTool)
                  .def("RemoveTool", &CInventory::RemoveTool)
                  .def("IsTool", static_cast<IsToolByName>(&CInventory::IsTool))
                  .def("IsTool", static_cast<IsToolByObject>(&CInventory::IsTool))
                  .def("IsToolLocked", &CInventory::IsToolLocked)
                  .def("UnlockTools", &CInventory::UnlockTools)
                  .def("GetNTools", &CInventory::GetNTools)
                  .def("GetToolInfo", &ToolRecord)
                  .def("GetToolName", &CInventory::GetToolName)
                  .def("MoveToolToFreeSlot", &CInventory::MoveToolToFreeSlot)
                  .def("IsToolMoving", &CInventory::IsToolMoving)
                  .def("SetToolsVisible", &CInventory::SetToolsVisible)
                  .def("IsToolsVisible", &CInventory::IsToolsVisible)
                  .def("SetToolsAnchor", &CInventory::SetToolsAnchor)
                  .def("GetObjectUnderMouse", &CInventory::GetObjectUnderMouse)];
    return true;
}

QF_LUA_REGISTRATION(Inventory, &CInventory::RegisterLuaClass);
