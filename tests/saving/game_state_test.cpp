// Game states: the saved tree byte for byte, loading what the files hold, the
// operations on states and values, and which instance may write its file.
#include <gtest/gtest.h>

#include "Tessel/Saving/GameState.h"
#include "saving_fixture.h"

using Tessel::CGameState;
using Tessel::XMLDocument;
using namespace savingtest;

namespace {

// Runs CGameState against real files in a scratch folder. A state loads the file at its path when
// it is constructed and may write that file when it is destroyed, so many tests keep the state in
// an inner block and read the file after the block closes. Others change a state in memory and
// look at its tags and values straight away. The last tests settle who writes: a copy leaves the
// file alone, an assigned state keeps its own path, and a file that failed to parse is replaced
// only after a change.
const char* const kEmptyTree = "<GameState>\n    <Data>\n        <Tags/>\n    </Data>\n</GameState>";

class GameStateTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    // The fixture outlives the locals of the test body, so a state that saves itself in its
    // destructor still finds this folder.
    TempDir dir_;
};

// A missing state or tag gives an empty vector, because GetState then returns a record of size 0.
std::vector<std::string> Values(const CGameState& gs, const std::string& name, const std::string& tag = "Default") {
    return gs.GetState(name, tag).GetValues();
}

}  // namespace

TEST_F(GameStateTest, SavedTreeInByteOrderWithOneElementPerValue) {
    {
        CGameState gs(Path("s.xml"));
        // The third argument is the tag. These three go in as x2, x10, x1 and must come out as x1,
        // x10, x2: names compare byte by byte, so x10 stands before x2 because '1' is less than
        // '2'.
        gs.AddState("x2", "c", "a");
        gs.AddState("x10", "b", "a");
        gs.AddState("x1", "a", "a");
        gs.AddState("door", "open", "B");
        gs.AddState("door", "locked", "B");  // two values on one state, in that order
        gs.AddState("z", "1");               // the default tag
        gs.Clear("Empty");                   // a tag without states
    }
    // The file can be read only now, after the block has closed and the destructor has saved.
    // Capitals sort before small letters, hence the tag order B, Default, Empty, a.
    EXPECT_EQ(ReadAll(Path("s.xml")),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"B\">\n"
              "                <State Name=\"door\" Value=\"open\"/>\n"
              "                <State Name=\"door\" Value=\"locked\"/>\n"
              "            </Tag>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"z\" Value=\"1\"/>\n"
              "            </Tag>\n"
              "            <Tag Name=\"Empty\"/>\n"
              "            <Tag Name=\"a\">\n"
              "                <State Name=\"x1\" Value=\"a\"/>\n"
              "                <State Name=\"x10\" Value=\"b\"/>\n"
              "                <State Name=\"x2\" Value=\"c\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "    </Data>\n"
              "</GameState>");

    CGameState back(Path("s.xml"));
    EXPECT_EQ(Values(back, "door", "B"), (std::vector<std::string>{"open", "locked"}));
    EXPECT_EQ(Values(back, "x10", "a"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(back.GetTags().count("Empty"), 0u);  // only states make tags on loading
}

TEST_F(GameStateTest, TagsAndStatesSortByBytes) {
    CGameState gs(Path("o.xml"));
    // The first tag is the two bytes C3 A9. It has to end up last, which holds only when bytes
    // compare as unsigned; as signed chars both would be negative and sort before the letters.
    for (const char* tag : {"\xC3\xA9", "b", "B", "a", "ab", "A"}) gs.AddState("s", "v", tag);
    std::vector<std::string> order;
    for (const auto& t : gs.GetTags()) order.push_back(t.first);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "a", "ab", "b", "\xC3\xA9"}));
}

