/*
 * Checks the CSV reader and the string table built on it, using small files written to a scratch
 * folder. The reader tests turn text into rows and compare them whole, which fixes the rules for
 * quotes, separators, line ends and the byte-order mark. The table tests load such files, and
 * platform string tables too, then ask for texts by key. Every load replaces what the previous one
 * left, a missing key gives a marker text, and four built-in texts are there whatever was loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tessel/Core/CSVData.h"
#include "Tessel/Core/Localization.h"
#include "temp_dir.h"

namespace {

using Row = std::vector<std::string>;

// Asks each row for its own column count, so rows of different lengths keep their shape in the
// comparison.
std::vector<Row> Rows(const CCSVData& d) {
    std::vector<Row> out;
    for (size_t r = 0; r < d.GetRowCount(); ++r) {
        Row row;
        for (size_t c = 0; c < d.GetColumnCount(r); ++c) row.push_back(d.GetCell(r, c));
        out.push_back(row);
    }
    return out;
}

}  // namespace

// Goes through a real file, not Parse, so the bytes pass the same path as a shipped table. In the
// second case the quoted part holds a separator and two doubled quotes: the semicolon stays in the
// cell and each pair becomes one quote, giving two cells, HELLO and Say "hi";now.
TEST(CCSVData, QuotingTable) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Row> rows;
    } cases[] = {
        {"plain cells", "a;b;c\n", {{"a", "b", "c"}}},
        {"quoted separator and doubled quotes", "HELLO;\"Say \"\"hi\"\";now\"\n", {{"HELLO", "Say \"hi\";now"}}},
        {"quote inside a cell is ordinary", "k;say \"x\" y\n", {{"k", "say \"x\" y"}}},
        {"text goes on after the closing quote", "k;\"ab\"cd;e\n", {{"k", "abcd", "e"}}},
        {"empty quoted cell", "k;\"\";e\n", {{"k", "", "e"}}},
        {"backslash n is a line break", "k;one\\ntwo\\x\n", {{"k", "one\ntwo\\x"}}},
        {"empty line is one empty cell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"trailing separator", "a;\n", {{"a", ""}}},
        {"CRLF line ends", "a;b\r\nc;d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"last line without a line feed", "a;b\nc;d", {{"a", "b"}, {"c", "d"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFkey;v\n", {{"key", "v"}}},
        {"unclosed quote runs to the line end", "k;\"a;b\nn;m\n", {{"k", "a;b"}, {"n", "m"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        qfsupport::TempDir tmp;
        std::string path = tmp.Write("t.csv", c.text);
        CCSVData data;
        // An empty file must also load with success; it just has no rows. ASSERT ends the whole
        // test at the first failed load, while a wrong table lets the later cases run.
        ASSERT_TRUE(data.Load(path)) << c.name;
        EXPECT_EQ(Rows(data), c.rows) << c.name;
    }
}

// Parse fills the table first, so the zero row count shows that a failed Load drops the old rows.
// A cell outside the table reads as empty text.
TEST(CCSVData, MissingFileAndOutOfRangeCells) {
    CCSVData data;
    data.Parse("x;y\n");
    EXPECT_FALSE(data.Load("/nonexistent/file.csv"));
    EXPECT_EQ(data.GetRowCount(), 0u);
    EXPECT_EQ(data.GetCell(5, 5), "");
}

// With the comma as separator the semicolon is plain text. The quoted b,c keeps its comma, and the
// ;d after the closing quote joins the same cell, so the line has two cells.
TEST(CCSVData, OtherSeparator) {
    CCSVData data;
    data.SetSeparator(',');
    data.Parse("a,\"b,c\";d\n");
    EXPECT_EQ(Rows(data), (std::vector<Row>{{"a", "b,c;d"}}));
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and a
// newly made table.
class LocalizationTest : public ::testing::Test {
protected:
    qfsupport::TempDir tmp;
    CLocalization loc;
};

// The upper-case extension must still be read as CSV. Rows with an empty key or a key starting
// with # are left out, and the later of two equal keys wins.
TEST_F(LocalizationTest, CsvTableWithSkippedRowsDuplicatesAndDefaults) {
    std::string path = tmp.Write("Texts.CSV",
                                 "HELLO;\"Say \"\"hi\"\";now\"\n"
                                 "#COMMENT;hidden\n"
                                 ";no key\n"
                                 "TWO;first\\nsecond\n"
                                 "DUP;old\n"
                                 "DUP;new\n"
                                 "ALONE\n"
                                 "LAST;no line feed");
    loc.Load(path);
    EXPECT_EQ(loc.GetString("HELLO"), "Say \"hi\";now");
    EXPECT_FALSE(loc.HasString("#COMMENT"));
    EXPECT_FALSE(loc.HasString(""));
    EXPECT_EQ(loc.GetString("TWO"), "first\nsecond");
    EXPECT_EQ(loc.GetString("DUP"), "new");
    EXPECT_EQ(loc.GetString("ALONE"), "");
    // ALONE has no second cell: its text is empty, yet the key exists. HasString tells this apart
    // from an unknown key, for which GetString returns the marker followed by the key.
    EXPECT_TRUE(loc.HasString("ALONE"));
    EXPECT_EQ(loc.GetString("LAST"), "no line feed");
    EXPECT_EQ(loc.GetString("FOO"), "$ NO STRING $FOO");
}

TEST_F(LocalizationTest, SecondLoadDropsTheFirstAndMissingFileLeavesNothing) {
    loc.Load(tmp.Write("a.csv", "ONE;1\n"));
    EXPECT_EQ(loc.GetString("ONE"), "1");
    loc.Load(tmp.Write("b.csv", "TWO;2\n"));
    EXPECT_EQ(loc.GetString("ONE"), "$ NO STRING $ONE");
    EXPECT_EQ(loc.GetString("TWO"), "2");

    // LoadCSV reports the missing file through its result. TWO is looked up after both calls, so
    // the check does not tell which of them removed it.
    EXPECT_FALSE(loc.LoadCSV(tmp / "missing.csv"));
    loc.Load(tmp / "missing.csv");
    EXPECT_FALSE(loc.HasString("TWO"));
}

TEST_F(LocalizationTest, SetStringReplaces) {
    loc.SetString("K", "a");
    loc.SetString("K", "b");
    EXPECT_EQ(loc.GetString("K"), "b");
}

// The platform format needs its header line, skips lines starting with a semicolon, and decodes
// \n, \t and \" inside the quoted text.
TEST_F(LocalizationTest, PlatformStringTable) {
    std::string path = tmp.Write("EnglishUnicode.txt",
                                 "[HGESTRINGTABLE]\n"
                                 "; a comment\n"
                                 "HELLO=\"Line one\\nLine \\\"two\\\"\\tend\"\n");
    loc.Load(path);
    EXPECT_EQ(loc.GetString("HELLO"), "Line one\nLine \"two\"\tend");
    EXPECT_EQ(loc.GetString("MISSING"), "$ NO STRING $MISSING");
    // A new text goes in front and wins over the file's.
    loc.SetString("HELLO", "replaced");
    EXPECT_EQ(loc.GetString("HELLO"), "replaced");

    // Back to a CSV file: nothing of the table is left.
    loc.Load(tmp.Write("x.csv", "ONLY;csv\n"));
    // HELLO came both from the platform table and from SetString, so this fails if either copy
    // outlives the new load.
    EXPECT_FALSE(loc.HasString("HELLO"));
    EXPECT_EQ(loc.GetString("ONLY"), "csv");
}

// The kit's four built-in texts: every table has them, with the file's own text where it
// gives one. The window check may show its box before the game loads its table at all.
TEST_F(LocalizationTest, TheFourBuiltInTextsAfterEveryKindOfLoad) {
    const std::pair<std::string, std::string> builtIn[] = {
        {"WARNING", "Warning!"},
        {"NO_SOUND_CARD", "Sound card not detected. The game will continue without audio."},
        {"FORCING_FULLSCREEN",
         "Your screen resolution is not supported for windowed game mode.\nGame will be automatically switched to "
         "full screen."},
        {"CANNOT_SWITCH_WINDOWED",
         "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported."},
    };
    struct Case {
        const char* what;
        std::string file;     // "" for no load at all
        std::string warning;  // the file's own WARNING ("" for none)
        bool hello;           // whether the file's HELLO was read
    } cases[] = {
        {"no load yet", "", "", false},
        {"a CSV table with its own WARNING", tmp.Write("own.csv", "WARNING;Achtung!\nHELLO;hi\n"), "Achtung!", true},
        {"a missing CSV file", tmp / "missing.csv", "", false},
        {"a platform table with its own WARNING",
         tmp.Write("own.txt", "[HGESTRINGTABLE]\nWARNING=\"Careful!\"\nHELLO=\"hi\"\n"), "Careful!", true},
        {"a missing platform table", tmp / "none.txt", "", false},
        {"a platform table without its header", tmp.Write("bad.txt", "HELLO=\"no header\"\n"), "", false},
    };
    // Each case uses its own table instead of the fixture's, so a text from an earlier file cannot
    // hide a missing built-in one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLocalization fresh;
        if (!c.file.empty()) fresh.Load(c.file);
        for (const auto& text : builtIn) {
            // WARNING is the sole built-in key that the files override; the other three must keep
            // their default text even beside an override.
            const bool own = text.first == "WARNING" && !c.warning.empty();
            EXPECT_TRUE(fresh.HasString(text.first)) << text.first;
            EXPECT_EQ(fresh.GetString(text.first), own ? c.warning : text.second) << text.first;
        }
        // Shows whether the file was really taken in, which the built-in texts alone would not.
        // The table without a header does contain HELLO, but it must be refused as a whole.
        EXPECT_EQ(fresh.HasString("HELLO"), c.hello);
        EXPECT_EQ(fresh.GetString("OTHER"), "$ NO STRING $OTHER");
    }
    // The shared instance is not loaded by any test here, so it must answer with the built-in
    // text.
    EXPECT_EQ(CLocalization::Instance().GetString("WARNING"), "Warning!");
}
