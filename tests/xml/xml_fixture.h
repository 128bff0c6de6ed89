// Helpers of the XML document's tests: a scratch folder, whole-file reads and writes,
// a working-folder switch, and the document's failure reports kept in a file (so a
// forked child's reports reach the parent).
#pragma once

#include <stdexcept>
#include <string>

#include "file_text.h"
#include "temp_dir.h"
#include "working_folder.h"
#include "xml/XMLDocument.h"

namespace xmltest {

using qfsupport::ReadAll;
using qfsupport::WorkingFolder;
using qfsupport::WriteAll;

using qfsupport::TempDir;

// Installs an error sink that appends each report, one per line, to a file; the
// default sink comes back afterwards.
class ErrorReports {
public:
    explicit ErrorReports(const std::string& path) {
        File() = path;
        WriteAll(path, "");
        Tessel::XMLDocument::SetErrorSink(&Append);
    }
    ~ErrorReports() { Tessel::XMLDocument::SetErrorSink(nullptr); }
    ErrorReports(const ErrorReports&) = delete;
    ErrorReports& operator=(const ErrorReports&) = delete;

    std::string Text() const { return ReadAll(File()); }

private:
    static std::string& File() {
        static std::string path;
        return path;
    }
    static void Append(const std::string& message) { WriteAll(File(), ReadAll(File()) + message + "\n"); }
};

}  // namespace xmltest
