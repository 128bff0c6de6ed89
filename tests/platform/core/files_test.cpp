// Files as game content names them (resolver, listings, the game folder) and the
// platform's resource loading and text log.
#include <unistd.h>

#include <atomic>
#include <climits>
#include <thread>

#include "platform_fixture.h"
#include "qf_files.h"

namespace {

// Builds a small game folder in a temporary place and checks how names written in Windows style
// are turned into real paths, listed, enumerated and loaded. The fixture's tree, with its
// deliberately mixed letter case, is shared by the tests, and some of them add files or change the
// working folder. Because the working folder belongs to the whole process, the fixture records it
// before a test and goes back to it afterwards. The log tests at the end use the plain platform
// fixture and need none of this tree.
class Files : public qftest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        cwd_ = cwd;
        qftest::WriteAll(Path("game/data/sub/file.png"), "PNGDATA");
        // Mixed case, a leading underscore and a digit make the case-blind order differ from plain
        // byte order, which would put the capitals first.
        for (const char* n : {"b.txt", "A.txt", "c.TXT", "_x.dat", "B2.txt"})
            qftest::WriteAll(Path(std::string("game/data/list/") + n), n);
        std::filesystem::create_directories(Path("game/data/list/Zeta"));
        std::filesystem::create_directories(Path("game/data/list/alpha"));
        Hook("QF_GAME_DIR", Path("game"));
    }
    // Without the return to the start folder, later tests would resolve relative paths from the
    // wrong place. A failed return is recorded without leaving the function, so the remaining
    // clean-up still runs.
    void TearDown() override {
        if (::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
        qf::InvalidateDirectoryCache();
        PlatformTest::TearDown();
    }
    std::string cwd_;
};

// The answer carries the spelling found on disk, not the one asked for, and a doubled slash
// collapses into one.
TEST_F(Files, BackslashesAndAnyCaseFindTheFile) {
    std::string game = Path("game");
    EXPECT_EQ(qf::ResolvePath(game + "\\data\\Sub\\File.PNG"), game + "/data/sub/file.png");
    EXPECT_EQ(qf::ResolvePath(game + "/DATA//sub/FILE.png"), game + "/data/sub/file.png");
    EXPECT_TRUE(qf::FileExists(game + "\\Data\\SUB\\file.Png"));
    EXPECT_FALSE(qf::FileExists(game + "\\Data\\SUB\\other.png"));
    // A file made after a folder was indexed is still found.
    qftest::WriteAll(game + "/data/sub/Late.PNG", "x");
    EXPECT_EQ(qf::ResolvePath(game + "/data/SUB/late.png"), game + "/data/sub/Late.PNG");
}

// Parts that exist take their spelling from disk, and the parts from the first missing one onwards
// stay as given. So DATA/NewFolder/x.xml becomes data/NewFolder/x.xml, and a save lands in the
// folder that is already there.
TEST_F(Files, NewFileGoesIntoTheFolderThatMatchesInAnotherCase) {
    std::string game = Path("game");
    EXPECT_EQ(qf::ResolvePath(game + "\\Data\\SUB\\new.xml"), game + "/data/sub/new.xml");
    EXPECT_EQ(qf::ResolvePath(game + "/DATA/NewFolder/x.xml"), game + "/data/NewFolder/x.xml");
    std::string error;
    ASSERT_TRUE(qf::WriteFileAtomic(game + "\\Data\\SUB\\new.xml", std::string("saved"), &error)) << error;
    EXPECT_EQ(qftest::ReadAll(game + "/data/sub/new.xml"), "saved");
    EXPECT_FALSE(std::filesystem::exists(game + "/Data")) << "no second folder in another case";
}

// Names compare as if in lower case: the underscore sorts before the letters a to z, though it
// would come after capitals. The dot sorts before the digit 2, which puts b.txt ahead of B2.txt.
TEST_F(Files, ListingsAreSortedCaseBlind) {
    std::vector<std::string> files = qf::ListDirectory(Path("game/data/LIST"), true, false);
    std::vector<std::string> want = {"_x.dat", "A.txt", "b.txt", "B2.txt", "c.TXT"};
    EXPECT_EQ(files, want);
    std::vector<std::string> folders = qf::ListDirectory(Path("game/data/list"), false, true);
    std::vector<std::string> wantFolders = {"alpha", "Zeta"};
    EXPECT_EQ(folders, wantFolders);
}

TEST_F(Files, GameFolderBecomesTheWorkingFolder) {
    ASSERT_TRUE(qf::EnterGameFolder());
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // The system reports the working folder with symbolic links resolved, so the expected path has
    // to be made canonical before the two can match.
    EXPECT_EQ(std::string(cwd) + "/", std::filesystem::canonical(Path("game")).string() + "/");
    // Relative paths and the game folder now agree.
    EXPECT_EQ(qf::ResolvePath("data\\Sub\\File.PNG"), "data/sub/file.png");
    EXPECT_TRUE(qf::FileExists("DATA/sub/file.png"));
}

// Once the game folder is entered, the relative name would point at game/game if it were taken
// against the current folder. The equal answers before and after show that it is not.
TEST_F(Files, RelativeGameDirHookIsTakenAgainstTheStartFolder) {
    ASSERT_EQ(::chdir(dir_.folder().c_str()), 0);
    Hook("QF_GAME_DIR", "game");
    std::string before = qf::GameFolder();
    ASSERT_TRUE(qf::EnterGameFolder());
    EXPECT_EQ(qf::GameFolder(), before);
    EXPECT_TRUE(qf::FileExists("data/sub/file.png"));
    // A game folder that does not exist makes the call return false.
    Hook("QF_GAME_DIR", "/nonexistent/folder");
    EXPECT_FALSE(qf::EnterGameFolder());
}

