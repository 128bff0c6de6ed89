#include "Tessel/Core/ExternalProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

// The highest descriptor number to close where close_range is missing: the process's
// open-file limit (taken before fork).
int DescriptorLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        files.rlim_cur < rlim_t(INT32_MAX))
        return int(files.rlim_cur);
    return int(INT32_MAX);
}

// In the child, between fork and exec: the game's own files (logs, sockets, the GPU)
// stay the game's. Descriptors below first stay open.
void CloseInheritedFiles(int first, int limit) {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, unsigned(first), ~0u, 0u) == 0) return;
#endif
    for (int fd = first; fd < limit; ++fd) ::close(fd);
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
        // A folder is searchable, not runnable: the search goes on past it.
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

bool StartProgramDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    ArgList args(argv);
    const int limit = DescriptorLimit();
    // Whether the program started comes through a pipe that its exec closes (or that
    // carries the failure), not from exit codes, which a game that ignores SIGCHLD never
    // gets to see.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = ::fork();
        const char failed = 'x';
        if (grandchild == 0) {
            ::setsid();
            // The report pipe becomes descriptor 3, closed by a successful exec.
            if (::dup2(report[1], 3) < 0 || ::fcntl(3, F_SETFD, FD_CLOEXEC) != 0) {
                (void)!::write(report[1], &failed, 1);
                ::_exit(127);
            }
            CloseInheritedFiles(4, limit);
            ::execv(args.pointers[0], args.pointers.data());
            (void)!::write(3, &failed, 1);
            ::_exit(127);
        }
        if (grandchild < 0) (void)!::write(report[1], &failed, 1);
        ::_exit(0);
    }
    ::close(report[1]);
    char answer = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &answer, 1);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // Reap the child (it has ended or is about to); with SIGCHLD ignored the system did.
    int status = 0;
    WaitFor(child, &status);
    return n == 0;
}

bool RunProgramAndWait(const std::vector<std::string>& argv, double timeoutSeconds) {
    if (argv.empty() || argv[0].empty()) return false;
    ArgList args(argv);
    const int limit = DescriptorLimit();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        CloseInheritedFiles(3, limit);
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
