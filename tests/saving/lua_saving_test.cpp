// The saving classes from scripts: documents built, saved and read by Lua, game
// states with and without tags, and the player record's properties.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Saving/Player.h"
#include "lua_saving_fixture.h"

using namespace savingtest;

// Drives the saving classes from Lua. Each test runs a chunk that keeps its working objects in
// locals and leaves its results in globals, which C++ then reads as text through Eval and
// compares, along with the files the script wrote. Where no error is expected, an empty console is
// checked first, since a failing chunk stops midway and leaves later globals unset. Objects whose
// destructors save are released by clearing their variables and collecting garbage.
TEST_F(LuaSavingTest, ScriptBuildsAndSavesADocument) {
    // In the raw literal the backslashes reach Lua untouched, and Lua resolves them: the name
    // becomes "Ann", an ampersand and a quoted "Bob", and the path has single backslashes.
    Run(R"(
        local doc = XMLDocument("Players")
        local root = doc:GetRootElement()
        local profiles = XMLElement("Profiles")
        profiles:AddAttribute("CurrentPlayer", "Ann & \"Bob\"")
        local player = XMLElement("Player")
        player:AddAttribute("Name", "Ann")
        profiles:AddElement(player)
        root:AddElement(profiles)
        local sum = XMLElement("Checksum")
        sum:AddAttribute("Value", "-12")
        root:AddElement(sum)
        saved = doc:Save("data\\new\\users.xml")
        plain = root:GetString("")
        indented = profiles:GetString("  ")
    )");
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Eval("saved"), "true");
    const std::string expected =
        "<Players>\n"
        "    <Profiles CurrentPlayer=\"Ann &amp; &quot;Bob&quot;\">\n"
        "        <Player Name=\"Ann\"/>\n"
        "    </Profiles>\n"
        "    <Checksum Value=\"-12\"/>\n"
        "</Players>";
    // The path given with backslashes ends up in nested folders, which the save creates.
    EXPECT_EQ(ReadAll(dir_ / "data/new/users.xml"), expected);
    EXPECT_EQ(Eval("plain"), expected);
    // The argument of GetString is put before every line, and each level below adds four more
    // spaces: two for Profiles, six for Player.
    EXPECT_EQ(Eval("indented"),
              "  <Profiles CurrentPlayer=\"Ann &amp; &quot;Bob&quot;\">\n"
              "      <Player Name=\"Ann\"/>\n"
              "  </Profiles>");
}

TEST_F(LuaSavingTest, ScriptReadsADocument) {
    // The script asks for "IN.xml" while the file is "in.xml", so the load has to find it
    // regardless of case.
    WriteAll(dir_ / "in.xml", "<R a=\"1\" b=\"x&amp;y\"><C n=\"0\"/><C n=\"1\"/><D/></R>");
    Run(R"(
        local doc = XMLDocument("Fresh")
        missing = doc:Load("none.xml")
        missingId = doc:GetErrorId()
        keptName = doc:GetRootElement():GetName()
        loaded = doc:Load("IN.xml")
        local root = doc:GetRootElement()
        local kids = root:GetElements()
        count = kids:size()
        second = kids:get(1):GetAttribute("n").value
        noAttr = root:GetAttribute("zzz") == nil
        hasB = root:HasAttribute("b")
        kids:erase(0)
        afterErase = kids:size() .. " " .. kids:get(0):GetAttribute("n").value .. " " .. #root:GetElements():get(0):GetName()
        local attrs = root:GetAttributes()
        attrText = attrs:get(1):GetString()
        local a = root:GetAttribute("a")
        a.value = "changed"
        a.name = "b"   -- now clashes with "b": only the first is written
        rootText = root:GetString("")
        built = XMLAttribute("k", "<v>"):GetString()
        local list = vector_XMLElement()
        list:push_back(XMLElement("E"))
        listInfo = tostring(list:empty()) .. " " .. list:size()
    )");
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Eval("missing"), "false");
    EXPECT_EQ(Eval("missingId"), "2");
    // A failed load leaves the document as it was, so the root is still the one made by the
    // constructor.
    EXPECT_EQ(Eval("keptName"), "Fresh");
    EXPECT_EQ(Eval("loaded"), "true");
    EXPECT_EQ(Eval("count"), "3");
    // Indexes start at 0, unlike Lua's own tables: get(1) is the second C, whose n is 1.
    EXPECT_EQ(Eval("second"), "1");
    EXPECT_EQ(Eval("noAttr"), "true");
    EXPECT_EQ(Eval("hasB"), "true");
    // The length operator applies to the name fetched at the end of the call chain, so the last 1
    // is the length of "C". Before it come the two entries left in the list and the n of its new
    // first entry.
    EXPECT_EQ(Eval("afterErase"), "2 1 1");  // the copy lost an entry, the tree did not
    EXPECT_EQ(Eval("attrText"), "b=\"x&amp;y\"");
    // GetAttribute hands out the element's own attribute, so edits made through it show up in the
    // output. The former "a" now comes first as b="changed", and the old b is left out. Both C
    // elements are still written in spite of the erase.
    EXPECT_EQ(Eval("rootText"), "<R b=\"changed\">\n    <C n=\"0\"/>\n    <C n=\"1\"/>\n    <D/>\n</R>");
    EXPECT_EQ(Eval("built"), "k=\"&lt;v&gt;\"");
    EXPECT_EQ(Eval("listInfo"), "false 1");
}

