/*
 * Picks a writable per-user folder for saved data and keeps named string values in a text file,
 * registry.ini. The folder search tries each base directory with a real write and returns the
 * first that accepts it. The value store works by whole files: each read or write parses
 * registry.ini again, and a write formats all sections back and replaces the file, so no parsed
 * copy lives between calls. Escaping on the way out and unescaping on the way in must stay exact
 * inverses, or stored names and texts change with each rewrite.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Helpers.h"
#include "engine/Core/HtmlLog.h"
#include "qf_files.h"
#include "qf_text.h"

// ---------------------------------------------------------------- save folder

namespace {

// Creates the file, reads its size and writes five bytes; the file is removed whatever
// happened.
bool ProbeWritable(const std::string& folder) {
    // The folder must already end in a slash, since the name is simply appended.
    std::string name = folder + "writetest.dat";
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    ssize_t n;
    do {
        n = ::write(fd, "probe", 5);
    } while (n < 0 && errno == EINTR);
    // A short write still counts: one byte on disk is proof enough.
    ok = ok && n >= 1;
    // close comes first in the expression so that it runs even after a failure; some file systems
    // report a write error only here.
    ok = (::close(fd) == 0) && ok;
    ::unlink(name.c_str());
    return ok;
}

}  // namespace

// Takes HOME only when it is an absolute path, then the password database entry of the real user;
// empty when neither gives an absolute path.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (struct passwd* pw = ::getpwuid(::getuid()))
        if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return std::string();
}

// Tries XDG_DATA_HOME, then .local/share under the home folder. With HOME=/home/u and the sub path
// "A/B" the second candidate is "/home/u/.local/share/A/B/". A found folder ends in a slash; the
// fallback is returned as given, neither created nor probed.
std::string FindSaveFolder(const std::string& subPath, const std::string& fallback) {
    std::vector<std::string> bases;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') bases.push_back(xdg);  // a relative value is not valid
    std::string home = HomeFolder();
    if (!home.empty()) bases.push_back(home + "/.local/share");

    // The sub path's levels, whatever separator it uses.
    std::vector<std::string> levels;
    std::string norm = qf::NormalizeSeparators(subPath);
    // Empty and "." levels are dropped, so "a//./b" gives a and b.
    for (size_t pos = 0; pos < norm.size();) {
        size_t slash = norm.find('/', pos);
        if (slash == std::string::npos) slash = norm.size();
        std::string level = norm.substr(pos, slash - pos);
        if (!level.empty() && level != ".") levels.push_back(level);
        pos = slash + 1;
    }

    for (std::string candidate : bases) {
        // back() needs a non-empty string; both ways into the list guarantee one.
        if (candidate.back() != '/') candidate += '/';
        qf::CreateFolders(candidate);
        for (const std::string& level : levels) {
            candidate += level + "/";
            ::mkdir(candidate.c_str(), 0755);  // existing levels pass
        }
        // The results of creating the levels are not checked; a level that could not be made shows
        // up here as a failed probe, and the next base is tried.
        if (ProbeWritable(candidate)) {
            // Folders were just made and a file came and went, so cached listings may be out of
            // date.
            qf::InvalidateDirectoryCache();
            return candidate;
        }
    }
    CHtmlLog::Instance().Warning("Unable to find suitable folder to save data.");
    return fallback;
}

// ---------------------------------------------------------------- registry stand-in

namespace {

// Vectors of pairs rather than maps keep the file's order through a rewrite; lookups are linear
// and ignore case.
typedef std::vector<std::pair<std::string, std::string>> Values;
typedef std::vector<std::pair<std::string, Values>> Store;

// Names also escape '=' and ']', which end a name or a section header when read. A value runs to
// the end of its line and needs only backslash and line breaks escaped: the name "a=b" becomes
// "a\=b", while the value "a=b" stays as it is.
std::string Escape(const std::string& s, bool name) {
    std::string out;
    // A name line must not read back as a section or a comment.
    if (name && !s.empty() && (s[0] == '[' || s[0] == ';')) out += '\\';
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=': out += name ? "\\=" : "="; break;
            case ']': out += name ? "\\]" : "]"; break;
            default: out += c;
        }
    }
    return out;
}

// Reads up to an unescaped stop character (0: to the end); pos moves past it.
std::string Unescape(const std::string& s, size_t& pos, char stop) {
    std::string out;
    while (pos < s.size()) {
        char c = s[pos++];
        if (stop && c == stop) return out;
        // A backslash that ends the text has nothing to escape and is kept as a plain character.
        if (c == '\\' && pos < s.size()) {
            char e = s[pos++];
            out += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
        } else {
            out += c;
        }
    }
    return out;
}

// False when the file exists but cannot be read.
bool LoadStore(const std::string& file, Store& store) {
    store.clear();
    std::string text;
    // A missing file is an empty store and succeeds. An existing but unreadable one fails, which
    // keeps SetString from replacing it with a single value.
    if (!qf::ReadFile(file, text)) return !qf::FileExists(file);
    Values* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) lf = text.size();
        std::string line = text.substr(start, lf - start);
        start = lf + 1;
        // Skipped lines are not stored, so blank lines and comments vanish at the next write.
        if (line.empty() || line[0] == ';') continue;
        size_t pos = 0;
        if (line[0] == '[') {
            pos = 1;
            store.emplace_back(Unescape(line, pos, ']'), Values());
            // Growing the store can move its sections, so the pointer is taken anew after each
            // insertion. Entries before the first section have no owner and are ignored.
            current = &store.back().second;
        } else if (current) {
            // The name must be read first: it leaves pos behind the '=' where the value begins. A
            // line without '=' gives an empty value.
            std::string name = Unescape(line, pos, '=');
            current->emplace_back(name, Unescape(line, pos, 0));
        }
    }
    return true;
}

std::string FormatStore(const Store& store) {
    std::string out;
    for (const auto& section : store) {
        out += "[" + Escape(section.first, true) + "]\n";
        for (const auto& v : section.second) out += Escape(v.first, true) + "=" + Escape(v.second, false) + "\n";
    }
    return out;
}

}  // namespace

// Opening writes nothing. A key counts as created when no section matches its path, and the
// section first reaches the file with SetString.
CRegistryKey::CRegistryKey(const std::string& subKey, const std::string& folder) : m_path(subKey) {
    std::string dir = folder;
    if (dir.empty() && QuorFramework::g_pEngine) dir = QuorFramework::g_pEngine->GetSaveFolder();
    if (dir.empty()) return;  // no save folder: the key stays closed
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    m_file = dir + "registry.ini";
    Store store;
    if (!LoadStore(m_file, store)) return;
    m_open = true;
    m_created = true;
    for (const auto& section : store)
        if (qf::EqualsCaseBlind(section.first, m_path)) m_created = false;
}

CRegistryKey::~CRegistryKey() = default;

// Loads the file afresh before changing it, so values written through other keys since the
// constructor ran are kept.
bool CRegistryKey::SetString(const std::string& text, const std::string& valueName) {
    if (!m_open) return false;
    Store store;
    if (!LoadStore(m_file, store)) return false;
    Values* values = nullptr;
    for (auto& section : store)
        if (qf::EqualsCaseBlind(section.first, m_path)) values = &section.second;
    if (!values) {
        store.emplace_back(m_path, Values());
        values = &store.back().second;
    }
    // An existing entry keeps its stored spelling: setting "name" over "NAME" changes only the
    // text.
    bool set = false;
    for (auto& v : *values)
        if (qf::EqualsCaseBlind(v.first, valueName)) {
            v.second = text;
            set = true;
        }
    if (!set) values->emplace_back(valueName, text);
    std::string error;
    if (!qf::WriteFileAtomic(m_file, FormatStore(store), &error)) {
        CHtmlLog::Instance().Error("Cannot write " + m_file + ": " + error);
        return false;
    }
    return true;
}

// On false the caller's text is left untouched, so it can hold a default beforehand.
bool CRegistryKey::GetString(const std::string& valueName, std::string& text) const {
    if (!m_open) return false;
    Store store;
    if (!LoadStore(m_file, store)) return false;
    for (const auto& section : store) {
        if (!qf::EqualsCaseBlind(section.first, m_path)) continue;
        for (const auto& v : section.second)
            if (qf::EqualsCaseBlind(v.first, valueName)) {
                text = v.second;
                return true;
            }
    }
    return false;
}
