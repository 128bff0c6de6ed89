// Resource files of the game folder: whole-file loads, paths and folder listings.
// Packs are not supported; the game attaches none.
#include <cstdlib>
#include <cstring>

#include "core/hge_impl.h"
#include "qf_files.h"
#include "qf_text.h"

namespace {

// The game folder + a relative name; absolute names are kept. Either separator.
std::string MakeGamePath(const char* filename) {
    std::string name = filename ? qf::NormalizeSeparators(filename) : std::string();
    if (!name.empty() && name[0] == '/') return name;
    return qf::GameFolder() + name;
}

// Windows wildcard match, case-blind: '*' any run, '?' one character; "*.*" matches
// every name, with or without a dot.
bool WildcardMatch(const char* pat, const char* name) {
    if (std::strcmp(pat, "*.*") == 0) return true;
    const char* starPat = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pat == '*') {
            starPat = ++pat;
            starName = name;
        } else if (*pat == '?' || (*pat && qf::LowerAscii(*pat) == qf::LowerAscii(*name))) {
            ++pat;
            ++name;
        } else if (starPat) {
            pat = starPat;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pat == '*') ++pat;
    return *pat == 0;
}

void ListMatching(const char* wildcard, bool files, std::vector<std::string>& out) {
    out.clear();
    std::string path = MakeGamePath(wildcard ? wildcard : "*.*");
    size_t slash = path.rfind('/');
    std::string dir = path.substr(0, slash + 1);
    std::string pattern = path.substr(slash + 1);
    if (pattern.empty()) pattern = "*.*";
    for (const std::string& name : qf::ListDirectory(dir, files, !files))
        if (WildcardMatch(pattern.c_str(), name.c_str())) out.push_back(name);
}

}  // namespace

void* HGE_Impl::Resource_Load(const char* filename, DWORD* size) {
    // The preload worker may load beside the main thread.
    std::lock_guard<std::mutex> lock(resourceLock_);
    if (size) *size = 0;
    if (!filename || !*filename) {
        PostError("Can't load resource: no file name");
        return nullptr;
    }
    std::string path = MakeGamePath(filename);
    std::string data;
    if (!qf::ReadFile(path, data)) {
        PostError(std::string("Can't find resource: ") + filename);
        return nullptr;
    }
    // One byte more, zero, so text loaders may read it as a string.
    char* block = static_cast<char*>(std::malloc(data.size() + 1));
    if (!block) {
        PostError(std::string("Can't allocate memory for resource: ") + filename);
        return nullptr;
    }
    std::memcpy(block, data.data(), data.size());
    block[data.size()] = 0;
    if (size) *size = (DWORD)data.size();
    return block;
}

void HGE_Impl::Resource_Free(void* res) { std::free(res); }

bool HGE_Impl::Resource_AttachPack(const char* filename, const char* password) {
    System_Log("Resource packs are not supported: %s", filename ? filename : "(none)");
    return false;
}

void HGE_Impl::Resource_RemovePack(const char* filename) {}
void HGE_Impl::Resource_RemoveAllPacks() {}

const char* HGE_Impl::Resource_MakePath(const char* filename) {
    makePathBuf_ = qf::ResolvePath(MakeGamePath(filename));
    return makePathBuf_.c_str();
}

const char* HGE_Impl::Resource_EnumFiles(const char* wildcard) {
    if (wildcard) {
        ListMatching(wildcard, true, enumFiles_);
        enumFilesNext_ = 0;
    }
    if (enumFilesNext_ >= enumFiles_.size()) return nullptr;
    return enumFiles_[enumFilesNext_++].c_str();
}

const char* HGE_Impl::Resource_EnumFolders(const char* wildcard) {
    if (wildcard) {
        ListMatching(wildcard, false, enumFolders_);
        enumFoldersNext_ = 0;
    }
    if (enumFoldersNext_ >= enumFolders_.size()) return nullptr;
    return enumFolders_[enumFoldersNext_++].c_str();
}
