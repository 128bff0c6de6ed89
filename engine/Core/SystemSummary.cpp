// The machine description of the HTML log, gathered from Linux's own sources.
#include <SDL.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "engine/Core/HtmlLog.h"
#include "qf_files.h"
#include "qf_hooks.h"

namespace {

// The casts matter: isspace is undefined for negative values, which bytes above 127 become where
// char is signed. Text of blanks only gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace((unsigned char)s[b])) ++b;
    while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Removes one pair of matching quotes; the length test keeps a lone quote character from counting
// as both ends.
std::string Unquote(std::string v) {
    v = Trim(v);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return v;
}

// The value of "key=value" in a shell-style file such as /etc/os-release.
std::string ShellValue(const std::string& file, const std::string& key) {
    std::string text;
    if (!qf::ReadFile(file, text)) return std::string();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        // Comparing the '=' along with the key makes the match exact: "NAME" finds neither
        // "PRETTY_NAME=" nor "NAME_X=". The first match wins, and an unreadable file or absent key
        // gives an empty string.
        if (line.compare(0, key.size() + 1, key + "=") == 0) return Unquote(line.substr(key.size() + 1));
    }
    return std::string();
}

// The value of "key<blanks>: value" in /proc/cpuinfo-style text (first match).
std::string ColonValue(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The whole trimmed key must match, so "model" does not stop at "model name". Splitting at
        // the first colon leaves later colons in the value.
        if (Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
    }
    return std::string();
}

std::string ComputerName() {
    // The zeroed buffer and the size less one guarantee a terminator, which gethostname need not
    // write when it truncates a long name.
    char buf[256] = {0};
    if (::gethostname(buf, sizeof buf - 1) != 0) return std::string();
    buf[255] = 0;
    return buf;
}

// Combines the distribution's name with the kernel's, in the form "Name 1.0 (Linux 6.1.0 x86_64)".
// Either part stands alone when the other is missing.
std::string OsText() {
    std::string pretty = ShellValue("/etc/os-release", "PRETTY_NAME");
    if (pretty.empty()) pretty = ShellValue("/usr/lib/os-release", "PRETTY_NAME");
    struct utsname u;
    bool haveUname = ::uname(&u) == 0;
    std::string kernel = haveUname ? std::string(u.sysname) + " " + u.release + " " + u.machine : std::string();
    if (!pretty.empty() && !kernel.empty()) return pretty + " (" + kernel + ")";
    if (!pretty.empty()) return pretty;
    if (!kernel.empty()) return kernel;
    return "Unknown";
}

// The system's default locale name, not the user's: the system locale files first.
std::string SystemLocaleName() {
    for (const char* file : {"/etc/locale.conf", "/etc/default/locale"}) {
        std::string v = ShellValue(file, "LANG");
        if (!v.empty()) return v;
    }
    // Only reached when neither file sets LANG. The order is the usual precedence of these
    // variables for messages, and an empty variable counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return "C";
}

// Asks the C library for the locale's own language and territory names first, and falls back to a
// small table of language codes when that yields nothing.
std::string LanguageText() {
    std::string name = SystemLocaleName();
    std::string display;
    // newlocale builds a separate locale object and leaves the process's current locale alone. It
    // fails for a locale that is not installed, which leads to the table below.
    if (locale_t loc = ::newlocale(LC_ALL_MASK, name.c_str(), (locale_t)0)) {
        const char* lang = ::nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, loc);
        const char* terr = ::nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, loc);
        // The strings belong to the locale object, so they are copied into display before it is
        // freed. The territory "ISO" names no country and is left out.
        if (lang && *lang) {
            display = lang;
            if (terr && *terr && std::strcmp(terr, "ISO") != 0) display += std::string(" (") + terr + ")";
        }
        ::freelocale(loc);
    }
    if (display.empty()) {
        // Cuts the name at the territory, encoding or modifier: "de_DE.UTF-8" becomes "de" and
        // then "German". A code missing from the table is shown as it is.
        std::string code = name.substr(0, name.find_first_of("_.@"));
        static const char* const kNames[][2] = {
            {"C", "English"},  {"POSIX", "English"}, {"en", "English"},    {"de", "German"},    {"fr", "French"},
            {"es", "Spanish"}, {"it", "Italian"},    {"pt", "Portuguese"}, {"nl", "Dutch"},     {"sv", "Swedish"},
            {"da", "Danish"},  {"no", "Norwegian"},  {"nb", "Norwegian"},  {"fi", "Finnish"},   {"pl", "Polish"},
            {"cs", "Czech"},   {"hu", "Hungarian"},  {"ru", "Russian"},    {"uk", "Ukrainian"}, {"tr", "Turkish"},
            {"el", "Greek"},   {"ja", "Japanese"},   {"zh", "Chinese"},    {"ko", "Korean"},
        };
        for (const auto& n : kNames)
            if (code == n[0]) display = n[1];
        if (display.empty()) display = code.empty() ? std::string("Unknown") : code;
    }
    if (display.size() > 255) display.resize(255);
    return display;
}

