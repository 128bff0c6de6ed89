// Rows written while no log is open reach a file when the program ends: the save folder
// of the engine that knows one, else the game folder. A run that held nothing writes
// no log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "child_process.h"
#include "engine/Core/Engine.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "qf_files.h"
#include "temp_dir.h"

using QuorFramework::CEngine;

namespace {

using qfsupport::CountOf;
using qfsupport::ReadAll;
using qfsupport::TempDir;
using qfsupport::WriteAll;

struct HeldCase {
    const char* name;
    bool engine;            // an engine is made (and destroyed) after the row
    bool engineSaveFolder;  // ... and knows its save folder
    const char* logAt;      // where Log.html ends up, below the game folder
};

TEST(HeldRows, ReachTheSaveFolderElseTheGameFolder) {
    const HeldCase cases[] = {
        {"no engine ever", false, false, "Log.html"},
        {"an engine without a save folder", true, false, "Log.html"},
        {"an engine with a save folder", true, true, "save/Log.html"},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string save = dir / "save/";
        const qfsupport::ChildOutput out = qfsupport::RunInChild(dir.path(), {}, [&](std::ostream&) {
            CHtmlLog::Instance().Warning("held before the engine");
            if (c.engine) {
                CEngine engine;
                if (c.engineSaveFolder) {
                    qf::CreateFolders(save);
                    engine.m_saveFolder = save;
                }
            }
            return 0;  // exits normally: the log's exit hook runs
        });
        ASSERT_EQ(out.exitCode, 0) << out.err;
        const std::string html = qfsupport::ReadAll(dir / c.logAt);
        EXPECT_EQ(CountOf(html, "held before the engine"), 1u) << html;
        EXPECT_EQ(CountOf(html, "Computername:"), 1u);
        EXPECT_EQ(
            html.compare(html.size() - std::strlen(CHtmlLog::kClosingText), std::string::npos, CHtmlLog::kClosingText),
            0);
        if (std::string(c.logAt) != "Log.html") {
            EXPECT_FALSE(qf::FileExists(dir / "Log.html"));
        }
    }
}

TEST(HeldRows, NothingHeldWritesNoLog) {
    TempDir dir;
    const qfsupport::ChildOutput out = qfsupport::RunInChild(dir.path(), {}, [&](std::ostream&) {
        CHtmlLog::Instance();
        return 0;
    });
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_FALSE(qf::FileExists(dir / "Log.html"));
}

}  // namespace
