// The display check of the program entry: portrait desktops and missing 32-bit modes
// refused with their messages.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "engine/Core/Helpers.h"
#include "temp_dir.h"

namespace {

// The program entry's first step in a child process: the display check under the given
// QF_DESKTOP, exit code 1 when it refuses.
qfsupport::ChildOutput RunEntry(const char* desktop) {
    qfsupport::TempDir dir;
    return qfsupport::RunInChild(dir.path(), {{"QF_HEADLESS", "1"}, {"QF_DESKTOP", desktop}},
                                 [](std::ostream&) { return CheckDisplay(1024, 768) ? 0 : 1; });
}

const char* const kPortrait = "Portrait Mode: The game cannot be run in Portrait mode.\n";
const char* const kResolution = "Initialization fail.: The application requires screen resolution 1024 x 768.\n";

TEST(DisplayCheck, Cases) {
    struct {
        const char* desktop;
        int exitCode;
        const char* message;
    } cases[] = {
        {"1920x1080", 0, ""},  // a 1024x768 mode at the desktop's depth
        {"1024x768", 0, ""},
        {"1024x1024", 0, ""},  // square is not portrait
        {"768x1024", 1, kPortrait},
        {"768x1024:1024x768x32", 1, kPortrait},               // portrait wins even with the mode
        {"800x600", 1, kResolution},                          // too small for 1024x768
        {"1600x900:1024x768x16,800x600x32", 1, kResolution},  // only 16-bit 1024x768
        {"1600x900:1024x768x24", 1, kResolution},             // 3 bytes per pixel is not 32-bit
        {"1600x900:800x600x32,1024x768x32", 0, ""},
    };
    for (const auto& c : cases) {
        const qfsupport::ChildOutput o = RunEntry(c.desktop);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.desktop;
        EXPECT_EQ(o.err, c.message) << c.desktop;
    }
}

}  // namespace
