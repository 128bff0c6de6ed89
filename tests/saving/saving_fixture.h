// Small helpers of the saving tests: a scratch folder, whole-file reads and writes,
// a working-folder switch and the HTML log pointed at a scratch file.
#pragma once

#include <string>

#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "temp_dir.h"
#include "working_folder.h"

namespace savingtest {

using qfsupport::ReadAll;
using qfsupport::TempDir;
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
    // Everything written since the log was opened (its head left out).
    std::string Text() const { return ReadAll(path_).substr(start_); }

private:
    std::string path_;
    size_t start_ = 0;
};

}  // namespace savingtest
