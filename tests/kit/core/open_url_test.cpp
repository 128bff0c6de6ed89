// OpenUrlFromFile hands the first word of a file to the desktop's opener as one
// argument, never through a shell, and only for web and mail addresses. The opener
// here is a stand-in on PATH that writes down the arguments it was given. Also files and
// processes that are not the usual: a huge file (only its head is read), a first word
// longer than that head, a game that ignores SIGCHLD, and descriptors above 1024 where
// the system cannot close a range at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "Tessel/Core/Application.h"
#include "Tessel/Core/ScriptManager.h"
#include "address_space.h"
#include "app_child.h"
#include "child_process.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "temp_dir.h"

using namespace qfapp;

namespace {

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
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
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
        for (int i = 0; i < 500; ++i) {
            std::string text = ReadAll(dir / "opened.txt");
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

    TempDir dir;
    std::string oldPath_, oldCwd_;
};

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ::unlink((dir / "opened.txt").c_str());
        WriteAll(dir / "link.txt", c.file);
        app.OpenUrlFromFile("link.txt");
        EXPECT_EQ(Opened(), c.want);
    }
    for (const char* name : {"pwned", "pwned2", "pwned3", "pwned4"}) EXPECT_NE(::access(name, F_OK), 0) << name;
}

TEST_F(OpenUrlRun, AnythingElseIsLoggedAndNotOpened) {
    const char* words[] = {"file:///etc/passwd", "javascript:alert(1)", "--help", "/usr/bin/xcalc", "http://", ""};
    Tessel::CApplication app;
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

TEST_F(OpenUrlRun, WithoutAnOpenerTheFailureIsLogged) {
    ::setenv("PATH", (dir / "empty-bin").c_str(), 1);
    WriteAll(dir / "link.txt", "https://example.org\n");
    Tessel::CApplication app;
    app.OpenUrlFromFile("link.txt");
    EXPECT_NE(ReadAll(dir / "Log.html").find("OpenUrlFromFile: xdg-open could not be started for https://example.org"),
              std::string::npos);
}

using qfsupport::kAddressSanitizer;

// A scratch game folder with a stand-in opener on PATH: it writes its argument and
// whether descriptor 2000 reached it.
class UrlFolder : public qfsupport::TempDir {
public:
    UrlFolder() : qfsupport::TempDir("qf-url-") {
        ::mkdir((*this / "bin").c_str(), 0755);
        qfsupport::WriteAll(*this / "bin/xdg-open",
                            "#!/bin/sh\n"
                            "out=\"$(dirname \"$0\")/../opened.txt\"\n"
                            "if [ -e /proc/$$/fd/2000 ]; then fd=open; else fd=closed; fi\n"
                            "printf '%s fd2000=%s\\n' \"$1\" \"$fd\" > \"$out.tmp\"\n"
                            "mv \"$out.tmp\" \"$out\"\n");
        ::chmod((*this / "bin/xdg-open").c_str(), 0755);
    }
    qfsupport::Env Env() const {
        const char* path = std::getenv("PATH");
        return {{"PATH", *this / "bin:" + (path ? path : "/usr/bin:/bin")}};
    }
    // What the opener wrote, waiting a while for it (it runs on its own).
    std::string Opened() const {
        for (int i = 0; i < 500; ++i) {
            const std::string text = qfsupport::ReadAll(*this / "opened.txt");
            if (!text.empty()) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }
    std::string Log() const { return qfsupport::ReadAll(*this / "Log.html"); }
};

// In a child: the log in the folder, then body, then OpenUrlFromFile("link.txt").
qfsupport::ChildOutput OpenInChild(const UrlFolder& dir, const std::function<int()>& before) {
    return qfsupport::RunInChild(dir.path(), dir.Env(), [&](std::ostream&) {
        CHtmlLog::Instance().SetPath(dir / "Log.html");
        CHtmlLog::Instance().Open();
        if (const int code = before()) return code;
        Tessel::CApplication app;
        app.OpenUrlFromFile("link.txt");
        return 0;
    });
}

TEST(OpenUrlSafety, OnlyTheHeadOfAHugeFileIsRead) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    UrlFolder dir;
    {
        std::ofstream link(dir / "link.txt", std::ios::binary);
        link << "https://example.org/huge and the rest\n";
    }
    ASSERT_EQ(::truncate((dir / "link.txt").c_str(), 4LL << 30), 0);  // 4 GB, sparse
    const qfsupport::ChildOutput run = OpenInChild(dir, [] {
        // Far less room than the file: reading it whole would fail.
        return qfsupport::LimitAddressSpace(256LL << 20) ? 0 : 3;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.Opened(), "https://example.org/huge fd2000=closed\n");
}

TEST(OpenUrlSafety, AFirstWordLongerThanTheHeadIsNotOpened) {
    struct Row {
        std::string file;
        std::string opened;  // "" when nothing may be opened
    } rows[] = {
        {"https://example.org/" + std::string(70000, 'x'), ""},
        // Ends where the head ends: the file goes on, or the file ends there too.
        {"  \n" + ("https://example.org/" + std::string(65536 - 23, 'y')) + "y", ""},
        {"  \n" + ("https://example.org/" + std::string(65536 - 23, 'y')),
         "https://example.org/" + std::string(65536 - 23, 'y') + " fd2000=closed\n"},
        {"https://example.org/" + std::string(60000, 'z') + " tail" + std::string(100000, 't'),
         "https://example.org/" + std::string(60000, 'z') + " fd2000=closed\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.size());
        UrlFolder dir;
        qfsupport::WriteAll(dir / "link.txt", row.file);
        const qfsupport::ChildOutput run = OpenInChild(dir, [] { return 0; });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        if (row.opened.empty()) {
            EXPECT_NE(dir.Log().find("OpenUrlFromFile: the first word of link.txt does not end within its first "
                                     "65536 bytes; it was not opened."),
                      std::string::npos);
            EXPECT_NE(::access((dir / "opened.txt").c_str(), F_OK), 0);
        } else {
            EXPECT_EQ(dir.Opened(), row.opened);
            EXPECT_EQ(dir.Log().find("OpenUrlFromFile"), std::string::npos);
        }
    }
}

// A game that ignores SIGCHLD never sees its children's exit codes: a started opener is
// still a success, and an opener that cannot run is still a failure.
TEST(OpenUrlSafety, AnIgnoredSigchldChangesNoAnswer) {
    struct Row {
        const char* name;
        bool runnable;
    } rows[] = {{"opener runs", true}, {"opener cannot run", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UrlFolder dir;
        qfsupport::WriteAll(dir / "link.txt", "https://example.org/child\n");
        // Executable, but no program: exec fails.
        if (!row.runnable)
            qfsupport::WriteAll(dir / "bin/xdg-open", std::string("\x7f"
                                                                  "ELF",
                                                                  4));
        const qfsupport::ChildOutput run = OpenInChild(dir, [] {
            std::signal(SIGCHLD, SIG_IGN);
            return 0;
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const bool warned = dir.Log().find(
                                "OpenUrlFromFile: xdg-open could not be started for "
                                "https://example.org/child") != std::string::npos;
        if (row.runnable) {
            EXPECT_EQ(dir.Opened(), "https://example.org/child fd2000=closed\n");
            EXPECT_FALSE(warned);
        } else {
            EXPECT_TRUE(warned);
        }
    }
}

// Makes close_range fail as on a kernel without it, so the opener's descriptors are
// closed one by one.
bool WithoutCloseRange() {
#ifdef SYS_close_range
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{(unsigned short)(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
           ::syscall(SYS_close_range, 5000u, 5000u, 0u) != 0;
#else
    return true;
#endif
}

TEST(OpenUrlSafety, DescriptorsUpToTheRealLimitAreClosed) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the filter is written for x86-64";
#endif
    UrlFolder dir;
    qfsupport::WriteAll(dir / "link.txt", "https://example.org/fds\n");
    const qfsupport::ChildOutput run = OpenInChild(dir, [] {
        rlimit files{};
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 3;
        if (files.rlim_max != RLIM_INFINITY && files.rlim_max < 4096) return 4;
        files.rlim_cur = 4096;
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0) return 3;
        if (::dup2(2, 2000) != 2000) return 3;  // inherited by children unless closed
        return WithoutCloseRange() ? 0 : 5;
    });
    if (run.exitCode == 4 || run.exitCode == 5) GTEST_SKIP() << "no room for descriptor 2000 or no seccomp here";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.Opened(), "https://example.org/fds fd2000=closed\n");
    EXPECT_EQ(dir.Log().find("OpenUrlFromFile"), std::string::npos);
}

}  // namespace
