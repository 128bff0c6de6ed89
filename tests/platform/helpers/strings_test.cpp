// String tables from files of the game folder: lookups, later definitions, insertions in
// front, and the files that give an empty table.
#include <cstring>

#include "helpers_fixture.h"
#include "hgestrings.h"

namespace restest {
namespace {

using StringTable = ResTest;

// Writes small text files into the game folder, opens them as hgeStringTable objects and checks
// what lookups, the count and the log then show. This table serves the tests of well-formed input:
// it defines MENU_PLAY twice, so its three definitions give two entries. Its doubled backslashes
// reach the file as single ones, so the reader has escapes to decode.
const char kTable[] =
    "[HGESTRINGTABLE]\r\n"
    "; menu texts\r\n"
    "MENU_PLAY=\"Play\"\r\n"
    "MENU_HELP=\"Line one\\nLine two \\\"quoted\\\" \\\\ done\"\r\n"
    "MENU_PLAY=\"Play again\"\r\n";

TEST_F(StringTable, ReadsAGameFolderFileBeforeThePlatformStarts) {
    Write("data/text/EnglishUnicode.txt", kTable);
    // The path differs from the written one in letter case and in its slashes, and must still find
    // the file.
    hgeStringTable t("data\\Text\\englishunicode.TXT");  // System_Initiate has not run
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_EQ(t.Count(), 2u);
    ASSERT_NE(t.GetString("MENU_HELP"), nullptr);
    EXPECT_STREQ(t.GetString("MENU_HELP"), "Line one\nLine two \"quoted\" \\ done");
    EXPECT_STREQ(t.GetString("MENU_PLAY"), "Play again");  // the later definition wins
    EXPECT_EQ(t.GetString("menu_play"), nullptr);          // names keep their case
    EXPECT_EQ(t.GetString("MISSING"), nullptr);
    EXPECT_EQ(t.GetString(nullptr), nullptr);
}

TEST_F(StringTable, AnInsertionGoesInFrontAndEarlierTextsStayValid) {
    Write("texts.txt", kTable);
    hgeStringTable t("texts.txt");
    // Held across both insertions, to show that AddString leaves text handed out earlier in place.
    const char* before = t.GetString("MENU_PLAY");
    ASSERT_NE(before, nullptr);
    t.AddString("MENU_PLAY", "Start");
    t.AddString("NEW_KEY", "100% new");
    EXPECT_STREQ(t.GetString("MENU_PLAY"), "Start");
    EXPECT_STREQ(t.GetString("NEW_KEY"), "100% new");
    EXPECT_STREQ(before, "Play again");  // still readable
    // Two names from the file plus NEW_KEY: the inserted MENU_PLAY hides the older one and adds
    // nothing to the count.
    EXPECT_EQ(t.Count(), 3u);
}

TEST_F(StringTable, AMissingFileOrOneWithoutTheHeaderGivesAnEmptyTable) {
    Write("noheader.txt", "MENU_PLAY=\"Play\"\n");
    Write("badheader.txt", "[HGESTRINGTABLES]\nMENU_PLAY=\"Play\"\n");
    // One row per way to fail: no file, no header line, and a header that differs by a single
    // letter. A missing file gets a different log line from a malformed one.
    struct Row {
        const char* file;
        const char* logLine;
    } rows[] = {
        {"nothere.txt", "String table nothere.txt can't be read."},
        {"noheader.txt", "String table noheader.txt has incorrect format."},
        {"badheader.txt", "String table badheader.txt has incorrect format."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        hgeStringTable t(row.file);
        EXPECT_FALSE(t.IsLoaded());
        EXPECT_EQ(t.Count(), 0u);
        EXPECT_EQ(t.GetString("MENU_PLAY"), nullptr);
        EXPECT_TRUE(Logged(row.logLine)) << Log();
        t.AddString("WARNING", "Warning!");  // the defaults still go in
        EXPECT_STREQ(t.GetString("WARNING"), "Warning!");
    }
}

TEST_F(StringTable, BadLinesAreLoggedByLineAndTheRestIsKept) {
    Write("mixed.txt", "[HGESTRINGTABLE]\nA=\"1\"\nB=2\nC=\"3\"\n");
    hgeStringTable t("mixed.txt");
    EXPECT_TRUE(t.IsLoaded());
    EXPECT_STREQ(t.GetString("A"), "1");
    EXPECT_EQ(t.GetString("B"), nullptr);
    EXPECT_STREQ(t.GetString("C"), "3");
    EXPECT_TRUE(Logged("String table mixed.txt, line 3:")) << Log();
}

TEST_F(StringTable, PercentSignsInNamesReachTheLogAsText) {
    Write("pct%s.txt", "no header %s %n\n");
    // The percent signs sit in both the file name and its content; a log call that took either as
    // its format would not print this name unchanged.
    hgeStringTable t("pct%s.txt");
    EXPECT_FALSE(t.IsLoaded());
    EXPECT_TRUE(Logged("String table pct%s.txt has incorrect format.")) << Log();
}

}  // namespace
}  // namespace restest
