// Linked into every test program: the defaults of a headless run, so a test started
// by hand behaves as under ctest. Values already in the environment win.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
        setenv("QF_HEADLESS", "1", 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} g_headlessDefaults;
}  // namespace
