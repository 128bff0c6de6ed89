// Ini files as Windows private-profile files behave: reads from a table of cases, and
// the bytes of the file after each kind of write.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <functional>

#include "platform_fixture.h"

namespace {

// Writes an ini file with known bytes, points the platform at it, and then checks either the
// values read through the platform or the complete file after a write. Reads and writes are driven
// from tables, one row per rule. The remaining tests cover what happens when the file is missing,
// unreadable or never named, and when the process locale writes decimals with a comma. Comparing
// whole files, not single keys, is what shows that a write leaves comments, order and line breaks
// alone.
class Ini : public qftest::PlatformTest {
protected:
    // Replaces the whole content and names the file again, so a test can call it repeatedly and
    // start each time from known bytes.
    void Use(const std::string& content) {
        path_ = Path("app.ini");
        qftest::WriteAll(path_, content);
        hge_->System_SetState(HGE_INIFILE, path_.c_str());
    }
    std::string path_;
};

// Each line backs a row of the read table. The section name appears twice in different case, and
// Later sits only in the second one, where a lookup must not find it.
const char* const kFile =
    "; settings\r\n"
    "[SYSTEM]\r\n"
    "Windowed=1\r\n"
    "  SoundVolume = 0.5  \r\n"
    "Bad=abc\r\n"
    "Partly=12abc\r\n"
    "Empty=\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "NoEquals\r\n"
    ";Commented=5\r\n"
    "Big=99999999999\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "Windowed=7\r\n"
    "[system]\r\n"
    "Later=3\r\n";

TEST_F(Ini, ReadsFollowPrivateProfileRules) {
    Use(kFile);
    // The defaults cannot be confused with stored values: Bad gives 0 because the key exists,
    // while Missing gives -1. An empty value counts as present for text but as absent for numbers.
    // Big does not fit 32 bits and is held at the largest int, not wrapped.
    struct Case {
        const char* section;
        const char* key;
        int intValue;      // Ini_GetInt with default -1
        const char* text;  // Ini_GetString with default "def"
    } cases[] = {
        {"SYSTEM", "Windowed", 1, "1"},
        {"system", "WINDOWED", 1, "1"},         // case-blind section and key
        {"System", "SoundVolume", 0, "0.5"},    // blanks around names and values dropped
        {"SYSTEM", "Missing", -1, "def"},       // absent key
        {"Nowhere", "Windowed", -1, "def"},     // absent section
        {"SYSTEM", "Bad", 0, "abc"},            // non-numeric reads as 0, not the default
        {"SYSTEM", "Partly", 12, "12abc"},      // the numeric prefix counts
        {"SYSTEM", "Empty", -1, ""},            // empty value: the default for numbers
        {"SYSTEM", "Quoted", 0, "  spaced  "},  // matching quotes are removed
        {"SYSTEM", "NoEquals", -1, ""},
        {"SYSTEM", ";Commented", -1, "def"},  // comment lines are not keys
        {"SYSTEM", "Big", 2147483647, "99999999999"},
        {"Other", "Windowed", 7, "7"},   // blanks inside the brackets dropped
        {"SYSTEM", "Later", -1, "def"},  // only the first section of a name counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(hge_->Ini_GetInt(c.section, c.key, -1), c.intValue);
        EXPECT_STREQ(hge_->Ini_GetString(c.section, c.key, "def"), c.text);
    }
    EXPECT_FLOAT_EQ(hge_->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(hge_->Ini_GetFloat("SYSTEM", "Missing", 0.8f), 0.8f);
    // The same rule as for integers: text that is not a number reads as zero, and the default is
    // for absent keys.
    EXPECT_FLOAT_EQ(hge_->Ini_GetFloat("SYSTEM", "Bad", 0.8f), 0.0f);
}

TEST_F(Ini, WritesChangeTheFileInPlace) {
    // The row holds the file before, one write, and the exact bytes expected after. Names match
    // case-blind but keep the spelling in the file, floats are written with six decimals, and a
    // text value ends at its first line break, so Bob is all that remains of the multi-line name.
    struct Case {
        const char* name;
        const char* before;
        std::function<void(HGE*)> write;
        const char* after;
    } cases[] = {
        {"rewrite in place, keeping the key's spelling", "[SYSTEM]\r\nWindowed=0\r\nSysCursor=0\r\n",
         [](HGE* h) { h->Ini_SetInt("system", "WINDOWED", 1); }, "[SYSTEM]\r\nWindowed=1\r\nSysCursor=0\r\n"},
        {"new key at the end of its section, before the blank line", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
         [](HGE* h) { h->Ini_SetString("a", "z", "new"); }, "[A]\r\nx=1\r\nz=new\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in the last section without a final line break", "[A]\r\nx=1",
         [](HGE* h) { h->Ini_SetInt("A", "y", -3); }, "[A]\r\nx=1\r\ny=-3\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", [](HGE* h) { h->Ini_SetFloat("B", "f", 0.5f); },
         "[A]\r\nx=1\r\n[B]\r\nf=0.500000\r\n"},
        {"line breaks of the file are kept", "[A]\nx=1\n", [](HGE* h) { h->Ini_SetInt("B", "k", 2); },
         "[A]\nx=1\n[B]\nk=2\n"},
        {"a value cannot start a new line", "[A]\r\n",
         [](HGE* h) { h->Ini_SetString("A", "name", "Bob\r\n[SYSTEM]\r\nCheatsEnabled=1"); }, "[A]\r\nname=Bob\r\n"},
        {"a null value removes the key", "[A]\r\nx=1\r\ny=2\r\n", [](HGE* h) { h->Ini_SetString("A", "x", nullptr); },
         "[A]\r\ny=2\r\n"},
        {"comments and other sections survive", "; top\r\n[A]\r\n; note\r\nx=1\r\n[B]\r\nx=2\r\n",
         [](HGE* h) { h->Ini_SetInt("B", "x", 9); }, "; top\r\n[A]\r\n; note\r\nx=1\r\n[B]\r\nx=9\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.before);
        c.write(hge_);
        EXPECT_EQ(qftest::ReadAll(path_), c.after);
    }
}

// Each read passes the opposite of the expected value as its default, so falling back to the
// default cannot pass. The second write must replace the line, not add another.
TEST_F(Ini, WriteThenReadBack) {
    Use("");
    hge_->Ini_SetInt("SYSTEM", "Windowed", 1);
    EXPECT_EQ(hge_->Ini_GetInt("SYSTEM", "Windowed", 0), 1);
    hge_->Ini_SetInt("SYSTEM", "Windowed", 0);
    EXPECT_EQ(hge_->Ini_GetInt("SYSTEM", "Windowed", 1), 0);
    EXPECT_EQ(qftest::ReadAll(path_), "[SYSTEM]\r\nWindowed=0\r\n");
}

TEST_F(Ini, MissingFileGivesDefaultsAndIsCreatedOnWrite) {
    // Neither the file nor its folder exists yet.
    path_ = Path("sub/none.ini");
    hge_->System_SetState(HGE_INIFILE, path_.c_str());
    EXPECT_EQ(hge_->Ini_GetInt("SYSTEM", "Windowed", 4), 4);
    EXPECT_FLOAT_EQ(hge_->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f), 0.8f);
    EXPECT_STREQ(hge_->Ini_GetString("SYSTEM", "Name", "x"), "x");
    // The folder is missing: the write fails and says so in the log; nothing crashes.
    std::string log = Path("app.log");
    // The log has to be named before the write, since messages have nowhere to go until then.
    hge_->System_SetState(HGE_LOGFILE, log.c_str());
    hge_->Ini_SetInt("SYSTEM", "Windowed", 1);
    EXPECT_NE(qftest::ReadAll(log).find("Can't write ini file"), std::string::npos);

    // Once the folder exists the same write succeeds without naming the ini file again, so the
    // earlier failure leaves nothing behind that blocks it.
    std::filesystem::create_directories(Path("sub"));
    hge_->Ini_SetInt("SYSTEM", "Windowed", 1);
    EXPECT_EQ(qftest::ReadAll(path_), "[SYSTEM]\r\nWindowed=1\r\n");
}

TEST_F(Ini, UnreadableFileGivesDefaultsAndIsNotOverwritten) {
    // A folder where the file should be cannot be read as one.
    path_ = Path("folder.ini");
    std::filesystem::create_directories(path_);
    hge_->System_SetState(HGE_INIFILE, path_.c_str());
    EXPECT_EQ(hge_->Ini_GetInt("SYSTEM", "Windowed", 4), 4);

    // Root can read a file whatever its mode bits say, so the permission part proves nothing there
    // and is left out.
    if (::geteuid() != 0) {
        Use("[SYSTEM]\r\nWindowed=1\r\n");
        ::chmod(path_.c_str(), 0);
        EXPECT_EQ(hge_->Ini_GetInt("SYSTEM", "Windowed", 4), 4);
        // The write has to give up when it cannot read the old content. Starting from an empty
        // file instead would drop the Windowed line, and replacing a file by rename needs
        // permission on the folder only, so the mode alone would not prevent it.
        hge_->Ini_SetInt("SYSTEM", "Other", 2);
        ::chmod(path_.c_str(), 0644);
        EXPECT_EQ(qftest::ReadAll(path_), "[SYSTEM]\r\nWindowed=1\r\n") << "nothing lost";
    }
}

TEST_F(Ini, NoIniFileSetGivesDefaults) {
    EXPECT_EQ(hge_->Ini_GetInt("SYSTEM", "Windowed", 3), 3);
    hge_->Ini_SetInt("SYSTEM", "Windowed", 1);  // nowhere to write: ignored
    // A null default comes back as an empty string, so the caller still gets a usable pointer.
    EXPECT_STREQ(hge_->Ini_GetString("SYSTEM", "Windowed", nullptr), "");
}

TEST_F(Ini, NumbersUseTheCLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Under a comma locale the usual C parser stops at the dot and reads 0.25 as 0, and the usual
    // formatting would write 1,500000. Both directions are exercised while that locale is active.
    Use("[A]\r\nv=0.25\r\n");
    EXPECT_FLOAT_EQ(hge_->Ini_GetFloat("A", "v", 0.0f), 0.25f);
    hge_->Ini_SetFloat("A", "w", 1.5f);
    // The locale is shared by the whole process, so it is put back before the final check.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(qftest::ReadAll(path_), "[A]\r\nv=0.25\r\nw=1.500000\r\n");
}

}  // namespace
