// A button listener for the tests: the Lua class "TestListener" (owned by the script that
// makes it) reports every call as "<frame> <tag> <call> <button name>".
#pragma once

#include <string>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Entities/Listeners.h"
#include "script_app.h"
#include "test_control_fixture.h"

namespace buttontest {

class TestListener : public QuorFramework::CButtonListener {
public:
    explicit TestListener(const std::string& tag) : m_tag(tag) {}
    void OnButtonPress(const std::string& name) override { Report("press", name); }
    void OnButtonDepress(const std::string& name) override { Report("depress", name); }
    void OnButtonMouseEnter(const std::string& name) override { Report("enter", name); }
    void OnButtonMouseLeave(const std::string& name) override { Report("leave", name); }

private:
    void Report(const char* what, const std::string& name) {
        qfscript::Emit(std::to_string(controltest::Frame()) + " " + m_tag + " " + what + " " + name);
    }
    std::string m_tag;
};

inline void Register(qfscript::TestApp&) {
    using namespace luabind;
    controltest::Frame() = 1;
    module(Tessel::CScriptManager::GetLuaState())[class_<TestListener, QuorFramework::CButtonListener>("TestListener")
                                                      .def(constructor<const std::string&>())];
}

}  // namespace buttontest
