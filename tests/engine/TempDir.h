// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

// Owns its folder: the constructor creates it and the destructor deletes it.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/qf-engine-XXXXXX";
        char* p = ::mkdtemp(tmpl);
        path_ = p ? std::string(p) + "/" : std::string();
    }
    ~TempDir() {
        // An empty path means that creation failed, and there is nothing to remove. FTW_DEPTH
        // visits contents before their folder, as remove needs it empty; FTW_PHYS keeps the walk
        // from following symbolic links.
        if (!path_.empty())
            ::nftw(path_.c_str(), [](const char* f, const struct stat*, int, struct FTW*) { return ::remove(f); }, 16,
                   FTW_DEPTH | FTW_PHYS);
    }
    // A copy would delete the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in '/'.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

inline size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Moving on by one character counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}
