// A control class for the tests, with a factory (owned by the entity manager) and a
// script constructor (owned by Lua). It reports every mouse call with the flags it sees
// inside the call, and can hand each call to a Lua table's "Event" method.
#pragma once

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"
#include "script_app.h"

namespace controltest {

inline int& Frame() {
    static int frame = 1;
    return frame;
}

class TestControl : public Tessel::CGUIControl {
public:
    // The hook may delete the control (a script-made one the collector takes): nothing
    // touches it after the hook.
    void OnMouseOver(bool over) override {
        Tessel::CGUIControl::OnMouseOver(over);
        Report("over", over, m_hovered);
    }
    void OnMouseLeftButton(bool pressed) override {
        Report("left", pressed, m_leftPressed);
        Tessel::CGUIControl::OnMouseLeftButton(pressed);
    }
    void OnMouseRightButton(bool pressed) override {
        Report("right", pressed, m_rightPressed);
        Tessel::CGUIControl::OnMouseRightButton(pressed);
    }

    void SetTrace(bool trace) { m_trace = trace; }
    void SetHook(const luabind::object& hook) { m_hook = hook; }

private:
    void Report(const char* what, bool value, bool flag) {
        if (m_trace)
            qfscript::Emit(std::to_string(Frame()) + " " + m_name + " " + what + " " + (value ? "true" : "false") +
                           " hovered=" + (m_hovered ? "1" : "0") + " flag=" + (flag ? "1" : "0"));
        if (m_hook.is_valid() && luabind::type(m_hook) == LUA_TTABLE) {
            const luabind::object hook = m_hook;  // copies: the call may delete this control
            const std::string name = m_name;
            Tessel::CScriptManager::Instance().CallMethod(hook, "Event", name, std::string(what), value);
        }
    }

    bool m_trace = false;
    luabind::object m_hook;
};

inline TestControl* CreateTestControl(const std::string& name) {
    TestControl* c = new TestControl();
    c->SetName(name);
    qfscript::Manager()->AddEntity(c);
    return c;
}

// The class, its factory and the frame counter that the reports carry.
inline void Register(qfscript::TestApp& app) {
    using namespace luabind;
    Frame() = 1;
    module(Tessel::CScriptManager::GetLuaState())[class_<TestControl, Tessel::CGUIControl>("TestControl")
                                                      .def(constructor<>())
                                                      .def("SetTrace", &TestControl::SetTrace)
                                                      .def("SetHook", &TestControl::SetHook)
                                                      .def("IsLeftPressed", &TestControl::IsLeftPressed)
                                                      .def("IsHovered", &TestControl::IsHovered),
                                                  def("CreateTestControl", &CreateTestControl)];
    (void)app;
}

inline void NextFrame(qfscript::TestApp&, int frame) { Frame() = frame + 1; }

}  // namespace controltest
