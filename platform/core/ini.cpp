// Ini files with the rules of Windows private-profile files: sections and keys match
// without regard to case, blanks around names and values are dropped, a value in
// matching quotes loses them, the first section and the first key of a name win, lines
// starting with ';' are comments. Writes change the one line concerned, add a new key at
// the end of its section and a new section at the end of the file, and go through an
// atomic replace.
#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "core/c_locale.h"
#include "core/hge_impl.h"
#include "qf_files.h"
#include "qf_text.h"

namespace {

struct IniCache {
    std::string file;  // as named by HGE_INIFILE
    std::string path;  // as found on disk
    bool known = false;
    bool exists = false;
    bool readable = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    std::string text;
};

std::mutex g_iniLock;
IniCache g_cache;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Brings the cached text up to date with the file. Called with g_iniLock held.
const IniCache& Load(const std::string& file) {
    IniCache& c = g_cache;
    struct stat st;
    // The game reads some keys every frame: an unchanged file costs one stat, no allocation.
    if (c.known && c.exists && c.file == file && ::stat(c.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size && c.mtime.tv_sec == st.st_mtim.tv_sec &&
        c.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return c;
    std::string path = qf::ResolvePath(file);
    bool exists = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    c.file = file;
    c.path = path;
    c.known = true;
    c.exists = exists;
    c.text.clear();
    c.readable = !exists;
    if (exists) {
        c.dev = st.st_dev;
        c.ino = st.st_ino;
        c.size = st.st_size;
        c.mtime = st.st_mtim;
        c.readable = qf::ReadFile(path, c.text);
        if (!c.readable) c.text.clear();
    }
    return c;
}

// One line of the text: [begin, end) without its line break, next = start of the next line.
struct Line {
    size_t begin, end, next;
};

bool NextLine(const std::string& text, size_t pos, Line& line) {
    if (pos >= text.size()) return false;
    size_t nl = text.find('\n', pos);
    line.begin = pos;
    if (nl == std::string::npos) {
        line.end = line.next = text.size();
    } else {
        line.end = nl;
        line.next = nl + 1;
    }
    if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
    return true;
}

// A section header's name, or false when the line is not one.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    size_t close = line.find(']');
    name = Trim(close == std::string_view::npos ? line : line.substr(0, close));
    return true;
}

// A key line's name and value; false for comments and blank lines.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    line = Trim(line);
    if (line.empty() || line.front() == ';') return false;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        key = line;
        value = std::string_view();
        return true;
    }
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return true;
}

struct Found {
    bool section = false;
    size_t sectionEnd = 0;  // after the last non-blank line of the section
    bool key = false;
    Line keyLine = {};
    std::string_view keyName, value;
};

Found Find(const std::string& text, std::string_view section, std::string_view key) {
    Found f;
    section = Trim(section);
    key = Trim(key);
    Line line;
    size_t pos = 0;
    bool inSection = false;
    while (NextLine(text, pos, line)) {
        pos = line.next;
        std::string_view s(text.data() + line.begin, line.end - line.begin);
        std::string_view name;
        if (SectionName(s, name)) {
            if (inSection) break;  // only the first section of the name counts
            if (qf::EqualsCaseBlind(name, section)) {
                inSection = true;
                f.section = true;
                f.sectionEnd = line.next;
            }
            continue;
        }
        if (!inSection) continue;
        if (!Trim(s).empty()) f.sectionEnd = line.next;
        std::string_view k, v;
        if (!f.key && KeyValue(s, k, v) && qf::EqualsCaseBlind(k, key)) {
            f.key = true;
            f.keyLine = line;
            f.keyName = k;
            f.value = v;
        }
    }
    return f;
}

}  // namespace

// The value of a key, copied into out. False when the file, section or key is missing.
static bool IniRead(const std::string& file, const char* section, const char* name, std::string& out) {
    if (file.empty() || !section || !name) return false;
    std::lock_guard<std::mutex> lock(g_iniLock);
    const IniCache& c = Load(file);
    if (c.text.empty()) return false;
    Found f = Find(c.text, section, name);
    if (!f.key) return false;
    out.assign(f.value.data(), f.value.size());
    return true;
}

