#include "Tessel/Core/ExternalProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace Tessel {

namespace {

// Everything the child needs is made before fork: after it, only plain system calls.
struct ArgList {
    explicit ArgList(const std::vector<std::string>& args) {
        for (const std::string& a : args) {
            text.emplace_back(a.begin(), a.end());
            text.back().push_back('\0');
        }
        for (std::vector<char>& t : text) pointers.push_back(t.data());
        pointers.push_back(nullptr);
    }
    std::vector<std::vector<char>> text;
    std::vector<char*> pointers;
};

// In the child, between fork and exec: the game's own files (logs, sockets, the GPU)
// stay the game's.
void CloseInheritedFiles() {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
#endif
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
}

bool WaitFor(pid_t pid, int* status) {
    while (::waitpid(pid, status, 0) < 0)
        if (errno != EINTR) return false;
    return true;
}

double Now() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

std::string FindProgramOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return std::string();
    const char* path = std::getenv("PATH");
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::string();
}

bool StartProgramDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    ArgList args(argv);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            CloseInheritedFiles();
            ::execv(args.pointers[0], args.pointers.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    if (!WaitFor(child, &status)) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunProgramAndWait(const std::vector<std::string>& argv, double timeoutSeconds) {
    if (argv.empty() || argv[0].empty()) return false;
    ArgList args(argv);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        CloseInheritedFiles();
        ::execv(args.pointers[0], args.pointers.data());
        ::_exit(127);
    }
    const double deadline = Now() + timeoutSeconds;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return false;
        if (Now() >= deadline) {
            // A settings tool that hangs (no session bus, say) must not hang the game.
            ::kill(child, SIGKILL);
            WaitFor(child, &status);
            return false;
        }
        const timespec pause = {0, 2 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Tessel
