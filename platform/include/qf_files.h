// Files as game content names them: either separator, any letter case. Every open,
// existence test and listing of the program goes through here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qf {

// Forward slashes, no doubled separators ("data\\Sub\\x.png" -> "data/Sub/x.png").
std::string NormalizeSeparators(const std::string& path);

// The path as it exists on disk: the exact path when it exists, else each component
// matched case-blind against its folder. Components that do not exist (yet) are kept as
// given, below the part that was found.
// Relative paths are taken against the working folder.
std::string ResolvePath(const std::string& path);

bool FileExists(const std::string& path);  // a regular file
bool DirectoryExists(const std::string& path);
// Size in bytes, or -1 when the file cannot be read.
long long FileSize(const std::string& path);

// Names (not paths) in a folder, sorted case-blind; "." and ".." left out.
std::vector<std::string> ListDirectory(const std::string& dir, bool files, bool folders);

// Reads a whole file. False when it cannot be opened or read.
bool ReadFile(const std::string& path, std::string& out);

// Writes a file so that a crash or a full disk leaves the old file intact: a temporary
// file in the same folder, flushed, synced and renamed over the target. Creates missing
// folders when asked. On failure the target is untouched and error says why.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                     bool createFolders = false);
inline bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error = nullptr,
                            bool createFolders = false) {
    return WriteFileAtomic(path, data.data(), data.size(), error, createFolders);
}

// Creates a folder and its parents. True when it exists afterwards.
bool CreateFolders(const std::string& path);

// The game folder: QF_GAME_DIR, else the executable's folder; absolute, ends in '/'.
std::string GameFolder();
// Makes the game folder the working folder, so paths relative to either agree. False
// (working folder unchanged) when it cannot be entered.
bool EnterGameFolder();
// The running program's full path, or "" when it cannot be read.
std::string ExecutablePath();

// Case-blind comparison of ASCII letters, as used for listings.
bool LessCaseBlind(const std::string& a, const std::string& b);

// Forget the cached folder listings (after the program writes or removes files).
void InvalidateDirectoryCache();

}  // namespace qf
