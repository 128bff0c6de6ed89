// A fresh Lua host per test, run in a temporary working folder, with the console
// lines and the HTML log's error rows collected where a test can read them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "log_rows.h"
#include "temp_dir.h"
#include "working_folder.h"

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty()) << "no scratch folder";
        cwd_ = std::make_unique<qfsupport::WorkingFolder>(dir_.folder());

        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir_ / "Log.html");
        ASSERT_TRUE(CHtmlLog::Instance().Open());
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console_.push_back(line); });
    }

    void TearDown() override {
        Tessel::CScriptManager::Reset();
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        CHtmlLog::Instance().Reset();
        cwd_.reset();
    }

    Tessel::CScriptManager& Host() { return Tessel::CScriptManager::Instance(); }
    lua_State* L() { return Tessel::CScriptManager::GetLuaState(); }

    void WriteFile(const std::string& name, const std::string& text) { dir_.Write(name, text); }

    // The texts of the Error rows of the HTML log, in order.
    std::vector<std::string> ErrorRows() const {
        return qfsupport::RowTexts(qfsupport::ReadLogRows(dir_ / "Log.html"), "Error");
    }

    // A global as text through Lua's tostring.
    std::string Global(const std::string& expr) {
        Host().DoString("__probe = tostring(" + expr + ")");
        lua_State* s = L();
        lua_getglobal(s, "__probe");
        std::string v = lua_tostring(s, -1) ? lua_tostring(s, -1) : "<none>";
        lua_pop(s, 1);
        return v;
    }

    qfsupport::TempDir dir_;
    std::unique_ptr<qfsupport::WorkingFolder> cwd_;
    std::vector<std::string> console_;
};
