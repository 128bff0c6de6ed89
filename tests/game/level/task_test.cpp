// Tasks as the level screen, the panel and the scripts use them: the key check on the
// console of the running application, the way object names move from remaining to in flight to gone, and the
// "CTask" script class.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Tessel/Core/Console.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "engine/Core/HtmlLog.h"
#include "src/Screens/Level/Task.h"
#include "temp_dir.h"

namespace {

// The key check as the player sees it: lines on the console of the running application,
// which each report shows.
TEST(TaskKeys, EachConstructorReportsItsKeysOnTheConsoleSingularFirst) {
    qfapp::TempDir dir;
    qfapp::PrepareGameFolder(dir);
    // Each make builds a CTask that is used for nothing else, so whatever appears on the console
    // comes from the constructor. The script case goes through the same check by way of the Lua
    // binding.
    struct Case {
        std::string label;
        std::function<void()> make;
        std::string want;  // the new console lines, each in brackets, and whether it is shown
    };
    const std::string nokey = "[ERROR: std::string \"nokey\" was not found in localization]";
    const std::string blank = "[WARNING: std::string \"blank\" has empty localization]";
    // An empty key gives no report, whether singular or plural, while a key whose text is empty
    // gives a warning. Reports follow argument order, not severity, and the same key passed twice
    // is reported twice.
    const std::vector<Case> cases = {
        {"found", [] { CTask task("coin"); }, " hidden"},
        {"empty key", [] { CTask task(""); }, " hidden"},
        {"missing", [] { CTask task("nokey"); }, " " + nokey + " shown"},
        {"empty text", [] { CTask task("blank"); }, " " + blank + " shown"},
        {"both found", [] { CTask task("coin", "coins"); }, " hidden"},
        {"no plural", [] { CTask task("coin", ""); }, " hidden"},
        {"missing, empty", [] { CTask task("nokey", "blank"); }, " " + nokey + " " + blank + " shown"},
        {"empty, missing, active", [] { CTask task("blank", "nokey", true); }, " " + blank + " " + nokey + " shown"},
        {"twice the same", [] { CTask task("nokey", "nokey", false); }, " " + nokey + " " + nokey + " shown"},
        {"from a script", [] { Tessel::CScriptManager::Instance().DoString("t = CTask('coin', 'nokey', true)"); },
         " " + nokey + " shown"},
    };
    // The lambda's output comes back as run.results and its return value as run.exitCode, so a
    // failed Init ends the test at the ASSERT below instead of comparing incomplete results.
    qfapp::ChildRun run = qfapp::InChild(dir, qfapp::HeadlessEnv(), [&](std::ostream& out) {
        qfapp::TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        CLocalization& table = CLocalization::Instance();
        // "nokey" is deliberately given no entry here: the table must tell a key that is absent
        // from one that is present with empty text, as "blank" is.
        table.SetString("coin", "Coin");
        table.SetString("coins", "Coins");
        table.SetString("blank", "");
        Tessel::CScriptManager::Instance().DoString("function RegisterConsoleCommands() end");
        Tessel::CConsole* console = Tessel::CConsole::Instance();
        // Lines already on the console before the first case are counted here so that they are not
        // taken for a report.
        size_t seen = console->GetOutput().size();
        for (const Case& c : cases) {
            // Hiding and stopping the console before every case means that "shown" can only be the
            // work of this case's constructor, not a leftover from the one before.
            console->SetVisible(false);
            console->Stop();
            c.make();
            out << c.label << ":";
            const std::list<std::string>& output = console->GetOutput();  // newest first
            std::vector<std::string> fresh(output.begin(), output.end());
            // New lines are at the front, so cutting the copy to the growth keeps just them: with
            // 5 lines seen and 7 now, the first 2 stay. The loop then walks them backwards to
            // print in order of reporting. The output must not shrink between cases, because the
            // subtraction is unsigned.
            fresh.resize(output.size() - seen);
            for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) out << " [" << *it << "]";
            out << (console->IsVisible() && !console->IsPaused() ? " shown" : " hidden") << "\n";
            seen = output.size();
        }
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string want;
    for (const Case& c : cases) want += c.label + ":" + c.want + "\n";
    EXPECT_EQ(run.results, want);
}

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir / "Log.html");
        CHtmlLog::Instance().Open();
        CLocalization::Instance().SetString("coin", "Coin");
        CLocalization::Instance().SetString("coins", "Coins");
    }
    // Runs before the member dir is destroyed, so the log is reset while its folder still exists.
    // The localization strings are not removed and stay in the singleton.
    void TearDown() override { CHtmlLog::Instance().Reset(); }

    qfsupport::TempDir dir{"qf-task-"};
};

