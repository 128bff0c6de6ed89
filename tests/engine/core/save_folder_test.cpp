/*
 * Checks which folder save data goes to and how named strings are kept in a registry-like text
 * store. The folder tests steer the search by pointing XDG_DATA_HOME and HOME into a temporary
 * folder, then look at the returned path, the disk and the log. The registry tests hand a folder
 * to the key instead. The environment and the log singleton outlive a single test, so the fixture
 * restores the one and resets the other.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Core/Helpers.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "log_rows.h"
#include "qf_files.h"
#include "temp_dir.h"

namespace {

using qfsupport::CountOf;
using qfsupport::ReadAll;
using qfsupport::TempDir;
using qfsupport::WriteAll;

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable is recorded as "\x01", which keeps it apart from one that is set but
        // empty. TearDown relies on the difference.
        saved_ = [](const char* n) {
            const char* v = std::getenv(n);
            return v ? std::string(v) : std::string("\x01");
        };
        oldXdg_ = saved_("XDG_DATA_HOME");
        oldHome_ = saved_("HOME");
        CHtmlLog::Instance().Reset();
    }
    void TearDown() override {
        auto restore = [](const char* n, const std::string& v) {
            // Unsetting matters: putting back an empty string would leave a variable defined that
            // was not there before the test.
            if (v == "\x01") ::unsetenv(n);
            else ::setenv(n, v.c_str(), 1);
        };
        restore("XDG_DATA_HOME", oldXdg_);
        restore("HOME", oldHome_);
        CHtmlLog::Instance().Reset();
    }
    std::string (*saved_)(const char*);
    std::string oldXdg_, oldHome_;
    TempDir dir;
};

TEST_F(SaveFolderTest, UnderXdgDataHomeWithNoProbeLeft) {
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    // Neither data nor home exists yet, so the call has to create the whole chain of folders.
    // Backslashes in the name become nested folders and the result ends in a slash.
    std::string folder = FindSaveFolder("Maker\\Product\\Edition", "fallback");
    EXPECT_EQ(folder, dir / "data/Maker/Product/Edition/");
    EXPECT_TRUE(qf::DirectoryExists(folder));
    EXPECT_FALSE(qf::FileExists(folder + "writetest.dat"));
    EXPECT_EQ(CHtmlLog::Instance().PendingRows(), 0u);

    // With or without the trailing separator, and with either separator: the same folder.
    EXPECT_EQ(FindSaveFolder("Maker\\Product\\Edition\\", "fallback"), folder);
    EXPECT_EQ(FindSaveFolder("Maker/Product/Edition", "fallback"), folder);

    // Files saved there land under $XDG_DATA_HOME.
    ASSERT_TRUE(qf::WriteFileAtomic(folder + "app.ini", std::string("[SYSTEM]\n")));
    EXPECT_EQ(ReadAll(dir / "data/Maker/Product/Edition/app.ini"), "[SYSTEM]\n");
}

TEST_F(SaveFolderTest, DefaultsToLocalShareOfHome) {
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(FindSaveFolder("Maker/Game", "fallback"), dir / "home/.local/share/Maker/Game/");
    // A relative XDG_DATA_HOME is not valid and is passed over.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(FindSaveFolder("Maker/Game", "fallback"), dir / "home/.local/share/Maker/Game/");
}

TEST_F(SaveFolderTest, UnwritableHomeGivesOneWarningAndTheFallback) {
    // Plain files where the folders should be: nothing can be made below them.
    WriteAll(dir / "xdg", "");
    WriteAll(dir / "home", "");
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    // The fallback comes back exactly as given, without an added separator.
    EXPECT_EQ(FindSaveFolder("Maker\\Game", "C:\\fallback"), "C:\\fallback");
    // Two candidates failed, yet only one row waits: the warning is for the search as a whole.
    EXPECT_EQ(CHtmlLog::Instance().PendingRows(), 1u);

    // The row reaches the file once the log opens.
    CHtmlLog& log = CHtmlLog::Instance();
    log.SetPath(dir / "Log.html");
    ASSERT_TRUE(log.Open());
    std::string file = ReadAll(dir / "Log.html");
    EXPECT_EQ(CountOf(file,
                      "<FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>"
                      "Unable to find suitable folder to save data.\t</FONT></TD>\n"),
              1u);
}

TEST_F(SaveFolderTest, ReadOnlyCandidateIsSkipped) {
    // Root passes permission checks, so mode 0555 would not stop it and the first candidate would
    // be taken.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    std::string ro = dir / "ro";
    // The folder exists beforehand, so creating it cannot fail; only an attempt to write shows
    // that it is unusable.
    ASSERT_TRUE(qf::CreateFolders(ro + "/Game"));
    ::chmod((ro + "/Game").c_str(), 0555);
    ::setenv("XDG_DATA_HOME", ro.c_str(), 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(FindSaveFolder("Game", "fallback"), dir / "home/.local/share/Game/");
    ::chmod((ro + "/Game").c_str(), 0755);
}

TEST_F(SaveFolderTest, RegistryKeyStore) {
    {
        // The block ends this key's life before the path is opened again, so the values must
        // outlast the object that wrote them.
        CRegistryKey key("Control Panel\\Desktop", dir.path());
        EXPECT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.IsCreated());
        // Holds characters the file format itself uses: the name ends at the first equals sign,
        // and backslashes are doubled on disk.
        EXPECT_TRUE(key.SetString("C:\\pics\\wall=1.bmp", "Wallpaper"));
        EXPECT_TRUE(key.SetString("line1\nline2", "Two Lines"));
        EXPECT_TRUE(key.SetString("0", "TileWallpaper"));
        EXPECT_TRUE(key.SetString("2", "tilewallpaper"));  // names are case-blind
    }
    // The path is matched case-blind too, so this finds the existing key and IsCreated is false.
    CRegistryKey again("control panel\\desktop", dir.path());
    EXPECT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.IsCreated());
    std::string v;
    ASSERT_TRUE(again.GetString("Wallpaper", v));
    EXPECT_EQ(v, "C:\\pics\\wall=1.bmp");
    ASSERT_TRUE(again.GetString("Two Lines", v));
    EXPECT_EQ(v, "line1\nline2");
    ASSERT_TRUE(again.GetString("TileWallpaper", v));
    // The write to tilewallpaper replaced this entry; the file keeps one line under the first
    // spelling.
    EXPECT_EQ(v, "2");
    EXPECT_FALSE(again.GetString("Missing", v));

    // The file is a readable text store.
    EXPECT_EQ(ReadAll(dir / "registry.ini"),
              "[Control Panel\\\\Desktop]\nWallpaper=C:\\\\pics\\\\wall=1.bmp\nTwo Lines=line1\\nline2\n"
              "TileWallpaper=2\n");

    // No folder (no engine, none given): closed, writes fail.
    CRegistryKey closed("Control Panel\\Desktop");
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.SetString("x", "y"));
}

// Written raw at the start of a line, these names could be taken for a section header or a comment
// and the value lost when read back.
TEST_F(SaveFolderTest, RegistryValueNamesThatLookLikeSectionsOrComments) {
    {
        CRegistryKey key("Software\\Game", dir.path());
        EXPECT_TRUE(key.SetString("one", "[Other]"));
        EXPECT_TRUE(key.SetString("two", ";note"));
        EXPECT_TRUE(key.SetString("three", "plain"));
    }
    CRegistryKey again("Software\\Game", dir.path());
    std::string v;
    ASSERT_TRUE(again.GetString("[Other]", v));
    EXPECT_EQ(v, "one");
    ASSERT_TRUE(again.GetString(";note", v));
    EXPECT_EQ(v, "two");
    ASSERT_TRUE(again.GetString("plain", v));
    EXPECT_EQ(v, "three");
    CRegistryKey other("Other", dir.path());
    EXPECT_TRUE(other.IsCreated()) << "a value name made no key of its own";
}

TEST_F(SaveFolderTest, RegistryWriteFailureIsReported) {
    qfsupport::OpenScratchLog(dir / "Log.html");
    WriteAll(dir / "file", "");
    CRegistryKey key("Software\\Game", dir / "file");  // a file, not a folder
    EXPECT_FALSE(key.SetString("x", "y"));
    const std::vector<qfsupport::LogRow> rows = qfsupport::ReadLogRows(dir / "Log.html");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].level, "Error");
    // Only the fixed start is compared; the reason after it is merely required to be non-empty.
    const std::string start = "Cannot write " + (dir / "file/registry.ini") + ": ";
    EXPECT_EQ(rows[0].text.compare(0, start.size(), start), 0) << rows[0].text;
    EXPECT_GT(rows[0].text.size(), start.size()) << "the reason is given";
    EXPECT_EQ(ReadAll(dir / "file"), "") << "the file in the way is left alone";
}

}  // namespace