TEST_F(GameStateTest, LoadReadsTheFirstDataOnly) {
    // Each element here probes one loading rule. Inside a named tag the child's element name does
    // not matter, so Anything counts like State, and a second Tags block in the same Data adds to
    // the first. A tag without a name is dropped, as is an entry lacking its name or its value.
    WriteAll(Path("in.xml"),
             "<GameState>\n"
             "  <Other><Tags><Tag Name=\"no\"><State Name=\"n\" Value=\"n\"/></Tag></Tags></Other>\n"
             "  <Data>\n"
             "    <Tags>\n"
             "      <Tag Name=\"T\"><State Name=\"s\" Value=\"1\"/><Anything Name=\"s\" Value=\"2\"/></Tag>\n"
             "      <Tag><State Name=\"lost\" Value=\"x\"/></Tag>\n"
             "      <Tag Name=\"U\"><State Name=\"novalue\"/><State Value=\"noname\"/></Tag>\n"
             "      <Tag Name=\"Empty\"/>\n"
             "    </Tags>\n"
             "    <Preferences><MusicVolume>0.5</MusicVolume></Preferences>\n"
             "    <Tags><Tag Name=\"T\"><State Name=\"s\" Value=\"3\"/></Tag></Tags>\n"
             "  </Data>\n"
             "  <Data><Tags><Tag Name=\"late\"><State Name=\"l\" Value=\"l\"/></Tag></Tags></Data>\n"
             "  <Checksum Value=\"5\"/>\n"
             "</GameState>");
    CGameState gs(Path("none.xml"));
    gs.AddState("old", "gone");
    ASSERT_TRUE(gs.Load(Path("in.xml")));
    // Load takes the tags from the other file but leaves the path alone, so a later save still
    // goes to none.xml.
    EXPECT_EQ(gs.GetPath(), Path("none.xml"));
    // T alone survives: "no" and "late" lie outside the first Data, and U holds no complete state.
    ASSERT_EQ(gs.GetTags().size(), 1u);
    EXPECT_EQ(Values(gs, "s", "T"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_FALSE(gs.HasState("old"));
}

TEST_F(GameStateTest, FailedLoadKeepsTheState) {
    WriteAll(Path("bad.xml"), "<GameState><Data>");
    CGameState gs(Path("g.xml"));
    gs.AddState("keep", "me");
    // Load must not drop the old tags before the new file has parsed. Both ways to fail are tried,
    // a document cut short and a file that is not there.
    EXPECT_FALSE(gs.Load(Path("bad.xml")));
    EXPECT_FALSE(gs.Load(Path("missing.xml")));
    EXPECT_EQ(Values(gs, "keep"), (std::vector<std::string>{"me"}));
}

TEST_F(GameStateTest, SetStateOnSeveralValuesLogsTheAssertionRow) {
    // Opened before the state exists, so the log is ready for the row and is closed after the
    // state is gone.
    LogFile log(Path("Log.html"));
    CGameState gs(Path("g.xml"));
    // SetState creates a missing state and replaces the value of a state that holds exactly one;
    // neither case logs anything.
    gs.SetState("new", "1");
    EXPECT_EQ(Values(gs, "new"), (std::vector<std::string>{"1"}));
    gs.SetState("new", "2");
    EXPECT_EQ(Values(gs, "new"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(log.Text().find("Assertion failed"), std::string::npos);

    gs.AddState("multi", "a", "T");
    gs.AddState("multi", "b", "T");
    // With the two values a and b the assertion is logged but the call carries on: the first value
    // becomes z and b stays.
    gs.SetState("multi", "z", "T");
    EXPECT_EQ(Values(gs, "multi", "T"), (std::vector<std::string>{"z", "b"}));
    // Matched as exact text, so the path, the 86 and the signature must stay as they are in the
    // logged row.
    const std::string row =
        "<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>"
        "Assertion failed: (rec.GetSize() == 1)<br>.\\Tessel\\Saving\\GameState(86) "
        "void Tessel::CGameState::SetState(const std::string &, const std::string &, const std::string &): "
        "\t</FONT></TD>";
    EXPECT_NE(log.Text().find(row), std::string::npos) << log.Text();
}

TEST_F(GameStateTest, RemovingStatesAndValues) {
    CGameState gs(Path("g.xml"));
    gs.AddState("s", "x");
    gs.AddState("s", "y");
    gs.AddState("s", "x");
    // Every equal value goes, not just the first: x, y, x becomes y.
    gs.RemoveStateValue("s", "x");
    EXPECT_EQ(Values(gs, "s"), (std::vector<std::string>{"y"}));
    gs.RemoveStateValue("s", "y");
    // Taking away the last value removes the state itself, so no record without values is left
    // behind.
    EXPECT_FALSE(gs.HasState("s"));
    gs.RemoveStateValue("nothing", "v", "NoTag");  // no such state: nothing happens
    EXPECT_EQ(gs.GetTags().count("NoTag"), 0u);

    // Removing from a missing tag leaves that tag behind, empty.
    gs.RemoveState("s", "Ghost");
    EXPECT_EQ(gs.GetTags().count("Ghost"), 1u);
    // SaveFile writes at once, without waiting for the destructor, and the empty tag is written
    // too.
    ASSERT_TRUE(gs.SaveFile());
    EXPECT_NE(ReadAll(Path("g.xml")).find("<Tag Name=\"Ghost\"/>"), std::string::npos);

    gs.AddState("a", "1", "T1");
    gs.AddState("b", "1", "T2");
    gs.Clear("T1");
    // Clearing one tag empties it but keeps its entry, and other tags are untouched.
    EXPECT_EQ(gs.GetTags().count("T1"), 1u);
    EXPECT_FALSE(gs.HasState("a", "T1"));
    EXPECT_TRUE(gs.HasState("b", "T2"));
    gs.Clear("");
    EXPECT_TRUE(gs.GetTags().empty());
}

TEST_F(GameStateTest, RecordAccess) {
    CGameState gs(Path("g.xml"));
    gs.AddState("s", "one");
    const CGameState::CGameStateRecord& rec = gs.GetState("s");
    EXPECT_EQ(rec.GetSize(), 1);
    EXPECT_EQ(rec.Get(0), "one");
    // An index outside the record gives an empty string instead of an error, on either side of the
    // range.
    EXPECT_EQ(rec.Get(1), "");
    EXPECT_EQ(rec.Get(-1), "");
    EXPECT_TRUE(rec.HasValue("one"));
    EXPECT_FALSE(rec.HasValue("two"));
    EXPECT_EQ(gs.GetState("missing").GetSize(), 0);
    EXPECT_EQ(gs.GetState("s", "NoTag").GetSize(), 0);
}

TEST_F(GameStateTest, NewStateWritesItsFileWhenDestroyed) {
    { CGameState gs(Path("sub/new.xml")); }
    // The folder "sub" does not exist beforehand, so the save has to create it. The file is
    // written although no state was ever added.
    EXPECT_EQ(ReadAll(Path("sub/new.xml")), kEmptyTree);
}

TEST_F(GameStateTest, CopiesNeverWriteAndAssignmentKeepsThePath) {
    WriteAll(Path("player.xml"),
             "<GameState><Data><Tags><Tag Name=\"Default\"><State Name=\"s\" Value=\"1\"/>"
             "</Tag></Tags></Data><Checksum Value=\"7\"/></GameState>");
    // The input is on one line and has a Checksum element, unlike what a save produces, so any
    // rewrite would show up as a difference.
    const std::string before = ReadAll(Path("player.xml"));
    {
        CGameState owner(Path("player.xml"));
        {
            CGameState copy(owner);
            EXPECT_EQ(copy.GetPath(), Path("player.xml"));
            copy.AddState("changed", "by the copy");
        }
        // The copy is already destroyed here while the owner is still alive, so a changed file
        // could only be the copy's doing.
        EXPECT_EQ(ReadAll(Path("player.xml")), before);

        CGameState other(Path("other.xml"));
        other.AddState("o", "2");
        owner = other;  // tags only
        EXPECT_EQ(owner.GetPath(), Path("player.xml"));
        EXPECT_EQ(Values(owner, "o"), (std::vector<std::string>{"2"}));
        EXPECT_FALSE(owner.HasState("s"));
    }
    // The owner wrote its own file with the tags it was given; the other wrote its own.
    CGameState player(Path("player.xml"));
    EXPECT_EQ(Values(player, "o"), (std::vector<std::string>{"2"}));
    CGameState other(Path("other.xml"));
    EXPECT_EQ(Values(other, "o"), (std::vector<std::string>{"2"}));
}

TEST_F(GameStateTest, UnreadableFileIsKeptUnlessTheStateChanges) {
    const std::string damaged = "<GameState><Data><Tags><Tag Name=\"x\"";
    WriteAll(Path("damaged.xml"), damaged);
    { CGameState gs(Path("damaged.xml")); }
    // Loading failed and nothing was changed afterwards, so the destructor leaves the damaged
    // bytes in place. In the next block one AddState is enough to have them overwritten.
    EXPECT_EQ(ReadAll(Path("damaged.xml")), damaged);
    {
        CGameState gs(Path("damaged.xml"));
        gs.AddState("fresh", "start");
    }
    CGameState back(Path("damaged.xml"));
    EXPECT_EQ(Values(back, "fresh"), (std::vector<std::string>{"start"}));
}

TEST_F(GameStateTest, AwkwardValuesRoundTrip) {
    const std::string values[] = {"a&b", "<x>", "\"q\"", "cr\rlf\n", "\ttab", "  spaced  ", "ünï©ødé", ""};
    {
        CGameState gs(Path("rt.xml"));
        // Each text serves as state name, value and tag name at once, so all three attributes have
        // to survive. Carriage return, newline and tab are the hard ones: XML attribute
        // normalisation turns them into spaces when they are written raw.
        for (const std::string& v : values) gs.AddState("s" + v, v, "tag " + v);
    }
    CGameState back(Path("rt.xml"));
    for (const std::string& v : values) EXPECT_EQ(Values(back, "s" + v, "tag " + v), (std::vector<std::string>{v}));

    // The "Data" text is the same before the save and after the load.
    XMLDocument a("GameState"), b("GameState");
    // This temporary reads rt.xml just as "back" did, so the two trees come from separate loads of
    // one file.
    CGameState(Path("rt.xml")).SaveToElement(a.GetRoot());
    back.SaveToElement(b.GetRoot());
    EXPECT_EQ(a.GetRoot()->GetString(""), b.GetRoot()->GetString(""));
}