TEST_F(TaskTest, TheTaskIsBuiltWhateverTheCheckSays) {
    // The fixture sets no text for either key, yet the getters return the keys as passed: a task
    // holds keys, not localized text.
    CTask task("nokey", "blank", true);
    EXPECT_EQ(task.GetTextSingular(), "nokey");
    EXPECT_EQ(task.GetTextPlural(), "blank");
    EXPECT_TRUE(task.IsActiveObjectTask());
    EXPECT_EQ(task.GetNumberOfObjects(), 0u);
    EXPECT_FALSE(CTask("coin").IsActiveObjectTask());
    EXPECT_FALSE(CTask("coin", "coins").IsActiveObjectTask());
    EXPECT_EQ(CTask("coin").GetTextPlural(), "");
}

TEST_F(TaskTest, FoundObjectsCountForThePanelUntilTheirFlightEnds) {
    CTask task("coin", "coins");
    task.AddObject("coin1");
    task.AddObject("coin2");
    task.AddObject("coin1");  // once only
    task.AddObject("coin3");
    EXPECT_EQ(task.GetNumberOfObjects(), 3u);

    // Being found moves a name from remaining to in flight, so the counts go from 3 and 0 to 2 and
    // 1. HasObject looks at the remaining names only.
    task.OnObjectFound("coin2");
    EXPECT_EQ(task.GetNumberOfObjects(), 2u);
    EXPECT_FALSE(task.HasObject("coin2"));
    EXPECT_TRUE(task.HasObject("coin1"));
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);

    // The level screen stores copies: each copy moves on its own.
    CTask copy = task;
    copy.OnObjectAddToPanel("coin2");
    EXPECT_EQ(copy.GetNumberOfObjectsInFlight(), 0u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);

    task.OnObjectAddToPanel("coin2");
    task.OnObjectAddToPanel("coin2");  // already gone: nothing changes
    // The sum is 2 remaining (coin1, coin3) plus 0 in flight.
    EXPECT_EQ(task.GetNumberOfObjects() + task.GetNumberOfObjectsInFlight(), 2u);

    // A name that is not remaining still goes into flight.
    task.OnObjectFound("stranger");
    EXPECT_EQ(task.GetNumberOfObjects(), 2u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);
    EXPECT_FALSE(task.HasObject("stranger"));

    // In flight are now stranger, coin1 and coin3; landing each of them brings both counts to
    // zero.
    task.OnObjectFound("coin1");
    task.OnObjectFound("coin3");
    task.OnObjectAddToPanel("stranger");
    task.OnObjectAddToPanel("coin1");
    task.OnObjectAddToPanel("coin3");
    EXPECT_EQ(task.GetNumberOfObjects(), 0u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 0u);
}

TEST_F(TaskTest, ScriptsBuildTasksAndHandThemOverByValue) {
    Tessel::CScriptManager& lua = Tessel::CScriptManager::Instance();
    lua.DoString(R"LUA(
        one = CTask("coin")
        two = CTask("coin", "coins")
        three = CTask("nokey", "blank", true)
        two:AddObject("a")
        two:AddObject("b")
        two:AddObject("a")
        two:OnObjectFound("b")
        report = string.format("%s|%s|%s|%s %d %s %s %s %s", one:GetTextSingular(), one:GetTextPlural(),
            tostring(one:IsActiveObjectTask()), two:GetTextPlural(), two:GetNumberOfObjects(),
            tostring(two:HasObject("a")), tostring(two:HasObject("b")), tostring(three:IsActiveObjectTask()),
            three:GetTextSingular())
    )LUA");
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // The empty field between the first two bars is the plural of a task built with one key. The
    // count is 1 because the second "a" was ignored and "b" has left the remaining names.
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(L)["report"]),
              "coin||false|coins 1 true false true nokey");

    // What the level screen receives: a copy with the script's objects, the found one in
    // flight.
    CTask task = luabind::object_cast<CTask>(luabind::globals(L)["two"]);
    EXPECT_EQ(task.GetTextSingular(), "coin");
    EXPECT_TRUE(task.HasObject("a"));
    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);
    // The copy now has 2 remaining objects, while the script's own task must still report 1.
    task.AddObject("c");
    lua.DoString("after = two:GetNumberOfObjects()");
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["after"]), 1);
}

}  // namespace
