// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

#include "file_text.h"
#include "temp_dir.h"

class TempDir : public qfsupport::TempDir {
public:
    TempDir() : qfsupport::TempDir("qf-engine-") {}
};

using qfsupport::ReadAll;
using qfsupport::WriteAll;

inline size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}
