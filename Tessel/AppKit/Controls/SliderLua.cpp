/*
 * Makes the slider usable from Lua: its class, the calls for value, knob, dragging and pictures,
 * and a free function that creates one. Rect, action and tag calls are inherited from the base
 * control's binding.
 */
#include "Tessel/AppKit/Controls/Slider.h"

#include "Tessel/Core/ScriptManager.h"

namespace Tessel {

bool CSlider::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    // CGUIControl must already be bound when this runs, since luabind looks the base up here.
    // SetValue from a script stores the number without running the action, so a script may call it
    // inside its own action handler without recursion.
    module(L)[class_<CSlider, CGUIControl>("Slider")
                  .def("GetValue", &CSlider::GetValue)
                  .def("SetValue", &CSlider::SetValue)
                  .def("GetKnobSize", &CSlider::GetKnobSize)
                  .def("SetKnobSize", &CSlider::SetKnobSize)
                  .def("IsContinuous", &CSlider::IsContinuous)
                  .def("SetContinuous", &CSlider::SetContinuous)
                  .def("IsDragging", &CSlider::IsDragging)
                  .def("SetBackgroundTexture", &CSlider::SetBackgroundTexture)
                  .def("SetFillTexture", &CSlider::SetFillTexture)
                  .def("SetKnobTexture", &CSlider::SetKnobTexture)
                  .def("SetNumbersTexture", &CSlider::SetNumbersTexture)
                  // Owned by the slider: the script only points at it.
                  .def("GetNumbersAnimation", &CSlider::GetNumbersAnimation),
              // A plain pointer: the entity manager owns the result, not Lua.
              def("CreateSlider", &CreateSlider)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(Slider, &Tessel::CSlider::RegisterLuaClass);
