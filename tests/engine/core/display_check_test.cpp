#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/Core/Helpers.h"
#include "qf_hooks.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string stderrText;
};

// The program entry's first step in a child process: the display check under the given
// QF_DESKTOP, exit code 1 when it refuses.
Outcome RunEntry(const char* desktop) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 2);
        ::setenv("QF_HEADLESS", "1", 1);
        ::setenv("QF_DESKTOP", desktop, 1);
        qf::ReloadHooks();
        ::_exit(CheckDisplay(1024, 768) ? 0 : 1);
    }
    ::close(fds[1]);
    Outcome out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.stderrText.append(buf, (size_t)n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
    return out;
}

const char* const kPortrait = "Portrait Mode: The game cannot be run in Portrait mode.\n";
const char* const kResolution = "Initialization fail.: The application requires screen resolution 1024 x 768.\n";

TEST(DisplayCheck, Cases) {
    struct {
        const char* desktop;
        int exitCode;
        const char* message;
    } cases[] = {
        {"1920x1080", 0, ""},  // a 1024x768 mode at the desktop's depth
        {"1024x768", 0, ""},
        {"1024x1024", 0, ""},  // square is not portrait
        {"768x1024", 1, kPortrait},
        {"768x1024:1024x768x32", 1, kPortrait},               // portrait wins even with the mode
        {"800x600", 1, kResolution},                          // too small for 1024x768
        {"1600x900:1024x768x16,800x600x32", 1, kResolution},  // only 16-bit 1024x768
        {"1600x900:1024x768x24", 1, kResolution},             // 3 bytes per pixel is not 32-bit
        {"1600x900:800x600x32,1024x768x32", 0, ""},
    };
    for (const auto& c : cases) {
        Outcome o = RunEntry(c.desktop);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.desktop;
        EXPECT_EQ(o.stderrText, c.message) << c.desktop;
    }
}

}  // namespace
