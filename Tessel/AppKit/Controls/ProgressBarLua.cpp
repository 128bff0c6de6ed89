/*
 * Makes the progress bar usable from Lua: its class, the accessors for progress, margins and
 * pictures, and a free function that creates one. Placement, tag and the other shared calls come
 * from the base control's binding.
 */
#include "Tessel/AppKit/Controls/ProgressBar.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CProgressBar::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // Naming CGUIControl as base lets Lua pass a bar wherever a control is expected; luabind needs
    // that class bound before this one runs.
    module(L)[class_<CProgressBar, CGUIControl>("ProgressBar")
                  .def("GetProgress", &CProgressBar::GetProgress)
                  .def("SetProgress", &CProgressBar::SetProgress)
                  .def("GetVerticalMargin", &CProgressBar::GetVerticalMargin)
                  .def("SetVerticalMargin", &CProgressBar::SetVerticalMargin)
                  .def("GetHorizontalMargin", &CProgressBar::GetHorizontalMargin)
                  .def("SetHorizontalMargin", &CProgressBar::SetHorizontalMargin)
                  .def("SetBackgroundTexture", &CProgressBar::SetBackgroundTexture)
                  .def("SetProgressTexture", &CProgressBar::SetProgressTexture),
              // A plain pointer: the holder that adopts the bar hands it to the entity
              // manager; Lua never owns it.
              def("CreateProgressBar", &CreateProgressBar)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(ProgressBar, &Tessel::CProgressBar::RegisterLuaClass);
