/*
 * Splits strings, takes paths apart and lists folders. Paths may come in with either slash; the
 * folder parts and joined paths built here use backslashes, while listing goes through the qf
 * functions. ParseToolsDirectory builds on the other helpers: it walks the subfolders, sorts their
 * files into icon slots by name prefix and keeps the result for the life of the process. It throws
 * for a folder that cannot be opened, whereas ParseDirectory returns an empty list for a missing
 * one.
 */
#include "Tessel/Core/FileUtils.h"

#include <dirent.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

#include "qf_files.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string ToNative(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Start of the last path part (after the last separator).
size_t LastPartStart(const std::string& path) {
    // A path ending in a separator gives its full length, and so an empty last part.
    size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? 0 : pos + 1;
}

std::string LastPart(const std::string& path) { return path.substr(LastPartStart(path)); }

// The position of the extension's dot in a last part, or npos. "." and ".." have none.
size_t ExtensionDot(const std::string& part) {
    if (part == "." || part == "..") return std::string::npos;
    // The last dot counts: "a.tar.gz" has the extension "gz" and the name "a.tar". A leading dot
    // counts too, so ".config" has an empty name and the extension "config".
    return part.rfind('.');
}

std::string JoinNative(const std::string& folder, const std::string& name) {
    // Without this, an empty folder would put a separator in front and turn a relative name into a
    // rooted one.
    if (folder.empty()) return name;
    if (IsSeparator(folder.back())) return ToNative(folder + name);
    return ToNative(folder + "\\" + name);
}

// Names in a folder, or an exception naming the folder when it cannot be opened.
std::vector<std::string> ListOrThrow(const std::string& folder, bool files, bool folders) {
    std::string real = qf::ResolvePath(folder.empty() ? std::string(".") : folder);
    // Opened only to learn whether it can be and why not; the names come from ListDirectory.
    DIR* d = ::opendir(real.c_str());
    if (!d) {
        // Saved at once, since building the message may change errno.
        int err = errno;
        throw std::runtime_error("cannot list folder \"" + folder + "\": " + std::strerror(err));
    }
    ::closedir(d);
    return qf::ListDirectory(folder, files, folders);
}

}  // namespace

// Each character of delimiters separates on its own. Runs give no empty pieces, but the rest after
// the last delimiter is added even when empty: "a,,b," gives "a", "b" and "", and an empty text
// gives one empty piece.
std::vector<std::string> ExplodeString(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find_first_of(delimiters, start);
        if (pos == std::string::npos) break;
        if (pos > start) out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// Pieces keep the separator that ends them, and the text is trimmed only at its outer ends: "a. b"
// split at "." gives "a." and " b". An empty text gives no pieces.
std::vector<std::string> SplitStringByDelimiters(const std::string& text, const std::vector<std::string>& separators) {
    std::vector<std::string> out;
    const std::string t = boost::algorithm::trim_copy(text);
    size_t p = 0;
    for (;;) {
        size_t best = std::string::npos, bestLen = 0;
        for (const std::string& sep : separators) {
            if (sep.empty()) continue;  // would never advance
            size_t pos = t.find(sep, p);
            if (pos == std::string::npos) continue;
            // The earliest separator wins, and at the same place the longest. With "." and "...",
            // "Wait... no" is cut into "Wait..." and " no", not after the first dot.
            if (best == std::string::npos || pos < best || (pos == best && sep.size() > bestLen)) {
                best = pos;
                bestLen = sep.size();
            }
        }
        if (best == std::string::npos) break;
        out.push_back(t.substr(p, best + bestLen - p));
        p = best + bestLen;
    }
    if (p < t.size()) out.push_back(t.substr(p));
    return out;
}

std::string ExtractFileExtention(const std::string& path) {
    std::string part = LastPart(path);
    size_t dot = ExtensionDot(part);
    return dot == std::string::npos ? std::string() : part.substr(dot + 1);
}

std::string ExtractFileName(const std::string& path) {
    std::string part = LastPart(path);
    size_t dot = ExtensionDot(part);
    return dot == std::string::npos ? part : part.substr(0, dot);
}

std::string ExtractFilePath(const std::string& path) {
    size_t start = LastPartStart(path);
    if (start == 0) return std::string();
    // For "a//b" end starts at 2, the loop moves it to 1 and the result is "a". For "/x" it is 0
    // at once, and the root is returned.
    size_t end = start - 1;  // the separator before the last part
    // Drop a run of separators, but keep a lone root.
    while (end > 0 && IsSeparator(path[end - 1])) --end;
    if (end == 0) return ToNative(path.substr(0, 1));
    return ToNative(path.substr(0, end));
}

bool IsFileExists(const std::string& path) {
    if (path.empty()) return false;
    // A folder counts as existing too, which ParseDirectory relies on.
    return qf::FileExists(path) || qf::DirectoryExists(path);
}

std::vector<std::string> ParseDirectory(const std::string& folder) {
    std::vector<std::string> out;
    if (!IsFileExists(folder)) return out;
    for (const std::string& name : qf::ListDirectory(folder, true, false)) out.push_back(JoinNative(folder, name));
    return out;
}

const std::vector<Tessel::SToolInfo>* ParseToolsDirectory(const std::string& folder) {
    return ParseToolsDirectory(folder, "InvIcon", "WndIcon");
}

const std::vector<Tessel::SToolInfo>* ParseToolsDirectory(const std::string& folder, const std::string& invPrefix,
                                                          const std::string& windowPrefix) {
    // Keyed by the folder text as given, so "a/b" and "a\b" are scanned separately. Entries are
    // not removed and map nodes do not move, so the returned pointers stay valid as more folders
    // are added. A scan that throws stores nothing, and the next call tries again.
    static std::map<std::string, std::vector<Tessel::SToolInfo>> cache;
    auto cached = cache.find(folder);
    if (cached != cache.end()) return &cached->second;

    std::vector<Tessel::SToolInfo> tools;
    for (const std::string& toolFolder : ListOrThrow(folder, false, true)) {
        const std::string toolPath = JoinNative(folder, toolFolder);
        Tessel::SToolInfo info;
        for (const std::string& file : ListOrThrow(toolPath, true, false)) {
            const std::string stem = ExtractFileName(file);
            const std::string filePath = JoinNative(toolPath, file);
            // Case is ignored and the first fitting prefix decides. If several files fit one slot,
            // the last one listed stays.
            if (boost::algorithm::istarts_with(stem, invPrefix)) info.toolInvPath = filePath;
            else if (boost::algorithm::istarts_with(stem, windowPrefix)) info.toolWindowPath = filePath;
            else if (boost::algorithm::istarts_with(stem, "EmptyIcon")) info.toolEmptyPath = filePath;
        }
        // A subfolder without both the inventory and the window icon is left out; the empty icon
        // is optional.
        if (!info.toolInvPath.empty() && !info.toolWindowPath.empty()) {
            // Cuts the folder name at its last dot, so "Lamp.01" becomes "Lamp".
            info.toolName = ExtractFileName(toolFolder);
            tools.push_back(info);
        }
    }
    return &cache.emplace(folder, std::move(tools)).first->second;
}
