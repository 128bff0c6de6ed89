// Small helpers over strings and the file system shared by the kit, the shell and the
// scripts. Paths may use either separator; paths handed back use '\', which every open
// of the program accepts (the resolver in qf_files.h).
#pragma once

#include <string>
#include <vector>

namespace Tessel {

// One tool of the inventory, found by ParseToolsDirectory.
struct SToolInfo {
    std::string toolName;        // the tool folder's name, cut before its last '.'
    std::string toolInvPath;     // inventory picture
    std::string toolWindowPath;  // window picture
    std::string toolEmptyPath;   // "EmptyIcon..." picture, when the folder has one
    std::string reserved;        // always empty
};

}  // namespace Tessel

// Cuts text at every character of delimiters. Empty pieces between delimiters are
// dropped; the last piece is always kept, even when empty ("" gives one empty piece).
std::vector<std::string> ExplodeString(const std::string& text, const std::string& delimiters);

// Trims the text, then cuts it behind each separator found, each piece keeping its
// separator. Where two separators start at the same place the longer one wins.
std::vector<std::string> SplitStringByDelimiters(const std::string& text, const std::vector<std::string>& separators);

// Parts of a path: "data/Tex/Back.alpha.jpg" -> "jpg", "Back.alpha", "data\Tex".
std::string ExtractFileExtention(const std::string& path);
std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path);

// Anything (file or folder) at the path.
bool IsFileExists(const std::string& path);

// The regular files of a folder as folder + '\' + name, sorted case-blind. Empty when
// the folder does not exist.
std::vector<std::string> ParseDirectory(const std::string& folder);

// The tools below a folder: every sub-folder holding both an inventory and a window
// picture (file names starting with the prefixes, letter case ignored). The result is
// cached by the folder text for the life of the program; later calls with the same
// text return the same list whatever the prefixes. Throws std::runtime_error when the
// folder cannot be listed (nothing is cached then).
const std::vector<Tessel::SToolInfo>* ParseToolsDirectory(const std::string& folder);
const std::vector<Tessel::SToolInfo>* ParseToolsDirectory(const std::string& folder, const std::string& invPrefix,
                                                          const std::string& windowPrefix);
