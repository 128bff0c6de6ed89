// Starting other programs of the desktop (the browser opener, the desktop's settings
// tool): found on PATH and started with an argument list, never through a shell, with
// the game's own open files closed in the child.
#pragma once

#include <string>
#include <vector>

namespace Tessel {

// The first executable file of that name in the folders of PATH (a default list when
// PATH is unset); "" when there is none.
std::string FindProgramOnPath(const std::string& name);

// Starts argv[0] with the arguments argv and does not wait: the program runs as a
// grandchild in a session of its own, so the game neither blocks on it nor leaves a
// zombie. False when it could not be started (its exec failed included).
bool StartProgramDetached(const std::vector<std::string>& argv);

// Runs argv[0] with the arguments argv (standard input from /dev/null) and waits for
// it, at most timeoutSeconds; a program still running then is killed. True when it ended
// by itself with exit code 0 (never in a process that ignores SIGCHLD, where the exit
// code is lost).
bool RunProgramAndWait(const std::vector<std::string>& argv, double timeoutSeconds);

}  // namespace Tessel
