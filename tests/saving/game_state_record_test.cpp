// A record a script gets from a game state is the state's own: a change through it
// lands in the state and in the saved file, and a record kept after the state dropped
// it, or after the state is gone, stays valid on its own.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include <memory>

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Saving/GameState.h"
#include "Tessel/Saving/Player.h"
#include "lua_saving_fixture.h"

using namespace savingtest;
using Tessel::CGameState;

namespace {

using GameStateRecordTest = LuaSavingTest;

// Runs Lua scripts that take records from a game state, change them and drop or replace the state,
// then checks the results from C++. Values come back through Lua globals read with Eval, through
// the saved file's text, or straight from the player object. The scripts never call Save, yet the
// file is expected once the state has been dropped and collected. A record is shared with its
// state until the state removes it, while copying a state gives the copy separate records.
TEST_F(GameStateRecordTest, ChangesThroughTheRecordLandInTheStateAndItsFile) {
    Run(R"(
        local gs = CGameState("state.xml")
        gs:AddState("visited", "hall")
        gs:GetState("visited"):AddValue("garden")
        local rec = gs:GetState("visited")
        rec:AddValue("attic")
        gs:SetState("door", "open", "Room")
        gs:GetState("door", "Room"):AddValue("locked")
        sizes = gs:GetState("visited"):GetSize() .. " " .. gs:GetState("door", "Room"):GetSize()
        third = gs:GetState("visited"):Get(2)
        -- No such state: an empty record of its own; the state gets nothing.
        gs:GetState("nothing"):AddValue("x")
        missing = tostring(gs:HasState("nothing"))
        gs = nil
        collectgarbage()
        collectgarbage()
    )");
    EXPECT_EQ(Console(), "");
    // visited holds hall, garden and attic; door, under the Room tag, holds open and locked.
    EXPECT_EQ(Eval("sizes"), "3 2");
    // Get counts from 0, so index 2 is the third value.
    EXPECT_EQ(Eval("third"), "attic");
    EXPECT_EQ(Eval("missing"), "false");
    // A record with several values is written as one State element per value, in the order they
    // were added, with the name repeated.
    EXPECT_EQ(ReadAll(dir_ / "state.xml"),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"visited\" Value=\"hall\"/>\n"
              "                <State Name=\"visited\" Value=\"garden\"/>\n"
              "                <State Name=\"visited\" Value=\"attic\"/>\n"
              "            </Tag>\n"
              "            <Tag Name=\"Room\">\n"
              "                <State Name=\"door\" Value=\"open\"/>\n"
              "                <State Name=\"door\" Value=\"locked\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "    </Data>\n"
              "</GameState>");
}

// Takes four records and parts each from its state in a different way: removing the state entry,
// removing its last value, clearing everything, and collecting the state itself. The globals keep
// the records alive, and each must still be readable, and writable where the script adds to it.
TEST_F(GameStateRecordTest, KeptRecordOutlivesItsStateAndItsRemoval) {
    Run(R"(
        local gs = CGameState("kept.xml")
        gs:AddState("a", "1")
        gs:AddState("b", "2")
        removed = gs:GetState("a")
        gs:RemoveState("a")
        removed:AddValue("after")           -- no longer the state's: the file keeps no "a"
        emptied = gs:GetState("b")
        gs:RemoveStateValue("b", "2")
        gs:AddState("c", "3")
        cleared = gs:GetState("c")
        gs:Clear()
        gs:AddState("d", "4")
        kept = gs:GetState("d")
        gs = nil
        collectgarbage()
        collectgarbage()
        kept:AddValue("5")
        info = removed:GetSize() .. removed:Get(1) .. " " .. emptied:GetSize() .. " " .. cleared:Get(0) ..
               " " .. kept:GetSize() .. kept:Get(1)
    )");
    EXPECT_EQ(Console(), "");
    // Piece by piece: removed has 2 values with "after" second, emptied has 0, cleared still has
    // "3", and kept has 2 values with "5" second.
    EXPECT_EQ(Eval("info"), "2after 0 3 25");
    // Only d is left, with the value it had while the state lived: the 5 was added to the record
    // after the collection, so it isn't in the file.
    EXPECT_EQ(ReadAll(dir_ / "kept.xml"),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"d\" Value=\"4\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "    </Data>\n"
              "</GameState>");
}

// The game's idiom on the current player's state, and copies that keep records of
// their own.
TEST_F(GameStateRecordTest, PlayerStateAndCopiesKeepTheirOwnRecords) {
    Tessel::SPlayer* player = new Tessel::SPlayer("Ann", "Ann_state.xml");
    player->gameState.AddState("found", "key");
    // Scripts get the pointer itself as P, so the assignment in the script changes this very
    // object; the test keeps ownership.
    Tessel::CScriptManager::Instance().SetGlobal("P", player);
    Run(R"(
        local other = CGameState("other.xml")
        other:AddState("found", "lamp")
        local held = other:GetState("found")
        P.gameState = other                 -- takes a copy of the tags
        held:AddValue("rope")               -- other's record, not the player's
        other = nil
        collectgarbage()
    )");
    EXPECT_EQ(Console(), "");
    // The assignment replaced "key" with the copied "lamp", and "rope", added later through the
    // other state's record, doesn't show up here.
    EXPECT_EQ(player->gameState.GetState("found").GetValues(), (std::vector<std::string>{"lamp"}));

    CGameState a("a.xml");
    a.AddState("s", "1");
    CGameState copy(a);
    // Added after the copy was made, so the copy stays at one value while the original goes to
    // two.
    a.GetStateRecord("s")->AddValue("2");
    EXPECT_EQ(copy.GetState("s").GetSize(), 1);
    EXPECT_EQ(a.GetState("s").GetSize(), 2);

    // Reset comes before the delete, so that the script side lets go of P while the player still
    // exists.
    Tessel::CScriptManager::Reset();
    delete player;
}

// Reading P.gameState gives the player's own state and not a copy: the change made directly and
// the one made through the local gs both land in the player, after the "key" added from C++.
TEST_F(GameStateRecordTest, PlayerStateTakesChangesThroughItsRecords) {
    Tessel::SPlayer* player = new Tessel::SPlayer("Ann", "Ann_state.xml");
    player->gameState.AddState("found", "key");
    Tessel::CScriptManager::Instance().SetGlobal("P", player);
    Run(R"(
        P.gameState:GetState("found"):AddValue("map")
        local gs = P.gameState
        gs:GetState("found"):AddValue("lamp")
    )");
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(player->gameState.GetState("found").GetValues(), (std::vector<std::string>{"key", "map", "lamp"}));
    Tessel::CScriptManager::Reset();
    delete player;
}

}  // namespace