TEST_F(LuaSavingTest, BadIndexesAndCyclesAreScriptErrors) {
    // Each pcall catches its error, so the chunk runs on and can collect all the outcomes.
    Run(R"(
        local e = XMLElement("E")
        e:AddElement(XMLElement("C"))
        local ok1, err1 = pcall(function() return e:GetElements():get(5) end)
        local ok2 = pcall(function() e:GetElements():erase(-1) end)
        local ok3, err3 = pcall(function() e:AddElement(e) end)
        local child = e:GetElements():get(0)
        local ok4 = pcall(function() child:AddElement(e) end)
        results = tostring(ok1) .. tostring(ok2) .. tostring(ok3) .. tostring(ok4)
        messages = tostring(err1) .. " | " .. tostring(err3)
        text = e:GetString("")
    )");
    // In order: an index past the end, a negative index, an element added to itself, and an
    // element added to its own child, which would close a loop one level down.
    EXPECT_EQ(Eval("results"), "falsefalsefalsefalse");
    // The list has a single entry, so the range named in the message is 0 to 0.
    EXPECT_NE(Eval("messages").find("index 5 outside 0..0"), std::string::npos) << Eval("messages");
    EXPECT_NE(Eval("messages").find("cannot contain itself"), std::string::npos) << Eval("messages");
    // None of the refused calls left a trace in the tree.
    EXPECT_EQ(Eval("text"), "<E>\n    <C/>\n</E>");
}

TEST_F(LuaSavingTest, ElementsOutliveTheirDocument) {
    // The handles to the child and the document are dropped before the text is made, leaving the
    // root as the only one. Lua frees an object with a finalizer in a later cycle than the one
    // that finalizes it, hence two collections.
    Run(R"(
        local doc = XMLDocument("Root")
        local child = XMLElement("Child")
        doc:GetRootElement():AddElement(child)
        child = nil
        kept = doc:GetRootElement()
        doc = nil
        collectgarbage()
        collectgarbage()
        text = kept:GetString("")
    )");
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Eval("text"), "<Root>\n    <Child/>\n</Root>");
}

