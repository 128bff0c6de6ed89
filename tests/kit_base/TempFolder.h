// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "qf_files.h"

// Makes a uniquely named folder under /tmp and deletes the tree when the object dies. Files and
// subfolders go in through methods that return the full path and then drop qf's directory cache.
// Copying is disabled, so one object owns each folder.
class TempFolder {
public:
    TempFolder() {
        // A writable array, because mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/kit_base_XXXXXX";
        char* made = ::mkdtemp(tmpl);
        path_ = made ? made : "";
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failure here instead of throwing from the
        // destructor.
        boost::system::error_code ec;
        if (!path_.empty()) boost::filesystem::remove_all(path_, ec);
        qf::InvalidateDirectoryCache();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

    // Writes a file below the folder, making its parent folders.
    std::string Write(const std::string& rel, const std::string& bytes) const {
        std::string full = path_ + "/" + rel;
        boost::filesystem::create_directories(boost::filesystem::path(full).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are flushed
        // before the cache is dropped.
        std::ofstream(full, std::ios::binary) << bytes;
        qf::InvalidateDirectoryCache();
        return full;
    }
    std::string MakeFolder(const std::string& rel) const {
        std::string full = path_ + "/" + rel;
        boost::filesystem::create_directories(full);
        qf::InvalidateDirectoryCache();
        return full;
    }

private:
    std::string path_;
};
