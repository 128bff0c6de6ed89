// OpenUrlFromFile hands the first word of a file to the desktop's opener as one
// argument, never through a shell, and only for web and mail addresses. The opener
// here is a stand-in on PATH that writes down the arguments it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "engine/Core/HtmlLog.h"

using namespace qfapp;

namespace {

// Follows an address from a text file to the desktop opener in two layers. The first two tests
// feed tables to the static helpers FirstWord and IsOpenableAddress, with no process started. The
// OpenUrlRun tests then call OpenUrlFromFile on a real link.txt and judge it by what a script
// named xdg-open, placed first on PATH, recorded, or by the rows in Log.html. That fixture changes
// PATH, the working directory and the log singleton, all shared by the whole process, so SetUp and
// TearDown must stay paired.
TEST(OpenUrl, FirstWordOfTheFile) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://a.example/x", "http://a.example/x"},
        {"  \t\r\n https://a.example/  more words\n", "https://a.example/"},
        {"\xEF\xBB\xBFmailto:me@example.org\r\n", "mailto:me@example.org"},
        {"", ""},
        {" \n\t ", ""},
        {"one\ttwo", "one"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tessel::CApplication::FirstWord(c.first), c.second) << c.first;
}

// The scheme is matched without regard to case, something must follow it, and the control bytes
// 0x01 and 0x7F rule an address out. The leading space in the last row is refused because skipping
// blanks is FirstWord's job, not this check's.
TEST(OpenUrl, OnlyWebAndMailAddressesMayBeOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org", true},
        {"https://example.org/a?b=1&c=2#top", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:someone@example.org", true},
        {"http://", false},  // nothing after the scheme
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"/usr/bin/xcalc", false},
        {"--help", false},
        {"xdg-open", false},
        {"", false},
        {"http://example.org/\x01", false},
        {"http://example.org/\x7F", false},
        {" http://example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Tessel::CApplication::IsOpenableAddress(c.first), c.second) << c.first;
}

class OpenUrlRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the pointer from getenv may no longer hold once setenv
        // changes the variable.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
        // The tests name link.txt and the pwned files without a folder, so both resolve inside the
        // temporary one.
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
        // The stand-in opener: one line with the argument count, then each argument.
        WriteAll(dir / "bin/xdg-open",
                 "#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/../opened.txt\"\n"
                 "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                 "mv \"$out.tmp\" \"$out\"\n");
        ::chmod((dir / "bin/xdg-open").c_str(), 0755);
        ::setenv("PATH", (dir / "bin:" + oldPath_).c_str(), 1);
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir / "Log.html");
        CHtmlLog::Instance().Open();
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        Tessel::CScriptManager::Reset();  // the application's shut-down closed the host
        CHtmlLog::Instance().Reset();
        (void)::chdir(oldCwd_.c_str());
    }

    // What the opener wrote, waiting for it a while (it runs on its own).
    std::string Opened() {
        // At most 500 waits of 10 ms, about five seconds. The script writes a .tmp file and
        // renames it, so text that is not empty is already complete.
        for (int i = 0; i < 500; ++i) {
            std::string text = ReadAll(dir / "opened.txt");
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Running out of time gives an empty string, which matches no expected text, since each of
        // those begins with the argument count.
        return std::string();
    }

    TempDir dir;
    std::string oldPath_, oldCwd_;
};

// The first address is full of shell syntax, with ${IFS} in place of blanks because a real blank
// would end the first word. The wanted text starts with 1, the argument count, and holds the
// address in brackets unchanged.
TEST_F(OpenUrlRun, TheAddressIsOneArgumentAndNoShellSeesIt) {
    struct Case {
        std::string file;
        std::string want;
    } cases[] = {
        {"https://example.org/?q=`touch${IFS}pwned`;touch${IFS}pwned2&x=$(touch${IFS}pwned3)|touch${IFS}pwned4\n",
         "1\n[https://example.org/?q=`touch${IFS}pwned`;touch${IFS}pwned2&x=$(touch${IFS}pwned3)|touch${IFS}pwned4]\n"},
        {"\xEF\xBB\xBF  mailto:someone@example.org and the rest\n", "1\n[mailto:someone@example.org]\n"},
        {"HTTP://EXAMPLE.ORG/'quoted'\"double\"", "1\n[HTTP://EXAMPLE.ORG/'quoted'\"double\"]\n"},
    };
    Tessel::CApplication app;
    // Each round removes opened.txt first, or Opened() would return the previous case's text at
    // once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ::unlink((dir / "opened.txt").c_str());
        WriteAll(dir / "link.txt", c.file);
        app.OpenUrlFromFile("link.txt");
        EXPECT_EQ(Opened(), c.want);
    }
    // Had a shell run any of the touch commands, its file would be in the current folder by now.
    for (const char* name : {"pwned", "pwned2", "pwned3", "pwned4"}) EXPECT_NE(::access(name, F_OK), 0) << name;
}

TEST_F(OpenUrlRun, AnythingElseIsLoggedAndNotOpened) {
    const char* words[] = {"file:///etc/passwd", "javascript:alert(1)", "--help", "/usr/bin/xcalc", "http://", ""};
    Tessel::CApplication app;
    // The empty word still writes a newline, so the file exists and its empty first word is
    // logged. That differs from the missing file below, which leaves no row.
    for (const char* word : words) {
        WriteAll(dir / "link.txt", std::string(word) + "\n");
        app.OpenUrlFromFile("link.txt");
    }
    app.OpenUrlFromFile("no-such-file.txt");  // nothing at all
    // Nothing was started, so nothing can still be on its way.
    EXPECT_NE(::access((dir / "opened.txt").c_str(), F_OK), 0);
    const std::string html = ReadAll(dir / "Log.html");
    for (const char* word : words)
        EXPECT_NE(html.find(std::string("OpenUrlFromFile: \"") + word +
                            "\" from link.txt is not an http, https or mailto address; it was not opened."),
                  std::string::npos)
            << word;
    EXPECT_EQ(html.find("no-such-file"), std::string::npos);
}

// PATH is replaced here, not extended, so neither the script nor an installed opener can be found.
// The log is read right after the call, so the failed start must be reported before
// OpenUrlFromFile returns.
TEST_F(OpenUrlRun, WithoutAnOpenerTheFailureIsLogged) {
    ::setenv("PATH", (dir / "empty-bin").c_str(), 1);
    WriteAll(dir / "link.txt", "https://example.org\n");
    Tessel::CApplication app;
    app.OpenUrlFromFile("link.txt");
    EXPECT_NE(ReadAll(dir / "Log.html").find("OpenUrlFromFile: xdg-open could not be started for https://example.org"),
              std::string::npos);
}

}  // namespace
