// Start-up of the small sample game to its first drawn frame (the logo screen), next to the same
// program whose "StartApplication" does nothing (the engine, kit and script host alone).
// Each start runs in a fresh child process, as the program would; medians are printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/Core/Helpers.h"
#include "src/Base/GameApp.h"
#include "temp_dir.h"

namespace {

const int kRuns = 7;

// Milliseconds from the start of the program's work to the end of its first frame's
// render, or -1 when the start failed.
double StartUp(const std::string& gameFolder, const std::string& saveRoot) {
    const qfsupport::Env env = {
        {"QF_HEADLESS", "1"},       {"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"QF_FRAMES", "1"},
        {"QF_FIXED_DT", "0.02"},    {"QF_DESKTOP", "1920x1080"},      {"QF_INPUT", ""},           {"QF_SHOTS", ""},
        {"XDG_DATA_HOME", saveRoot}};
    const qfsupport::ChildOutput out = qfsupport::RunInChild(gameFolder, env, [](std::ostream& results) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!CheckDisplay(1024, 768)) return 1;
        GameApp app;
        if (!app.Init()) return 2;
        app.Run();  // one frame, drawn
        const auto t1 = std::chrono::steady_clock::now();
        results << std::chrono::duration<double, std::milli>(t1 - t0).count();
        return 0;
    });
    return out.exitCode == 0 ? std::stod(out.results) : -1.0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    qfsupport::TempDir scratch("qf-startup-");
    // Both from copies, so the two read alike; the empty one's GameInit.lua is changed.
    const std::string sample = scratch / "sample", empty = scratch / "empty";
    for (const std::string& to : {sample, empty})
        std::filesystem::copy(std::filesystem::path(QF_SOURCE_DIR) / "sample", to,
                              std::filesystem::copy_options::recursive);
    // The same game whose StartApplication builds nothing.
    std::ofstream(empty + "/data/Scripts/GameInit.lua", std::ios::app) << "\nfunction StartApplication() end\n";

    std::vector<double> logo, bare;
    for (int i = 0; i < kRuns; ++i) {
        // Alternating, so a drift of the machine's load touches both alike.
        logo.push_back(StartUp(sample + "/", scratch / ("save-logo-" + std::to_string(i))));
        bare.push_back(StartUp(empty + "/", scratch / ("save-bare-" + std::to_string(i))));
        if (logo.back() < 0 || bare.back() < 0) {
            std::fprintf(stderr, "start-up failed\n");
            return 1;
        }
    }
    const double m = Median(logo), b = Median(bare);
    std::printf("start-up to the first drawn frame, median of %d runs each\n", kRuns);
    std::printf("  sample to its logo screen      %8.1f ms\n", m);
    std::printf("  empty StartApplication         %8.1f ms\n", b);
    std::printf("  sample / empty                 %8.2f x   (the sample's own share %.1f ms)\n", m / b, m - b);
    return 0;
}
