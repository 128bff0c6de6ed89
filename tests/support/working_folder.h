// Runs a test body in another working folder and goes back afterwards.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace qfsupport {

class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& dir) {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf)) old_ = buf;
        if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
    }
    ~WorkingFolder() {
        if (!old_.empty() && ::chdir(old_.c_str()) != 0) {}
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::string old_;
};

}  // namespace qfsupport
