// A save that dies or fails half way must leave the previous file whole and loadable,
// and a failed save must say so.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "xml/XMLDocument.h"
#include "xml_fixture.h"

using Tessel::XMLDocument;
typedef XMLDocument::ElementPtr ElementPtr;
using namespace xmltest;

namespace {

const char* const kOldText = "<GameState>\n    <Data>\n        <Tags/>\n    </Data>\n</GameState>";

// Tens of megabytes of text, so writing it takes a while.
void FillBig(XMLDocument& doc) {
    const std::string value(400, 'v');
    for (int i = 0; i < 50000; ++i) {
        ElementPtr e = std::make_shared<XMLDocument::XMLElement>("State");
        e->AddAttributeInt("Name", i);
        e->AddAttribute("Value", value);
        doc.GetRoot()->AddElement(e);
    }
}

// Names in dir that start with prefix.
std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) out.push_back(e->d_name);
        ::closedir(d);
    }
    return out;
}

long long SizeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

void ExpectOldFileLoads(const std::string& path) {
    EXPECT_EQ(ReadAll(path), kOldText);
    XMLDocument back("");
    EXPECT_TRUE(back.Load(path));
    EXPECT_EQ(back.GetRoot()->GetString(""), kOldText);
}

class XmlSaveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_ / "state.xml";
        WriteAll(path_, kOldText);
    }
    TempDir dir_;
    std::string path_;
};

}  // namespace

TEST_F(XmlSaveSafety, KilledInTheMiddleOfSaving) {
    XMLDocument big("GameState");
    FillBig(big);
    const std::string bigText = big.GetRoot()->GetString("");

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        big.Save(path_);
        ::_exit(0);
    }
    // Wait until the new text is being written beside the old file, then kill.
    bool caughtMidSave = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<std::string> temps = Entries(dir_.folder(), ".state.xml");
        if (!temps.empty() && SizeOf(dir_ / temps[0]) > 0) {
            caughtMidSave = true;
            break;
        }
        int status;
        if (::waitpid(child, &status, WNOHANG) == child) {
            child = -1;
            break;
        }
    }
    if (child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(caughtMidSave) << "the save ended before it could be interrupted";

    std::vector<std::string> leftovers = Entries(dir_.folder(), ".state.xml");
    RecordProperty("killed_before_rename", leftovers.empty() ? "no" : "yes");
    if (!leftovers.empty()) {
        // Killed before the rename: the old file, whole.
        ExpectOldFileLoads(path_);
    } else {
        // The rename won the race with the kill: the new file, whole.
        EXPECT_EQ(ReadAll(path_), bigText);
    }
}

TEST_F(XmlSaveSafety, FullDiskReportsFailure) {
    ErrorReports reports(dir_ / "errors.txt");
    XMLDocument big("GameState");
    FillBig(big);
    const qfsupport::ChildOutput run = qfsupport::RunInChild(dir_.path(), {}, [&](std::ostream&) {
        // Files may not grow beyond 64 KiB in this process: writes fail as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return big.Save(path_) ? 1 : 0;
    });
    EXPECT_EQ(run.exitCode, 0) << "the failed save was reported as success";
    ExpectOldFileLoads(path_);
    EXPECT_TRUE(Entries(dir_.folder(), ".state.xml").empty()) << "temporary file left behind";
    EXPECT_NE(reports.Text().find("Cannot save the XML file \"" + path_ + "\": cannot write"), std::string::npos)
        << reports.Text();
}

TEST_F(XmlSaveSafety, UnwritableFolderReportsFailure) {
    ErrorReports reports(dir_ / "errors.txt");
    XMLDocument doc("New");
    // A folder that cannot be made (a file stands in its place).
    WriteAll(dir_ / "blocker", "x");
    EXPECT_FALSE(doc.Save(dir_ / "blocker/sub/state.xml"));
    EXPECT_NE(reports.Text().find("Cannot save the XML file"), std::string::npos);

    if (::geteuid() != 0) {  // permissions do not stop root
        ::chmod(dir_.folder().c_str(), 0555);
        EXPECT_FALSE(doc.Save(path_));
        ::chmod(dir_.folder().c_str(), 0755);
        ExpectOldFileLoads(path_);
    }
}

TEST_F(XmlSaveSafety, FailuresGoToStandardErrorUntilASinkIsSet) {
    XMLDocument doc("New");
    WriteAll(dir_ / "blocker", "x");
    const std::string path = dir_ / "blocker/state.xml";
    const std::string message = "Cannot save the XML file \"" + path + "\": ";

    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.Save(path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(message), std::string::npos);

    {
        ErrorReports reports(dir_ / "errors.txt");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(doc.Save(path));
        EXPECT_FALSE(doc.Save(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a sink replaces standard error";
        std::string text = reports.Text();
        EXPECT_EQ(text.find(message), 0u) << text;
        EXPECT_NE(text.find(message, 1), std::string::npos) << "one report per failure: " << text;
    }

    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.Save(path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(message), std::string::npos) << "a null sink restores it";
}
