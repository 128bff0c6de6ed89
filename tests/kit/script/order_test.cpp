// Every Lua registration runs once, in the one fixed order, before the first line of
// the first script. This program references no scriptable class itself: whatever
// ran was pulled into the link by the registration anchors alone.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tessel/Core/ScriptManager.h"

namespace {
using Tessel::LuaRegistrationRank;
using Tessel::LuaRegistrationRegistry;
using Tessel::LuaRegistrationRow;

std::string FirstName(const LuaRegistrationRow& row) {
    std::istringstream in(row.luaNames);
    std::string name;
    in >> name;
    return name;
}

TEST(RegistrationOrderTest, AllRowsRunOnceInOrderBeforeTheFirstScriptLine) {
    ASSERT_FALSE(Tessel::CScriptManager::HasInstance());
    const std::vector<LuaRegistrationRow>& rows = Tessel::LuaRegistrationRows();
    ASSERT_EQ(rows.size(), 50u);

    // The first script line looks at the first Lua name of every row.
    std::string script = "seen = {}\n";
    for (const LuaRegistrationRow& row : rows)
        script += "seen[" + std::to_string(row.rank) + "] = (rawget(_G, '" + FirstName(row) + "') ~= nil)\n";
    Tessel::CScriptManager::Instance().DoString(script);
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    luabind::object seen = luabind::globals(L)["seen"];
    ASSERT_EQ(luabind::type(seen), LUA_TTABLE);

    LuaRegistrationRegistry& queue = LuaRegistrationRegistry::Instance();
    // Names that a built row adds: a missing row may share one ("ToolInfo" is both the
    // inventory's and the game module's).
    std::set<std::string> builtNames;
    for (const LuaRegistrationRow& row : rows) {
        if (!queue.WasQueued(static_cast<LuaRegistrationRank>(row.rank))) continue;
        std::istringstream names(row.luaNames);
        for (std::string name; names >> name;) builtNames.insert(name);
    }
    std::vector<int> expected;
    std::ostringstream table;
    int missing = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const LuaRegistrationRow& row = rows[i];
        EXPECT_EQ(row.rank, static_cast<int>(i) + 1) << row.id;
        const bool built = queue.WasQueued(static_cast<LuaRegistrationRank>(row.rank));
        const bool defined = luabind::object_cast<bool>(seen[row.rank]);
        table << (row.rank < 10 ? " " : "") << row.rank << " " << row.id << ": "
              << (built ? (defined ? "ran" : "ran, but its first name is not defined") : "missing") << "\n";
        if (built) {
            expected.push_back(row.rank);
            EXPECT_TRUE(defined) << "row " << row.rank << " (" << row.id << ") did not define " << FirstName(row);
        } else {
            ++missing;
            if (!builtNames.count(FirstName(row))) {
                EXPECT_FALSE(defined) << FirstName(row) << " is defined, but row " << row.rank << " was never queued";
            }
        }
    }
    std::cout << "Lua registration rows (" << (50 - missing) << " built, " << missing << " missing):\n" << table.str();
    ::testing::Test::RecordProperty("rows_missing", missing);
    EXPECT_EQ(missing, 0) << "every row must be built:\n" << table.str();

    // Ranked rows first, in rank order, each once; anything unranked after them.
    std::vector<int> ran;
    for (int r : queue.RunOrder())
        if (r != static_cast<int>(LuaRegistrationRank::Unranked)) ran.push_back(r);
    EXPECT_EQ(ran, expected);
    const std::vector<int>& order = queue.RunOrder();
    for (size_t i = ran.size(); i < order.size(); ++i)
        EXPECT_EQ(order[i], static_cast<int>(LuaRegistrationRank::Unranked));
    // The rows this kit builds are among them.
    EXPECT_TRUE(queue.WasQueued(LuaRegistrationRank::Timer));
    EXPECT_TRUE(queue.WasQueued(LuaRegistrationRank::Animation));

    // Later entries find the queue empty: nothing runs twice.
    const size_t count = queue.RunOrder().size();
    Tessel::CScriptManager::Instance().DoString("x = 1");
    (void)Tessel::CScriptManager::Instance().CallFunction<std::string>("tostring", 1);
    EXPECT_EQ(queue.RunOrder().size(), count);

    // A fresh state (after a reset closed the old one) gets every registration
    // again, in the same order.
    const std::vector<int> first = queue.RunOrder();
    Tessel::CScriptManager::Reset();
    Tessel::CScriptManager::Instance().DoString("x = 2");
    EXPECT_EQ(queue.RunOrder(), first);
    Tessel::CScriptManager::Reset();
}
}  // namespace
