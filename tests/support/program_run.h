// Starts a program of the build (the game itself) as a user would: in a child process,
// in a game folder, with the environment given and no arguments.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "child_process.h"

namespace qfsupport {

// Runs program with dir (ending in '/') as its working folder and game folder. The
// result holds its exit code (127 when it could not be started), its standard error
// (also in dir/stderr.txt) and its standard output (also in dir/results.txt).
inline ChildOutput RunProgram(const std::string& program, const std::string& dir, const Env& env) {
    return RunInChild(dir, env, [&](std::ostream&) {
        const std::string out = dir + "results.txt";
        if (!std::freopen(out.c_str(), "w", stdout)) return 127;
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
}

}  // namespace qfsupport