// The fields of /proc/cpuinfo differ between architectures, so each part tries several keys.
// ColonValue stops at the first match, which describes the first processor listed. A part not
// found leaves its place blank but keeps the separators.
std::string ProcessorText() {
    std::string info;
    qf::ReadFile("/proc/cpuinfo", info);
    std::string vendor = ColonValue(info, "vendor_id");
    if (vendor.empty()) vendor = ColonValue(info, "CPU implementer");
    std::string ident = ColonValue(info, "model name");
    if (ident.empty()) ident = ColonValue(info, "Hardware");
    if (ident.empty()) ident = ColonValue(info, "Processor");
    long mhz = 0;
    std::string m = ColonValue(info, "cpu MHz");
    if (!m.empty()) {
        std::istringstream in(m);
        // The file uses a decimal point whatever the user's locale, so the stream must not follow
        // the global one. "2400.123" gives 2400, as the cast drops the fraction.
        in.imbue(std::locale::classic());
        double d = 0;
        if (in >> d) mhz = (long)d;
    }
    // The frequency file holds kHz, so 3600000 becomes 3600. It serves when cpuinfo has no usable
    // clock; if it cannot be read either, the text says 0.
    if (mhz == 0) {
        std::string khz;
        if (qf::ReadFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", khz))
            mhz = std::atol(khz.c_str()) / 1000;
    }
    return vendor + ", " + ident + ", ~" + std::to_string(mhz) + " Mhz";
}

std::string MemoryText() {
    std::string info;
    qf::ReadFile("/proc/meminfo", info);
    // Turns a kB entry into bytes; a missing key gives 0. An entry of 16384000 kB is printed below
    // as 16000.0 mb, after division by 1048576.
    auto kb = [&](const char* key) {
        std::string v = ColonValue(info, key);
        return std::atof(v.c_str()) * 1024.0;  // "123 kB"; digits only, locale plays no part
    };
    double total = kb("MemTotal"), avail = kb("MemAvailable");
    // Older kernels have no MemAvailable. MemFree is the nearest figure but leaves out memory that
    // caches could give back.
    if (avail == 0) avail = kb("MemFree");
    // The commit space: memory plus swap, as the page file counts on other systems.
    double vtotal = total + kb("SwapTotal"), vavail = avail + kb("SwapFree");
    std::ostringstream out;
    // The classic locale keeps the decimal point and avoids digit grouping, so the text has the
    // same form on every machine.
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(1);
    out << "physical " << total / 1048576.0 << " mb (available " << avail / 1048576.0 << " mb), virtual "
        << vtotal / 1048576.0 << " mb (available " << vavail / 1048576.0 << " mb)";
    return out.str();
}

// The last group of dotted numbers in a version string ("4.5 (Core) Mesa 22.3.6" -> 22.3.6).
void DriverVersion(const std::string& text, int parts[4]) {
    // A group starts at a digit that follows neither a digit nor a dot. In "4.5 (Core) Mesa
    // 22.3.6" that holds for the 4 and the first 2 of 22; the later one wins and yields 22, 3, 6,
    // 0.
    size_t best = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::isdigit((unsigned char)text[i]) &&
            (i == 0 || (!std::isdigit((unsigned char)text[i - 1]) && text[i - 1] != '.')))
            best = i;
    }
    for (int k = 0; k < 4; ++k) parts[k] = 0;
    if (best == std::string::npos) return;
    size_t p = best;
    // Takes up to four numbers joined by single dots. Missing ones stay 0 and further ones are
    // ignored.
    for (int k = 0; k < 4 && p < text.size() && std::isdigit((unsigned char)text[p]); ++k) {
        parts[k] = std::atoi(text.c_str() + p);
        while (p < text.size() && std::isdigit((unsigned char)text[p])) ++p;
        if (p < text.size() && text[p] == '.') ++p;
        else break;
    }
}

