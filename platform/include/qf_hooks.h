// Test hooks, read once from the environment by the platform. Unset, the program
// behaves normally.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qf {

struct DisplayModeSpec {
    int width = 0, height = 0, bpp = 0;
};

struct TestHooks {
    bool headless = false;    // QF_HEADLESS=1
    bool hasFixedDt = false;  // QF_FIXED_DT=s
    double fixedDt = 0.0;
    long frames = -1;      // QF_FRAMES=n (-1: unset)
    bool hasSeed = false;  // QF_SEED=n
    unsigned long seed = 0;
    std::string inputFile;                            // QF_INPUT=file
    std::vector<std::pair<long, std::string>> shots;  // QF_SHOTS=frame:file.png,...
    bool hasDesktop = false;                          // QF_DESKTOP=WxH[:WxHxBPP,...]
    DisplayModeSpec desktop;
    std::vector<DisplayModeSpec> modes;
    std::string gameDir;  // QF_GAME_DIR
};

// The hooks as read at first use.
const TestHooks& Hooks();
// Reads them again (tests change the environment between cases).
void ReloadHooks();

}  // namespace qf