// Writes (or with a null value removes) one key. False when the file cannot be changed.
static bool IniWrite(const std::string& file, const char* section, const char* name, const char* value,
                     std::string& error) {
    if (file.empty() || !section) return false;
    std::lock_guard<std::mutex> lock(g_iniLock);
    const IniCache& c = Load(file);
    if (!c.readable) {
        // Rewriting a file we cannot read would lose it.
        error = "cannot read the file";
        return false;
    }
    std::string text = c.text;
    const std::string eol = (text.empty() || text.find("\r\n") != std::string::npos) ? "\r\n" : "\n";
    // A line break in a value would start a new line of the file.
    std::string val = value ? value : "";
    size_t cut = val.find_first_of("\r\n");
    if (cut != std::string::npos) val.resize(cut);

    std::string key = name ? std::string(Trim(name)) : std::string();
    Found f = Find(text, section, key);
    if (!name) {
        // No key: the whole section goes (Windows semantics).
        if (!f.section) return true;
        Line line;
        size_t start = std::string::npos, pos = 0, end = text.size();
        bool in = false;
        while (NextLine(text, pos, line)) {
            std::string_view s(text.data() + line.begin, line.end - line.begin), n;
            if (SectionName(s, n)) {
                if (in) {
                    end = line.begin;
                    break;
                }
                if (qf::EqualsCaseBlind(n, Trim(section))) {
                    in = true;
                    start = line.begin;
                }
            }
            pos = line.next;
        }
        if (start != std::string::npos) text.erase(start, end - start);
    } else if (f.key) {
        if (value) {
            std::string lineText = std::string(f.keyName) + "=" + val;
            text.replace(f.keyLine.begin, f.keyLine.end - f.keyLine.begin, lineText);
        } else {
            text.erase(f.keyLine.begin, f.keyLine.next - f.keyLine.begin);
        }
    } else if (!value) {
        return true;  // nothing to remove
    } else if (f.section) {
        std::string insert = key + "=" + val + eol;
        size_t at = f.sectionEnd;
        if (at > 0 && text[at - 1] != '\n') insert = eol + insert;
        text.insert(at, insert);
    } else {
        if (!text.empty() && text.back() != '\n') text += eol;
        text += "[" + std::string(Trim(section)) + "]" + eol + key + "=" + val + eol;
    }
    if (!qf::WriteFileAtomic(c.path, text, &error)) return false;
    g_cache.known = false;  // read back on next use
    return true;
}

void HGE_Impl::Ini_SetInt(const char* section, const char* name, int value) {
    Ini_SetString(section, name, qf::FormatC("%d", value).c_str());
}

int HGE_Impl::Ini_GetInt(const char* section, const char* name, int def_val) {
    if (!IniRead(iniFile_, section, name, iniStringBuf_) || iniStringBuf_.empty()) return def_val;
    return qf::ParseIntC(iniStringBuf_.c_str());
}

void HGE_Impl::Ini_SetFloat(const char* section, const char* name, float value) {
    Ini_SetString(section, name, qf::FormatC("%f", (double)value).c_str());
}

float HGE_Impl::Ini_GetFloat(const char* section, const char* name, float def_val) {
    if (!IniRead(iniFile_, section, name, iniStringBuf_) || iniStringBuf_.empty()) return def_val;
    return (float)qf::ParseDoubleC(iniStringBuf_.c_str());
}

void HGE_Impl::Ini_SetString(const char* section, const char* name, const char* value) {
    if (iniFile_.empty()) return;
    std::string error;
    if (!IniWrite(iniFile_, section, name, value, error) && !error.empty())
        LogText("Can't write ini file " + iniFile_ + ": " + error);
}

const char* HGE_Impl::Ini_GetString(const char* section, const char* name, const char* def_val) {
    if (!IniRead(iniFile_, section, name, iniStringBuf_)) iniStringBuf_ = def_val ? def_val : "";
    return iniStringBuf_.c_str();
}
