// A scratch folder for one test, removed with everything in it afterwards (read-only
// entries a test leaves behind included).
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace qfsupport {

inline int RemoveTreeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0755);
    return ::remove(path);
}

// Removes a folder and everything below it.
inline void RemoveTree(const std::string& path) {
    if (!path.empty()) ::nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

class TempDir {
public:
    // Made as /tmp/<prefix>XXXXXX; afterRemoval runs once the folder is gone.
    explicit TempDir(const std::string& prefix, void (*afterRemoval)() = nullptr) : afterRemoval_(afterRemoval) {
        std::string tmpl = "/tmp/" + prefix + "XXXXXX";
        if (char* made = ::mkdtemp(&tmpl[0])) folder_ = made;
        path_ = folder_.empty() ? std::string() : folder_ + "/";
    }
    ~TempDir() {
        RemoveTree(folder_);
        if (afterRemoval_) afterRemoval_();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in '/' ("" when the folder could not be made).
    const std::string& path() const { return path_; }
    // The same without the trailing '/'.
    const std::string& folder() const { return folder_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string folder_, path_;
    void (*afterRemoval_)();
};

}  // namespace qfsupport
