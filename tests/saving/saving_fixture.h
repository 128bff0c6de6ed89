// Small helpers of the saving tests: a scratch folder, whole-file reads and writes,
// a working-folder switch and the HTML log pointed at a scratch file.
#pragma once

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "temp_dir.h"
#include "working_folder.h"

namespace savingtest {

class TempFolder : public qfsupport::TempDir {
public:
    TempFolder() : qfsupport::TempDir("qf_saving_") {
        if (folder().empty()) throw std::runtime_error("mkdtemp failed");
    }
    const std::string& path() const { return folder(); }
};

inline bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

using qfsupport::WorkingFolder;
using qfsupport::WriteAll;

// The HTML log written to a scratch file for the length of a test.
class LogFile {
public:
    explicit LogFile(const std::string& path) : path_(path) {
        CHtmlLog& log = CHtmlLog::Instance();
        log.Reset();
        SSystemSummary s;
        s.computer = "test";
        log.SetSummary(s);
        log.SetPath(path_);
        log.Open();
        start_ = ReadAll(path_).size();
    }
    ~LogFile() { CHtmlLog::Instance().Reset(); }
    // Everything written since the log was opened.
    std::string Text() const { return ReadAll(path_); }

private:
    std::string path_;
    size_t start_ = 0;
};

}  // namespace savingtest