// Keeps every library loaded so far in memory for the life of the process. The GL
// driver that the probe pulls in is loaded again by the renderer moments later; drivers
// built on LLVM do not survive being unloaded and reloaded in one process.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and needs no pin. NOLOAD keeps this
            // from loading anything new, NODELETE makes the pin permanent, and the handle is
            // deliberately not closed. Returning 0 continues the walk.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The OpenGL renderer, read from a hidden 1x1 context.
std::string VideoText() {
    // Stays the answer unless the video system, window, context, the three GL functions and a
    // renderer name are all obtained.
    const std::string unknown = "Unknown";
    const char* oldHint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool setHint = false;
    // The offscreen driver needs no display. It is chosen only when neither the environment nor an
    // earlier hint names a driver, and setHint records that the hint must be undone at the end.
    if (qf::Hooks().headless && !std::getenv("SDL_VIDEODRIVER") && !oldHint) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        setHint = true;
    }
    std::string result = unknown;
    // SDL counts subsystem starts, so the matching quit below does not shut down video that
    // another part of the program has started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (w) {
            SDL_GLContext ctx = SDL_GL_CreateContext(w);
            if (ctx) {
                typedef const unsigned char* (*GetStringFn)(unsigned int);
                typedef void (*GetIntegervFn)(unsigned int, int*);
                typedef unsigned int (*GetErrorFn)();
                // The functions are looked up at run time while the new context is current, so
                // this code needs no direct link to a GL library.
                auto getString = (GetStringFn)SDL_GL_GetProcAddress("glGetString");
                auto getInt = (GetIntegervFn)SDL_GL_GetProcAddress("glGetIntegerv");
                auto getError = (GetErrorFn)SDL_GL_GetProcAddress("glGetError");
                if (getString && getInt && getError) {
                    auto str = [&](unsigned int name) {
                        const unsigned char* s = getString(name);
                        return s ? std::string((const char*)s) : std::string();
                    };
                    std::string renderer = str(0x1F01 /* GL_RENDERER */);
                    std::string vendor = str(0x1F00 /* GL_VENDOR */);
                    std::string version = str(0x1F02 /* GL_VERSION */);
                    int units = 0;
                    getInt(0x84E2 /* GL_MAX_TEXTURE_UNITS */, &units);
                    // The first query belongs to the fixed-function pipeline, and a core profile
                    // answers it with an error. The image unit limit then stands in, and the last
                    // getError clears any error that query left.
                    if (getError() != 0 || units <= 0) {
                        units = 0;
                        getInt(0x8872 /* GL_MAX_TEXTURE_IMAGE_UNITS */, &units);
                        getError();
                    }
                    if (!renderer.empty()) {
                        int v[4];
                        DriverVersion(version, v);
                        result = renderer + ", D3D Driver: " + vendor + ", Version: " + std::to_string(v[0]) + "." +
                                 std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]) +
                                 ", MaxSimultaneousTextures: " + std::to_string(units);
                    }
                }
                // Must come before the context is deleted and video is quit, while the driver is
                // still loaded; afterwards there could be nothing left to pin.
                PinLoadedLibraries();
                SDL_GL_DeleteContext(ctx);
            }
            SDL_DestroyWindow(w);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (setHint) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return result;
}

}  // namespace

// The static local is initialised once, even when several threads call at the same time. The first
// call bears the cost of the hidden window and context; later calls return the same object, so the
// available memory is the figure from that moment.
const SSystemSummary& CHtmlLog::MachineSummary() {
    static const SSystemSummary summary = [] {
        SSystemSummary s;
        s.computer = ComputerName();
        s.os = OsText();
        s.language = LanguageText();
        s.processor = ProcessorText();
        s.video = VideoText();
        s.memory = MemoryText();
        return s;
    }();
    return summary;
}

// Parses the front of the kernel release: "6.1.0-13-amd64" gives 6 and 1. One number is enough,
// with minor left at 0. If uname fails the outputs are untouched; if parsing fails they are 0.
bool GetWindowsVersion(int& major, int& minor) {
    struct utsname u;
    if (::uname(&u) != 0) return false;
    major = minor = 0;
    if (std::sscanf(u.release, "%d.%d", &major, &minor) < 1) return false;
    return true;
}
