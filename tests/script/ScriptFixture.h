// A fresh Lua host per test, run in a temporary working folder, with the console
// lines and the HTML log's error rows collected where a test can read them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "temp_dir.h"

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qf_script_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);

        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir_ + "/Log.html");
        ASSERT_TRUE(CHtmlLog::Instance().Open());
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console_.push_back(line); });
    }

    void TearDown() override {
        Tessel::CScriptManager::Reset();
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        CHtmlLog::Instance().Reset();
        if (!oldCwd_.empty()) (void)chdir(oldCwd_.c_str());
        qfsupport::RemoveTree(dir_);
    }

    Tessel::CScriptManager& Host() { return Tessel::CScriptManager::Instance(); }
    lua_State* L() { return Tessel::CScriptManager::GetLuaState(); }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream out(dir_ + "/" + name, std::ios::binary);
        out << text;
    }

    // The texts of the Error rows of the HTML log, in order.
    std::vector<std::string> ErrorRows() const {
        const std::string page = qfsupport::ReadAll(dir_ + "/Log.html");
        const std::string prefix = CHtmlLog::LevelPrefix("red", "Error:");
        const std::string end = "\t</FONT></TD>\n</TR>\n";
        std::vector<std::string> rows;
        size_t at = 0;
        while ((at = page.find(prefix, at)) != std::string::npos) {
            at += prefix.size();
            const size_t stop = page.find(end, at);
            rows.push_back(page.substr(at, stop - at));
            at = stop;
        }
        return rows;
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

    std::string dir_;
    std::string oldCwd_;
    std::vector<std::string> console_;
};
