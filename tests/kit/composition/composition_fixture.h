// Composition scenes: pictures in the scratch folder (white 16 x 16, red, green and blue
// 32 x 32, a strip of four 8 x 8 frames red, green, blue, yellow), a script run at a
// fixed dt of 0.25 s with "LiveEntities"() for the script, and the log's Warning rows.
#pragma once

#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

#include "engine/Core/CountBase.h"
#include "engine/Core/HtmlLog.h"
#include "picture.h"
#include "png_files.h"
#include "script_app.h"

namespace qfcomposition {
using qfscript::ScriptApp;
using qfscript::ScriptRun;
using qfscript::TempDir;
using qfscript::TestApp;

const uint32_t kBlack = 0xFF000000u;
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kRed = 0xFFFF0000u;
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kBlue = 0xFF0000FFu;
const uint32_t kYellow = 0xFFFFFF00u;

inline int LiveEntities() { return QuorFramework::CCountBase::GetLiveCount(); }

// How many Warning rows of the log start with the text.
inline int WarningRows(const std::string& html, const std::string& start) {
    const std::string row = CHtmlLog::LevelPrefix("blue", "Warning:") + start;
    int n = 0;
    for (size_t p = html.find(row); p != std::string::npos; p = html.find(row, p + 1)) ++n;
    return n;
}

class CompositionScene : public ::testing::Test {
protected:
    void SetUp() override {
        qfapp::WritePng(dir / "white.png", 16, 16, kWhite);
        qfapp::WritePng(dir / "red.png", 32, 32, kRed);
        qfapp::WritePng(dir / "green.png", 32, 32, kGreen);
        qfapp::WritePng(dir / "blue.png", 32, 32, kBlue);
        const uint32_t colours[] = {kRed, kGreen, kBlue, kYellow};
        ASSERT_TRUE(qfsupport::WritePngFile(dir / "strip.png", 32, 8, [&](int x, int) { return colours[x / 8]; }));
    }

    ScriptRun Run(const std::string& script, int frames, const std::vector<int>& shots = {}) {
        ScriptApp app;
        app.script = script;
        app.frames = frames;
        app.dt = "0.25";
        app.shots = shots;
        app.setup = [](TestApp&) {
            luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("LiveEntities", &LiveEntities)];
        };
        return qfscript::RunScript(dir, app);
    }

    TempDir dir;
};

}  // namespace qfcomposition
