// The sample game's figures, each from fresh child processes running the game as the program
// does (headless, a fixed frame time), each next to a baseline of the same run:
//  - start-up to the first drawn menu frame (the logo and the movie skipped with a key, as a
//    player would, for a player who has played before), next to the same start whose
//    "StartApplication" builds nothing (its first frame);
//  - the first scene's load (the level screen made as the level loader makes it: panel,
//    inventory, play field, the scene's script and its objects) next to the sum of the
//    decodes of the textures that load made, each file decoded alone by libpng;
//  - a frame of the first scene with its panel, its dust and a hint's particles, next to an
//    empty frame after the scene was left, in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "child_process.h"
#include "engine/Core/Helpers.h"
#include "file_text.h"
#include "png_files.h"
#include "src/Base/GameApp.h"
#include "temp_dir.h"

namespace {

typedef std::chrono::steady_clock Clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The game, with a hook at the application's update of every frame (after the frame's
// entity pass, before its drawing), numbered from 1.
class BenchApp : public GameApp {
public:
    std::function<void(int frame, Clock::time_point at)> onFrame;
    bool Update(float dt) override {
        if (onFrame) onFrame(++m_frame, Clock::now());
        return GameApp::Update(dt);
    }
    void Quit() { m_quit = true; }

private:
    int m_frame = 0;
};

bool Script(const std::string& condition) {
    Tessel::CScriptManager& scripts = Tessel::CScriptManager::Instance();
    scripts.DoString("BENCH_CHECK = (" + condition + ") and true or false");
    return scripts.CallFunction<bool>("BenchCheck");
}

qfsupport::Env Environment(const std::string& saveRoot, const std::string& input) {
    return {
        {"QF_HEADLESS", "1"},    {"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"QF_FRAMES", "2000"},
        {"QF_FIXED_DT", "0.02"}, {"QF_DESKTOP", "1920x1080"},      {"QF_INPUT", input},        {"QF_SHOTS", ""},
        {"QF_SEED", "7"},        {"XDG_DATA_HOME", saveRoot}};
}

// The sample with a player already made (so the menu comes after the intro), in a folder
// of its own for each run.
std::string PlayedSample(const qfsupport::TempDir& scratch, const std::string& name, bool bare) {
    const std::string dir = scratch / name;
    std::filesystem::copy(std::filesystem::path(QF_SOURCE_DIR) / "sample", dir,
                          std::filesystem::copy_options::recursive);
    std::ofstream init(dir + "/data/Scripts/GameInit.lua", std::ios::app);
    init << "\nfunction BenchCheck() return BENCH_CHECK end\n";
    if (bare) init << "function StartApplication() end\n";
    qfsupport::WriteAll(dir + "/skip.txt", "2 down 32\n3 up 32\n4 down 32\n5 up 32\n");
    return dir + "/";
}

void MakePlayer() {
    Tessel::CScriptManager::Instance().DoString("GM:AddPlayer('Bench') GM:SetCurrPlayer('Bench', true)");
}

// Milliseconds from the start of the program's work to the end of the frame that first drew
// the menu (the first frame of all with the bare start); -1 when that failed.
double StartUp(const qfsupport::TempDir& scratch, int run, bool bare) {
    const std::string dir = PlayedSample(scratch, (bare ? "bare-" : "menu-") + std::to_string(run), bare);
    const qfsupport::ChildOutput out =
        qfsupport::RunInChild(dir, Environment(dir + "save", dir + "skip.txt"), [bare](std::ostream& results) {
            const Clock::time_point t0 = Clock::now();
            if (!CheckDisplay(1024, 768)) return 1;
            BenchApp app;
            if (!app.Init()) return 2;
            MakePlayer();
            bool drawn = false;
            app.onFrame = [&](int frame, Clock::time_point at) {
                // The frame before this one drew what its entity pass had made.
                if (drawn) {
                    results << Ms(t0, at);
                    app.onFrame = nullptr;
                    app.Quit();
                    return;
                }
                drawn = bare ? frame == 1 : Script("Menu.screen ~= nil");
            };
            app.Run();
            return 0;
        });
    return out.exitCode == 0 && !out.results.empty() ? std::stod(out.results) : -1.0;
}

struct SceneFigures {
    double load = -1;
    std::vector<std::string> textures;  // made by the load
    std::vector<double> sceneFrames, emptyFrames;
};

// The first scene made from the menu, its making timed; then frames of the scene with a
// hint, then frames after it was left.
SceneFigures Scene(const qfsupport::TempDir& scratch, int run) {
    const std::string dir = PlayedSample(scratch, "scene-" + std::to_string(run), false);
    const qfsupport::ChildOutput out =
        qfsupport::RunInChild(dir, Environment(dir + "save", dir + "skip.txt"), [dir](std::ostream& results) {
            if (!CheckDisplay(1024, 768)) return 1;
            BenchApp app;
            if (!app.Init()) return 2;
            MakePlayer();
            std::vector<std::string> pictures;
            for (const auto& e : std::filesystem::recursive_directory_iterator(dir + "data/Pictures"))
                if (e.is_regular_file()) pictures.push_back(std::filesystem::relative(e.path(), dir).generic_string());
            std::set<std::string> cachedBefore;
            int loaded = 0;
            Clock::time_point last;
            app.onFrame = [&](int frame, Clock::time_point at) {
                const double length = frame > 1 ? Ms(last, at) : 0.0;
                last = at;
                Tessel::CResourceManager& cache = Tessel::CResourceManager::GetInstance();
                if (!loaded && Script("Menu.screen ~= nil")) {
                    for (const std::string& p : pictures)
                        if (cache.IsTextureCached(p)) cachedBefore.insert(p);
                    Tessel::CScriptManager& scripts = Tessel::CScriptManager::Instance();
                    scripts.DoString("Menu:Close()");
                    const Clock::time_point t0 = Clock::now();
                    scripts.DoString("CLevelScreen('Level1', 'data/Scripts/Levels/Level1.lua')");
                    results << "load " << Ms(t0, Clock::now()) << "\n";
                    loaded = frame;
                    for (const std::string& p : pictures)
                        if (cache.IsTextureCached(p) && !cachedBefore.count(p)) results << "texture " << p << "\n";
                } else if (loaded && frame == loaded + 5) {
                    Tessel::CScriptManager::Instance().DoString("PANEL:ButtonPress('Hint')");
                } else if (loaded && frame > loaded + 10 && frame <= loaded + 210) {
                    results << "scene " << length << "\n";
                } else if (loaded && frame == loaded + 211) {
                    Tessel::CScriptManager::Instance().DoString("Levels.Leave()");
                } else if (loaded && frame > loaded + 220 && frame <= loaded + 420) {
                    results << "empty " << length << "\n";
                } else if (loaded && frame > loaded + 420) {
                    app.onFrame = nullptr;
                    app.Quit();
                }
            };
            app.Run();
            return 0;
        });
    SceneFigures f;
    if (out.exitCode != 0) return f;
    std::istringstream lines(out.results);
    std::string what;
    while (lines >> what) {
        if (what == "load") {
            lines >> f.load;
        } else if (what == "texture") {
            std::string p;
            lines >> p;
            f.textures.push_back(dir + p);
        } else {
            double ms = 0;
            lines >> ms;
            (what == "scene" ? f.sceneFrames : f.emptyFrames).push_back(ms);
        }
    }
    return f;
}

// The fastest of a few decodes of the file by libpng, in milliseconds.
double Decode(const std::string& file) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        int w = 0, h = 0;
        const Clock::time_point t0 = Clock::now();
        const std::vector<uint32_t> px = qfsupport::ReadPng(file, w, h);
        best = std::min(best, Ms(t0, Clock::now()));
        if (px.empty()) return -1;
    }
    return best;
}

}  // namespace

