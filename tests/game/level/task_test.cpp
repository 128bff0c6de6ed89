// Tasks as the level screen, the panel and the scripts use them: the key check on the
// console, the way object names move from remaining to in flight to gone, and the
// "CTask" script class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/HtmlLog.h"
#include "src/Screens/Level/Task.h"
#include "temp_dir.h"

namespace {

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir / "Log.html");
        CHtmlLog::Instance().Open();
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console.push_back(line); });
        CLocalization& table = CLocalization::Instance();
        table.SetString("coin", "Coin");
        table.SetString("coins", "Coins");
        table.SetString("blank", "");
    }
    void TearDown() override {
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        CHtmlLog::Instance().Reset();
    }

    static std::string Missing(const std::string& key) {
        return "ERROR: std::string \"" + key + "\" was not found in localization";
    }
    static std::string Empty(const std::string& key) {
        return "WARNING: std::string \"" + key + "\" has empty localization";
    }

    qfsupport::TempDir dir{"qf-task-"};
    std::vector<std::string> console;
};

TEST_F(TaskTest, EachConstructorChecksItsKeysSingularFirst) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> lines;
    } cases[] = {
        {{"coin"}, {}},
        {{""}, {}},  // an empty key is skipped
        {{"nokey"}, {Missing("nokey")}},
        {{"blank"}, {Empty("blank")}},
        {{"coin", "coins"}, {}},
        {{"coin", ""}, {}},
        {{"nokey", "blank"}, {Missing("nokey"), Empty("blank")}},
        {{"blank", "nokey"}, {Empty("blank"), Missing("nokey")}},
        {{"nokey", "nokey", "true"}, {Missing("nokey"), Missing("nokey")}},
        {{"", "other", "false"}, {Missing("other")}},
    };
    for (const Case& c : cases) {
        console.clear();
        const std::vector<std::string>& k = c.keys;
        if (k.size() == 1) CTask task(k[0]);
        else if (k.size() == 2) CTask task(k[0], k[1]);
        else CTask task(k[0], k[1], k[2] == "true");
        EXPECT_EQ(console, c.lines) << k[0];
    }
}

TEST_F(TaskTest, TheTaskIsBuiltWhateverTheCheckSays) {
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
    EXPECT_EQ(task.GetNumberOfObjects() + task.GetNumberOfObjectsInFlight(), 2u);

    // A name that is not remaining still goes into flight.
    task.OnObjectFound("stranger");
    EXPECT_EQ(task.GetNumberOfObjects(), 2u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);
    EXPECT_FALSE(task.HasObject("stranger"));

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
    EXPECT_EQ(luabind::object_cast<std::string>(luabind::globals(L)["report"]),
              "coin||false|coins 1 true false true nokey");
    EXPECT_EQ(console, (std::vector<std::string>{Missing("nokey"), Empty("blank")}));

    // What the level screen receives: a copy with the script's objects, the found one in
    // flight.
    CTask task = luabind::object_cast<CTask>(luabind::globals(L)["two"]);
    EXPECT_EQ(task.GetTextSingular(), "coin");
    EXPECT_TRUE(task.HasObject("a"));
    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_EQ(task.GetNumberOfObjectsInFlight(), 1u);
    task.AddObject("c");
    lua.DoString("after = two:GetNumberOfObjects()");
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["after"]), 1);
}

}  // namespace
