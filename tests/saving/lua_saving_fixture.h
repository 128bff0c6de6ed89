// A script host per test in a scratch working folder, the HTML log in it, and the
// console lines collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tessel/Core/ScriptManager.h"
#include "saving_fixture.h"

namespace savingtest {

// Runs Lua chunks against the script host with the scratch folder as working folder, so relative
// paths in scripts land there. Run executes a chunk, Eval turns an expression into text through a
// global, and Console joins the lines the host printed, where script errors show up.
class LuaSavingTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.reset(new WorkingFolder(dir_.folder()));
        log_.reset(new LogFile(dir_ / "Log.html"));
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console_.push_back(line); });
    }
    void TearDown() override {
        // The host goes first, so whatever it still saves or prints while closing finds the
        // folder, the log and the sink in place.
        Tessel::CScriptManager::Reset();
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        log_.reset();
        cwd_.reset();
    }

    void Run(const std::string& chunk) { Tessel::CScriptManager::Instance().DoString(chunk); }
    // A Lua expression as text.
    std::string Eval(const std::string& expr) {
        Run("__probe = tostring(" + expr + ")");
        lua_State* L = Tessel::CScriptManager::GetLuaState();
        lua_getglobal(L, "__probe");
        std::string v = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return v;
    }
    std::string Console() const {
        std::string all;
        for (const std::string& l : console_) all += l + "\n";
        return all;
    }

    TempDir dir_;
    std::unique_ptr<WorkingFolder> cwd_;
    std::unique_ptr<LogFile> log_;
    std::vector<std::string> console_;
};

}  // namespace savingtest
