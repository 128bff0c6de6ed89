// The one child-process runner of the tests: a test body in a forked child (the platform,
// SDL and OpenAL are process-wide, so each run starts clean), and what it left: exit
// code, standard error and the text the body wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "file_text.h"
#include "qf_hooks.h"

namespace qfsupport {

// Variables set in the child, in order (a later entry wins); an empty value unsets one.
typedef std::vector<std::pair<std::string, std::string>> Env;

// The environment of a headless run: hidden window, null sound device, three frames of
// 0.02 s, no input replay and no shots.
inline Env HeadlessEnv() {
    return {{"QF_HEADLESS", "1"}, {"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"},
            {"QF_FRAMES", "3"},   {"QF_FIXED_DT", "0.02"},          {"QF_INPUT", ""},
            {"QF_SHOTS", ""}};
}

// Sets the variable's entry, or adds one.
inline void SetEnv(Env& env, const std::string& key, const std::string& value) {
    for (auto& kv : env)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    env.push_back({key, value});
}

struct ChildOutput {
    int exitCode = -1;    // 128 + signal when the child was killed
    std::string err;      // the child's standard error
    std::string results;  // what the body wrote
};

// Runs body in a child whose working folder and game folder (QF_GAME_DIR) are dir (ending
// in '/'). The child's standard error goes to dir/stderr.txt, the body's text to
// dir/results.txt; the body's return value is the exit code.
inline ChildOutput RunInChild(const std::string& dir, const Env& env, const std::function<int(std::ostream&)>& body) {
    ChildOutput run;
    const std::string errFile = dir + "stderr.txt";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(errFile.c_str(), "w", stderr)) ::_exit(98);
        for (const auto& kv : env) {
            if (kv.second.empty()) ::unsetenv(kv.first.c_str());
            else ::setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
        ::setenv("QF_GAME_DIR", dir.c_str(), 1);
        qf::ReloadHooks();
        if (::chdir(dir.c_str()) != 0) ::_exit(99);
        std::ostringstream results;
        const int code = body(results);
        WriteAll(dir + "results.txt", results.str());
        std::fflush(stderr);
        std::exit(code);  // a normal exit, so the leak checker looks at the child too
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = ReadAll(errFile);
    run.results = ReadAll(dir + "results.txt");
    return run;
}

// A run of the engine or the application in a child, in a game folder whose save folder
// is save/ in it: the child's output and the save folder's two logs.
struct GameRun : ChildOutput {
    std::string appLog;  // save/app.log, the platform's log
    std::string html;    // save/Log.html
};

inline GameRun RunGameInChild(const std::string& dir, const Env& env, const std::function<int(std::ostream&)>& body) {
    GameRun run;
    static_cast<ChildOutput&>(run) = RunInChild(dir, env, body);
    run.appLog = ReadAll(dir + "save/app.log");
    run.html = ReadAll(dir + "save/Log.html");
    return run;
}

}  // namespace qfsupport
