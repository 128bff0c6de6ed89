// Starts a real program (the game executable) as a separate process, in a chosen working
// folder and environment, and collects its exit code, standard output and standard error.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "file_text.h"

namespace qfsupport {

struct ProgramOutput {
    int exitCode = -1;  // 128 + signal when it was killed; -1 when it could not start
    bool timedOut = false;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs exe with no arguments in dir (ending in '/'); env is applied over this process's
// environment (an empty value unsets). The output goes through dir/stdout.txt and
// dir/stderr.txt. A run longer than timeoutSeconds is killed.
inline ProgramOutput RunProgram(const std::string& exe, const std::string& dir, const Env& env,
                                int timeoutSeconds = 60) {
    ProgramOutput run;
    const std::string outFile = dir + "stdout.txt", errFile = dir + "stderr.txt";
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        for (const auto& kv : env) {
            if (kv.second.empty()) ::unsetenv(kv.first.c_str());
            else ::setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
        if (::chdir(dir.c_str()) != 0 || !std::freopen(outFile.c_str(), "w", stdout) ||
            !std::freopen(errFile.c_str(), "w", stderr))
            ::_exit(126);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return run;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    return run;
}

}  // namespace qfsupport