int main() {
    qfsupport::TempDir scratch("qf-sample-bench-");
    const int kRuns = 5;
    std::vector<double> menu, bare, load, decode, scene, empty;
    size_t textures = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Alternating, so a drift of the machine's load touches both alike.
        menu.push_back(StartUp(scratch, i, false));
        bare.push_back(StartUp(scratch, i, true));
        const SceneFigures f = Scene(scratch, i);
        if (menu.back() < 0 || bare.back() < 0 || f.load < 0 || f.sceneFrames.empty() || f.emptyFrames.empty()) {
            std::fprintf(stderr, "a run of the sample failed (see %s)\n", scratch.path().c_str());
            return 1;
        }
        load.push_back(f.load);
        double sum = 0;
        for (const std::string& t : f.textures) sum += Decode(t);
        decode.push_back(sum);
        textures = f.textures.size();
        scene.push_back(Median(f.sceneFrames));
        empty.push_back(Median(f.emptyFrames));
    }
    const double m = Median(menu), b = Median(bare), l = Median(load), d = Median(decode), s = Median(scene),
                 e = Median(empty);
    std::printf("sample game, median of %d runs each (headless, Mesa)\n", kRuns);
    std::printf("start-up to the first menu frame         %8.1f ms\n", m);
    std::printf("  the same start, StartApplication empty %8.1f ms   menu / bare %.2f x\n", b, m / b);
    std::printf("first scene's load                       %8.1f ms\n", l);
    std::printf("  its %2zu textures decoded alone (libpng) %8.1f ms   load / decodes %.2f x\n", textures, d, l / d);
    std::printf("frame of the first scene (panel, dust,   %8.2f ms\n", s);
    std::printf("  hint particles) / empty frame          %8.2f ms   scene / empty %.2f x\n", e, s / e);
    return 0;
}
