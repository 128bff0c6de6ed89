// A scratch folder for one test, removed with everything in it afterwards.
#pragma once

#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "qf_files.h"
#include "temp_dir.h"

class TempFolder : public qfsupport::TempDir {
public:
    TempFolder() : qfsupport::TempDir("kit_base_", qf::InvalidateDirectoryCache) {}

    const std::string& Path() const { return folder(); }

    // Writes a file below the folder, making its parent folders.
    std::string Write(const std::string& rel, const std::string& bytes) const {
        std::string full = folder() + "/" + rel;
        boost::filesystem::create_directories(boost::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        qf::InvalidateDirectoryCache();
        return full;
    }
    std::string MakeFolder(const std::string& rel) const {
        std::string full = folder() + "/" + rel;
        boost::filesystem::create_directories(full);
        qf::InvalidateDirectoryCache();
        return full;
    }
};
