/*
 * Turns QF_* environment variables into one TestHooks record shared by the whole process. The
 * first Hooks() call builds it and later calls hand out the same object; ReloadHooks() replaces
 * it, so a reference taken earlier must not be used after that. An unset or empty variable leaves
 * its fields at their defaults, and malformed numbers, shots and modes are reported on stderr and
 * skipped.
 */
#include "qf_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace qf {
namespace {

std::unique_ptr<TestHooks> g_hooks;

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

// The count sscanf returns tells the forms apart: "800x600" gives 2 and takes 32 bits, unless
// needBpp refuses it; "800x600x16" gives 3; "800x600x16x" fills tail, gives 4 and fails. out is
// written on success only.
bool ParseMode(const std::string& text, DisplayModeSpec& out, bool needBpp) {
    int w = 0, h = 0, b = 32;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%dx%dx%d%c", &w, &h, &b, &tail);
    if (n == 2 || n == 3) {
        if (w <= 0 || h <= 0 || b <= 0 || (needBpp && n != 3)) return false;
        out.width = w;
        out.height = h;
        out.bpp = (n == 3) ? b : 32;
        return true;
    }
    return false;
}

void Load(TestHooks& h) {
    if (const char* v = Env("QF_HEADLESS")) h.headless = std::strcmp(v, "0") != 0;
    if (const char* v = Env("QF_FIXED_DT")) {
        char* end = nullptr;
        double d = std::strtod(v, &end);
        // end at the terminator means strtod used the whole text, so "0.5s" is refused; so are
        // zero and negative steps.
        if (end && *end == 0 && d > 0) {
            h.hasFixedDt = true;
            h.fixedDt = d;
        } else {
            std::fprintf(stderr, "QF_FIXED_DT: ignoring bad value '%s'\n", v);
        }
    }
    if (const char* v = Env("QF_FRAMES")) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (end && *end == 0 && n >= 0) h.frames = n;
        else std::fprintf(stderr, "QF_FRAMES: ignoring bad value '%s'\n", v);
    }
    if (const char* v = Env("QF_SEED")) {
        char* end = nullptr;
        unsigned long n = std::strtoul(v, &end, 10);
        if (end && *end == 0) {
            h.hasSeed = true;
            h.seed = n;
        } else {
            std::fprintf(stderr, "QF_SEED: ignoring bad value '%s'\n", v);
        }
    }
    if (const char* v = Env("QF_INPUT")) h.inputFile = v;
    if (const char* v = Env("QF_GAME_DIR")) h.gameDir = v;
    if (const char* v = Env("QF_SHOTS")) {
        std::stringstream ss(v);
        std::string item;
        while (std::getline(ss, item, ',')) {
            size_t colon = item.find(':');
            char* end = nullptr;
            long frame = colon == std::string::npos ? -1 : std::strtol(item.c_str(), &end, 10);
            // The number must end exactly at the colon and some text must follow: "120:a" gives
            // (120, "a"), while "12x:a", "-1:a" and "120:" are skipped.
            if (colon == std::string::npos || end != item.c_str() + colon || frame < 0 || colon + 1 >= item.size()) {
                std::fprintf(stderr, "QF_SHOTS: ignoring bad entry '%s'\n", item.c_str());
                continue;
            }
            h.shots.emplace_back(frame, item.substr(colon + 1));
        }
    }
    if (const char* v = Env("QF_DESKTOP")) {
        std::string s = v;
        size_t colon = s.find(':');
        DisplayModeSpec desk;
        // Without a colon, substr(0, npos) is the whole text. A bad desktop size drops the mode
        // list after it too.
        if (!ParseMode(s.substr(0, colon), desk, false)) {
            std::fprintf(stderr, "QF_DESKTOP: ignoring bad value '%s'\n", v);
        } else {
            h.hasDesktop = true;
            h.desktop = desk;
            if (colon != std::string::npos) {
                std::stringstream ss(s.substr(colon + 1));
                std::string item;
                while (std::getline(ss, item, ',')) {
                    DisplayModeSpec m;
                    if (ParseMode(item, m, true)) h.modes.push_back(m);
                    else std::fprintf(stderr, "QF_DESKTOP: ignoring bad mode '%s'\n", item.c_str());
                }
            }
        }
    }
}

}  // namespace

const TestHooks& Hooks() {
    if (!g_hooks) {
        g_hooks = std::make_unique<TestHooks>();
        Load(*g_hooks);
    }
    return *g_hooks;
}

void ReloadHooks() {
    g_hooks = std::make_unique<TestHooks>();
    Load(*g_hooks);
}

}  // namespace qf
