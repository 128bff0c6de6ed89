/*
 * Finds, lists, reads and writes files whose paths may use backslashes or differ in letter case
 * from the names on disk. ResolvePath does the matching: the exact path wins, and otherwise each
 * missing component is looked up case-blind in cached folder listings. That cache is shared
 * between threads under one lock and is dropped when this code creates folders, replaces a file or
 * changes the working folder. Writing goes through a temporary file and a rename, so a reader
 * finds the old content or the new. The game folder is worked out once per setting and must be
 * known before the program enters it.
 */
#include "qf_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "qf_hooks.h"
#include "qf_text.h"

namespace qf {
namespace {

// Guards g_dirCache. It is not recursive, so InvalidateDirectoryCache must not be called while it
// is held.
std::mutex g_cacheLock;
// folder path (as resolved) -> its entry names
std::unordered_map<std::string, std::vector<std::string>> g_dirCache;

bool Exists(const std::string& p) {
    struct stat st;
    // lstat also accepts a symbolic link whose target is missing, since the name itself is taken.
    return ::lstat(p.c_str(), &st) == 0 || ::stat(p.c_str(), &st) == 0;
}

// A folder that cannot be opened gives an empty list, just like an empty folder.
std::vector<std::string> ReadEntries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
}

// Finds an entry of dir matching name case-blind, using the cache; refreshes the cached
// listing once when nothing matches, so files made since are found.
bool FindEntry(const std::string& dir, const std::string& name, std::string& found) {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = g_dirCache.find(dir);
        // The second attempt rereads the folder even when a listing is cached. If two names differ
        // only in case, the first one in listing order is taken.
        if (it == g_dirCache.end() || attempt == 1) {
            it = g_dirCache.insert_or_assign(dir, ReadEntries(dir)).first;
        }
        for (const std::string& e : it->second) {
            if (EqualsCaseBlind(e, name)) {
                found = e;
                return true;
            }
        }
    }
    return false;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

// Turns backslashes into slashes and folds runs of them: data\gfx//a.png becomes data/gfx/a.png.
// The components "." and ".." are left in place.
std::string NormalizeSeparators(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

// Returns a path even when nothing matches. With Data/Gfx on disk, data/gfx/New.png becomes
// Data/Gfx/New.png whether or not the file is there.
std::string ResolvePath(const std::string& path) {
    std::string norm = NormalizeSeparators(path);
    if (norm.empty() || Exists(norm)) return norm;

    // Walk the components, matching each case-blind where the exact one is missing.
    std::string cur;
    size_t pos = 0;
    if (norm[0] == '/') {
        cur = "/";
        pos = 1;
    }
    while (pos <= norm.size()) {
        size_t next = norm.find('/', pos);
        if (next == std::string::npos) next = norm.size();
        // pos moves past the component before it is looked up, so its start is kept for the case
        // where the rest is returned as given.
        const size_t start = pos;
        std::string comp = norm.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty()) continue;
        if (comp == "." || comp == "..") {
            // ReadEntries leaves these two names out, so they are appended without a lookup.
            cur = Join(cur, comp);
            continue;
        }
        std::string exact = Join(cur, comp);
        if (Exists(exact)) {
            cur = exact;
            continue;
        }
        std::string found;
        if (FindEntry(cur.empty() ? std::string(".") : cur, comp, found)) {
            cur = Join(cur, found);
        } else {
            // The rest does not exist yet: keep it as given, below the folders that do,
            // so a new file goes into the folder that reads would find.
            return Join(cur, norm.substr(start));
        }
    }
    // A trailing slash yields an empty component, which the loop skips, so it is put back here.
    if (!norm.empty() && norm.back() == '/' && (cur.empty() || cur.back() != '/')) cur += '/';
    return cur;
}

// stat follows symbolic links, so a link to a regular file counts as a file.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns -1 for a missing path or anything but a regular file, which keeps 0 for an empty file.
long long FileSize(const std::string& path) {
    struct stat st;
    if (::stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

// Orders by lowercase bytes, then by length: "a.txt" comes before "B.txt", and "ab" before "abc".
// The bytes are compared unsigned, so those above 127 sort after ASCII.
bool LessCaseBlind(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = (unsigned char)LowerAscii(a[i]), cb = (unsigned char)LowerAscii(b[i]);
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // a stable order for names that differ only in case
}

// Returns bare names, sorted, from a fresh listing rather than the cache. Whatever is not a folder
// counts as a file, and a missing folder gives an empty list.
std::vector<std::string> ListDirectory(const std::string& dir, bool files, bool folders) {
    std::string real = ResolvePath(dir.empty() ? std::string(".") : dir);
    std::vector<std::string> out;
    for (const std::string& name : ReadEntries(real)) {
        struct stat st;
        // Skips entries that cannot be examined, such as links to nothing.
        if (::stat(Join(real, name).c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        if ((isDir && folders) || (!isDir && files)) out.push_back(name);
    }
    std::sort(out.begin(), out.end(), LessCaseBlind);
    return out;
}

// When the file cannot be opened or is not regular, out keeps its old content; a read error later
// can leave it partly filled.
bool ReadFile(const std::string& path, std::string& out) {
    int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A folder can be opened for reading too, so the type is checked, on the open descriptor, to
    // be about the very file that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.clear();
    // The size is just a hint for the buffer; the loop reads until the end of the file.
    out.reserve((size_t)st.st_size);
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, (size_t)n);
    }
    ::close(fd);
    return true;
}

// Works through growing prefixes: a/b/c tries a, then a/b, then a/b/c. Each is resolved anew, so
// an existing folder in another letter case is used instead of making a second one.
bool CreateFolders(const std::string& path) {
    std::string norm = NormalizeSeparators(path);
    if (norm.empty()) return true;
    std::string cur;
    size_t pos = 0;
    while (pos <= norm.size()) {
        size_t next = norm.find('/', pos);
        if (next == std::string::npos) next = norm.size();
        cur = norm.substr(0, next);
        pos = next + 1;
        // The part before a leading slash is empty and needs no folder.
        if (cur.empty()) continue;
        std::string real = ResolvePath(cur);
        struct stat st;
        if (::stat(real.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // EEXIST is accepted because another process may have made the folder since the stat; the
        // last check confirms that the result is a folder.
        if (::mkdir(real.c_str(), 0755) != 0 && errno != EEXIST) return false;
        InvalidateDirectoryCache();
    }
    return DirectoryExists(norm);
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* error, bool createFolders) {
    // Reads errno for the message, so the failure paths below save it before their cleanup and put
    // it back.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::string target = ResolvePath(path);
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash);
    if (createFolders && !dir.empty() && !CreateFolders(dir)) return fail("cannot create folder " + dir);

    // rename works within one file system, hence the temporary name is built on the target's
    // folder. mkstemp writes over the X characters, which is why the name is copied to a writable,
    // zero-terminated buffer.
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/." +
                       target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    int fd = ::mkstemp(name.data());
    if (fd < 0) return fail("cannot create a temporary file beside " + target);
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. With size
    // 0 it does nothing and the file ends up empty.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(name.data());
            errno = saved;
            return fail("cannot write " + target);
        }
        p += n;
        left -= (size_t)n;
    }
    // Keep the permissions of the file we replace, else the usual ones.
    struct stat st;
    // mkstemp makes the file accessible to its owner alone, so the mode has to be set before the
    // rename. The mask strips the file type from st_mode.
    mode_t mode = 0644;
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = saved;
        return fail("cannot sync " + target);
    }
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return fail("cannot close " + target);
    }
    if (::rename(name.data(), target.c_str()) != 0) {
        int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return fail("cannot replace " + target);
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no failure, as the new file is already in place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    InvalidateDirectoryCache();
    return true;
}

// readlink adds no terminating zero, so the buffer has one byte to spare for it. Returns an empty
// string on failure.
std::string ExecutablePath() {
    char buf[PATH_MAX + 1];
    ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return std::string();
    buf[n] = 0;
    return buf;
}

std::string GameFolder() {
    // A relative QF_GAME_DIR is taken against the working folder of its first use, so the
    // answer stays the same after the program enters the folder.
    static std::mutex lock;
    static bool known = false;
    static std::string knownEnv, knownDir;
    const std::string& fromEnv = Hooks().gameDir;
    std::lock_guard<std::mutex> guard(lock);
    // The answer is kept for as long as the setting is the same; a changed one is worked out
    // again.
    if (known && knownEnv == fromEnv) return knownDir;

    std::string dir;
    if (!fromEnv.empty()) {
        dir = NormalizeSeparators(fromEnv);
        if (dir[0] != '/') {
            char cwd[PATH_MAX + 1];
            if (::getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
        }
    } else {
        std::string exe = ExecutablePath();
        size_t slash = exe.rfind('/');
        // Without a setting it is the program's own folder: /opt/game/run gives /opt/game/.
        dir = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    }
    // The result ends in a slash, so a file name can be appended directly.
    if (dir.empty() || dir.back() != '/') dir += '/';
    known = true;
    knownEnv = fromEnv;
    knownDir = dir;
    return dir;
}

// The working folder belongs to the whole process, so relative paths in other threads change
// meaning too. On failure both it and the cache stay as they were.
bool EnterGameFolder() {
    std::string dir = ResolvePath(GameFolder());
    if (::chdir(dir.c_str()) != 0) return false;
    // Cached listings of relative folders belonged to the old working folder.
    InvalidateDirectoryCache();
    return true;
}

// To be called after files or folders change, so that later lookups read the listings again.
void InvalidateDirectoryCache() {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    g_dirCache.clear();
}

}  // namespace qf