TEST_F(Files, ResourceLoadReadsGameFilesInAnyCase) {
    DWORD size = 0;
    void* data = hge_->Resource_Load("data\\Sub\\File.PNG", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "PNGDATA");
    hge_->Resource_Free(data);
    // The result is a full path in the spelling on disk, and a null name gives the game folder
    // itself with a closing slash.
    EXPECT_EQ(std::string(hge_->Resource_MakePath("DATA\\sub\\file.png")), Path("game") + "/data/sub/file.png");
    EXPECT_EQ(std::string(hge_->Resource_MakePath(nullptr)), Path("game") + "/");
}

// The percent signs in the name would be read as conversions if the message were itself used as a
// format string, so the text must come out unchanged in both the error message and the log.
TEST_F(Files, MissingResourceIsAnErrorWrittenVerbatim) {
    std::string log = Path("app.log");
    hge_->System_SetState(HGE_LOGFILE, log.c_str());
    // Starts at a value other than zero, so the check below proves that a failed load resets the
    // size.
    DWORD size = 123;
    EXPECT_EQ(hge_->Resource_Load("data\\%s%n.png", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_STREQ(hge_->System_GetErrorMessage(), "Can't find resource: data\\%s%n.png");
    EXPECT_EQ(qftest::ReadAll(log), "Can't find resource: data\\%s%n.png\n");
    EXPECT_EQ(hge_->Resource_Load(nullptr), nullptr);
}

// Four threads load the same file 50 times each through one platform object, which gives the 200
// successes expected at the end.
TEST_F(Files, ResourceLoadFromTwoThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                DWORD size = 0;
                void* d = hge_->Resource_Load("data/sub/file.png", &size);
                // Threads only count successes in the atomic; the one check is made after they
                // have all been joined.
                if (d && size == 7) ++ok;
                hge_->Resource_Free(d);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), 200);
}

// A call with a pattern starts an enumeration, calls without one continue it, and null marks the
// end. The question mark stands for exactly one character, so b?.txt takes B2.txt but not b.txt.
// As on Windows, *.* also matches names without a dot.
TEST_F(Files, EnumeratesMatchingNamesInOrder) {
    std::vector<std::string> got;
    for (const char* n = hge_->Resource_EnumFiles("data\\List\\*.txt"); n; n = hge_->Resource_EnumFiles())
        got.push_back(n);
    std::vector<std::string> want = {"A.txt", "b.txt", "B2.txt", "c.TXT"};
    EXPECT_EQ(got, want);
    got.clear();
    for (const char* n = hge_->Resource_EnumFiles("data/list/b?.txt"); n; n = hge_->Resource_EnumFiles())
        got.push_back(n);
    EXPECT_EQ(got, std::vector<std::string>{"B2.txt"});
    got.clear();
    for (const char* n = hge_->Resource_EnumFolders("data/list/*.*"); n; n = hge_->Resource_EnumFolders())
        got.push_back(n);
    std::vector<std::string> wantFolders = {"alpha", "Zeta"};
    EXPECT_EQ(got, wantFolders);
    EXPECT_EQ(hge_->Resource_EnumFiles("data/nothing/*"), nullptr);
}

TEST_F(Files, PacksAreRefused) {
    std::string log = Path("app.log");
    hge_->System_SetState(HGE_LOGFILE, log.c_str());
    EXPECT_FALSE(hge_->Resource_AttachPack("data.pak", "secret"));
    std::string text = qftest::ReadAll(log);
    EXPECT_NE(text.find("data.pak"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos) << "the password never reaches the log";
}

class Log : public qftest::PlatformTest {};

// Setting the log file empties it at once, before anything is logged. Each call adds its own line
// break, and a percent sign inside an argument is not interpreted again.
TEST_F(Log, NamingTheFileStartsItAfreshAndEachCallIsOneLine) {
    std::string log = Path("app.log");
    qftest::WriteAll(log, "old run\n");
    hge_->System_SetState(HGE_LOGFILE, log.c_str());
    EXPECT_EQ(qftest::ReadAll(log), "");
    EXPECT_STREQ(hge_->System_GetState(HGE_LOGFILE), log.c_str());
    hge_->System_Log("----HINT: %s", "HGE is created.");
    hge_->System_Log("Production name: %s ( version: %s )", "100% fun", "build 1");
    hge_->System_Log("%d%%", 5);
    EXPECT_EQ(qftest::ReadAll(log), "----HINT: HGE is created.\nProduction name: 100% fun ( version: build 1 )\n5%\n");
}

TEST_F(Log, NoLogFileWritesNothingAndABadFolderIsNotFatal) {
    hge_->System_Log("nowhere");
    std::string bad = Path("missing/app.log");
    ::testing::internal::CaptureStderr();
    // The failure is reported when the file is named, not at the first message, so the capture
    // spans just this call.
    hge_->System_SetState(HGE_LOGFILE, bad.c_str());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(bad), std::string::npos);
    // The name of a log that could not be opened is not kept, and later messages are dropped
    // quietly.
    EXPECT_EQ(hge_->System_GetState(HGE_LOGFILE), nullptr);
    hge_->System_Log("still fine");
    EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace
