// The one scratch folder of the tests: made for one test (or one process), removed with
// everything in it afterwards (read-only entries a test leaves behind included). Writes
// through it and its removal drop the platform's cached directory listings, so a path
// resolved case-blind sees the folder as it is.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "file_text.h"
#include "qf_files.h"

namespace qfsupport {

inline int RemoveTreeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0755);
    return ::remove(path);
}

// Removes a folder and everything below it.
inline void RemoveTree(const std::string& path) {
    if (!path.empty()) ::nftw(path.c_str(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS);
    qf::InvalidateDirectoryCache();
}

class TempDir {
public:
    // Made as /tmp/<prefix>XXXXXX.
    explicit TempDir(const std::string& prefix = "qf-test-") {
        std::string tmpl = "/tmp/" + prefix + "XXXXXX";
        if (char* made = ::mkdtemp(&tmpl[0])) folder_ = made;
        path_ = folder_.empty() ? std::string() : folder_ + "/";
    }
    ~TempDir() { RemoveTree(folder_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in '/' ("" when the folder could not be made).
    const std::string& path() const { return path_; }
    // The same without the trailing '/'.
    const std::string& folder() const { return folder_; }
    std::string operator/(const std::string& rel) const { return path_ + rel; }

    // Writes a file below the folder, making its parent folders; gives its path.
    std::string Write(const std::string& rel, const std::string& bytes) const {
        const std::string full = path_ + rel;
        WriteAllMakingFolders(full, bytes);
        qf::InvalidateDirectoryCache();
        return full;
    }
    // Makes a folder below it (and its parents); gives its path.
    std::string MakeFolder(const std::string& rel) const {
        const std::string full = path_ + rel;
        MakeFolders(full);
        qf::InvalidateDirectoryCache();
        return full;
    }

private:
    std::string folder_, path_;
};

}  // namespace qfsupport
