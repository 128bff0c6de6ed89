// After the host's shut-down a late caller gets no second Lua state: nothing runs, no
// registration runs again, one Warning row says so. Test fixtures reset the host to
// get a fresh one.
#include <gtest/gtest.h>

#include <string>

#include "Tessel/Core/LuaRegistration.h"
#include "app_child.h"
#include "qf_files.h"
#include "script_fixture.h"

namespace {

using Tessel::CScriptManager;

const char kRefusal[] = "the script host is shut down";

using qfsupport::CountOf;

class HostShutdown : public ScriptTest {
protected:
    std::string Log() const { return qfsupport::ReadAll(dir_ / "Log.html"); }
};

TEST_F(HostShutdown, LateCallsRunNothingAndRegisterNothing) {
    Host().DoString("function Five() return 5 end");
    ASSERT_EQ(Host().CallFunction<int>("Five"), 5);
    const size_t registrations = Tessel::LuaRegistrationRegistry::Instance().RunOrder().size();

    CScriptManager::Shutdown();
    EXPECT_FALSE(CScriptManager::HasInstance());
    for (int i = 0; i < 3; ++i) {
        CScriptManager& late = CScriptManager::Instance();
        late.DoString("io.open('late.txt', 'w'):close()");
        late.DoFile("missing.lua");
        EXPECT_EQ(late.CallFunction<int>("Five"), 0);
        EXPECT_EQ(late.CallFunction<std::string>("tostring", 1), "");
        late.CallFunction("Five");
        int x = 1;
        late.SetGlobal("x", &x);
        EXPECT_EQ(CScriptManager::GetLuaState(), nullptr);
    }
    EXPECT_FALSE(CScriptManager::HasInstance());
    EXPECT_FALSE(qf::FileExists(dir_ / "late.txt"));
    EXPECT_EQ(Tessel::LuaRegistrationRegistry::Instance().RunOrder().size(), registrations);
    EXPECT_TRUE(console_.empty());
    EXPECT_EQ(CountOf(Log(), kRefusal), 1u) << Log();

    // A test's reset allows a fresh state, with every registration again.
    CScriptManager::Reset();
    Host().DoString("io.open('fresh.txt', 'w'):close()");
    EXPECT_TRUE(qf::FileExists(dir_ / "fresh.txt"));
    EXPECT_EQ(Host().CallFunction<int>("Five"), 0);  // the old state's function is gone
    EXPECT_EQ(Tessel::LuaRegistrationRegistry::Instance().RunOrder().size(), registrations);
    EXPECT_EQ(CountOf(Log(), kRefusal), 1u);
}

// The application's own shut-down is final.
TEST(HostShutdownApp, ScriptsAfterTheApplicationWentRunNothing) {
    qfapp::TempDir dir;
    qfapp::PrepareGameFolder(dir);
    qfapp::ChildRun run = qfapp::InChild(dir, qfapp::HeadlessEnv(), [&](std::ostream& out) {
        {
            qfapp::TestApp app(dir / "save/");
            if (!app.Init()) return 2;
            CScriptManager::Instance().DoString("io.open('during.txt', 'w'):close()");
        }
        out << "state=" << (CScriptManager::GetLuaState() != nullptr);
        CScriptManager::Instance().DoString("io.open('after.txt', 'w'):close()");
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "state=0");
    EXPECT_TRUE(qf::FileExists(dir / "during.txt"));
    EXPECT_FALSE(qf::FileExists(dir / "after.txt"));
    EXPECT_EQ(CountOf(run.html, kRefusal), 1u) << run.html;
}

}  // namespace