TEST_F(LuaSavingTest, GameStateWithAndWithoutTags) {
    Run(R"(
        local gs = CGameState("saves/script_state.xml")
        gs:AddState("door", "open")
        gs:AddState("door", "locked")
        gs:AddState("lamp", "on", "Room")
        gs:SetState("key", "found", DEFAULT_TAG_NAME)
        has = tostring(gs:HasState("door")) .. tostring(gs:HasState("lamp")) .. tostring(gs:HasState("lamp", "Room"))
        local rec = gs:GetState("door")
        doors = rec:GetSize() .. " " .. rec:Get(0) .. " " .. rec:Get(1) .. " [" .. rec:Get(7) .. "]"
        gs:RemoveState("lamp", "Room")
        gs:RemoveStateValue("door", "open")
        afterRemove = gs:GetState("door"):GetSize() .. tostring(gs:HasState("lamp", "Room"))
        missingRec = gs:GetState("nothing"):GetSize()
        path = gs:GetPath()
        defaultTag = DEFAULT_TAG_NAME
        gs:Clear("Room")
        gs:Save("saves/copy.xml")
        local fresh = CGameState("saves/copy.xml")
        copied = tostring(fresh:HasState("key"))
        fresh:Clear()
        cleared = tostring(fresh:HasState("key"))
        local rec2 = CGameStateRecord()
        rec2:AddValue("a")
        recInfo = rec2:GetSize() .. tostring(rec2:HasValue("a")) .. tostring(rec2:HasValue("b"))
        gs = nil
        fresh = nil
        collectgarbage()
        collectgarbage()
    )");
    EXPECT_EQ(Console(), "");
    // A call without a tag looks in the default tag alone, so "lamp", stored under Room, is not
    // found until Room is named.
    EXPECT_EQ(Eval("has"), "truefalsetrue");
    // Size, both values in the order they were added, then nothing between the brackets because
    // index 7 is out of range.
    EXPECT_EQ(Eval("doors"), "2 open locked []");
    // One value, "locked", is left on the door, and the lamp is gone from Room.
    EXPECT_EQ(Eval("afterRemove"), "1false");
    EXPECT_EQ(Eval("missingRec"), "0");
    EXPECT_EQ(Eval("path"), "saves/script_state.xml");
    EXPECT_EQ(Eval("defaultTag"), "Default");
    // Save wrote the tags to a second file, and a new state on that file loaded them. The path of
    // the first state is not affected, as its own file below shows.
    EXPECT_EQ(Eval("copied"), "true");
    EXPECT_EQ(Eval("cleared"), "false");
    EXPECT_EQ(Eval("recInfo"), "1truefalse");
    // Collected: each state wrote its own file.
    EXPECT_EQ(ReadAll(dir_ / "saves/script_state.xml"),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"door\" Value=\"locked\"/>\n"
              "                <State Name=\"key\" Value=\"found\"/>\n"
              "            </Tag>\n"
              "            <Tag Name=\"Room\"/>\n"
              "        </Tags>\n"
              "    </Data>\n"
              "</GameState>");
    // This file first held the saved copy. The state opened on it was cleared and then collected,
    // so its destructor replaced the contents with an empty tree.
    EXPECT_EQ(ReadAll(dir_ / "saves/copy.xml"), "<GameState>\n    <Data>\n        <Tags/>\n    </Data>\n</GameState>");
}

TEST_F(LuaSavingTest, PlayerRecordProperties) {
    ASSERT_EQ(::mkdir((dir_ / "data").c_str(), 0755), 0);
    WriteAll(dir_ / "data/other_state.xml",
             "<GameState><Data><Tags><Tag Name=\"Default\">"
             "<State Name=\"from\" Value=\"other\"/></Tag></Tags></Data></GameState>");
    // The test owns this object and the script gets a plain pointer to it, so it has to outlive
    // the script host.
    Tessel::SPlayer* player = new Tessel::SPlayer("Ann", "data/Ann_state.xml");
    player->gameState.AddState("own", "1");
    Tessel::CScriptManager::Instance().SetGlobal("P", player);
    Run(R"(
        name = P.name
        P.gameState:AddState("fromScript", "yes")
        local other = CGameState("data/other_state.xml")
        P.gameState = other
        pathAfter = P.gameState:GetPath()
        other = nil
        collectgarbage()
    )");
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Eval("name"), "Ann");
    // Assigning to the property takes over the tags and not the path, as in C++. "own" and
    // "fromScript" vanish with the old tags.
    EXPECT_EQ(Eval("pathAfter"), "data/Ann_state.xml");
    EXPECT_EQ(player->gameState.GetPath(), "data/Ann_state.xml");
    EXPECT_TRUE(player->gameState.HasState("from"));
    EXPECT_FALSE(player->gameState.HasState("own"));

    Run("P.name = 'Bob'");
    EXPECT_EQ(player->name, "Ann");
    EXPECT_FALSE(console_.empty());  // a read-only property: the script's error

    // The host is closed before the delete, so no script object still points at the player when it
    // is freed.
    Tessel::CScriptManager::Reset();
    delete player;  // writes its own file with the tags it was given
    EXPECT_NE(ReadAll(dir_ / "data/Ann_state.xml").find("Name=\"from\" Value=\"other\""), std::string::npos);
    // The script added "fromScript" to the player's state before the assignment, so it must not
    // turn up in the other state's file.
    EXPECT_EQ(ReadAll(dir_ / "data/other_state.xml").find("fromScript"), std::string::npos);
}
