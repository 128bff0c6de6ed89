// A small game folder of a test's own (its scripts, resource script, text table and,
// when asked, the sample's fonts or the whole sample game), and the real game run on it
// headless: the program itself (RunGame, QF_QUOR names it) or the game application in a
// forked child (InGame). The save folder lies below a scratch XDG_DATA_HOME inside the
// folder. For tests that link qf_game.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/Core/Helpers.h"
#include "file_text.h"
#include "program_run.h"
#include "qf_files.h"
#include "src/Base/GameApp.h"
#include "temp_dir.h"

namespace qfgame {

// Defined before each test's own GameInit.lua text: the functions the game calls, as
// no-ops, and a per-frame hook. A test defines OnFrame(frame) to act in a frame, and
// Say(...) prints one line to standard output.
inline const char* const kPrelude = R"(
function Say(...)
    local parts = {}
    for i = 1, select("#", ...) do parts[#parts + 1] = tostring(select(i, ...)) end
    print(table.concat(parts, " "))
    io.stdout:flush()
end
function RegisterConsoleCommands() end
function PreloadSounds() end
function StartApplication() end
function AppFocusLost() end
function AppFocusGain() end
function FullScreenChange() end
-- The game calls this object's Update every frame while the global is set.
inGameMenuTimer = { frame = 0 }
function inGameMenuTimer:Update(dt)
    self.frame = self.frame + 1
    if OnFrame then OnFrame(self.frame, dt) end
end
)";

class GameFolder {
public:
    GameFolder() : dir_("qf-game-") {
        Write("app.ini", "[SYSTEM]\nWindowed=1\n");
        Write("data/Scripts/Constants.lua", "IS_COLLECTORS_EDITION = false\n");
        Write("data/Resource/main.res", "; no resources\n");
        Write("data/text/EnglishUnicode.txt", "[HGESTRINGTABLE]\n");
        SetGameInit("");
    }

    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& rel) const { return dir_ / rel; }

    void Write(const std::string& rel, const std::string& text) const {
        qfsupport::WriteAllMakingFolders(dir_ / rel, text);
        qf::InvalidateDirectoryCache();
    }
    // GameInit.lua: the prelude, then the test's text.
    void SetGameInit(const std::string& text) const { Write("data/Scripts/GameInit.lua", kPrelude + text); }
    // The repo's sample game over the folder's own files.
    void CopySample() const {
        std::filesystem::copy(
            std::filesystem::path(QF_SOURCE_DIR) / "sample", dir_.folder(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        qf::InvalidateDirectoryCache();
    }
    void CopySampleFonts() const {
        const std::filesystem::path from = std::filesystem::path(QF_SOURCE_DIR) / "sample/data/FontUnicode";
        std::filesystem::create_directories(dir_ / "data/FontUnicode");
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(entry.path(), dir_ / ("data/FontUnicode/" + entry.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        qf::InvalidateDirectoryCache();
    }

    std::string Xdg() const { return dir_ / "xdg"; }
    // The save folder of the edition (ends in '/').
    std::string SaveFolder(bool collectors = false) const {
        return Xdg() + "/Korvane/Velmora Duskfen/" + (collectors ? "CE/" : "SE/");
    }
    std::string ReadSaved(const std::string& rel, bool collectors = false) const {
        return qfsupport::ReadAll(SaveFolder(collectors) + rel);
    }
    void WriteSaved(const std::string& rel, const std::string& text) const {
        qfsupport::WriteAllMakingFolders(SaveFolder() + rel, text);
        qf::InvalidateDirectoryCache();
    }
    bool SavedExists(const std::string& rel) const { return std::filesystem::exists(SaveFolder() + rel); }

private:
    qfsupport::TempDir dir_;
};

struct RunOptions {
    int frames = 4;
    std::string dt = "0.25";
    std::string input;                  // QF_INPUT lines
    std::string desktop = "1920x1080";  // QF_DESKTOP
    std::string shots;                  // QF_SHOTS
};

inline qfsupport::Env GameEnv(const GameFolder& folder, const RunOptions& options) {
    qfsupport::Env env = {{"QF_HEADLESS", "1"},
                          {"SDL_VIDEODRIVER", "offscreen"},
                          {"ALSOFT_DRIVERS", "null"},
                          {"QF_GAME_DIR", folder.path()},
                          {"XDG_DATA_HOME", folder.Xdg()},
                          {"QF_FRAMES", std::to_string(options.frames)},
                          {"QF_FIXED_DT", options.dt},
                          {"QF_DESKTOP", options.desktop},
                          {"QF_SHOTS", options.shots},
                          {"QF_INPUT", ""}};
    if (!options.input.empty()) {
        folder.Write("input.txt", options.input);
        env.back().second = folder / "input.txt";
    }
    return env;
}

// The game program on the folder.
inline qfsupport::ProgramOutput RunGame(const GameFolder& folder, const RunOptions& options = RunOptions()) {
    return qfsupport::RunProgram(QF_QUOR, folder.path(), GameEnv(folder, options));
}

struct GameChild {
    int exitCode = -1;
    std::string results;  // what the body wrote
    std::string out;      // the child's standard output (what the scripts printed)
    std::string err;
};

// The game application made and started in a forked child as the program does, then
// body (which may run the main loop); the application is destroyed after it.
inline GameChild InGame(const GameFolder& folder, const RunOptions& options,
                        const std::function<void(GameApp&, std::ostream&)>& body) {
    const std::string outFile = folder / "stdout.txt";
    const qfsupport::ChildOutput child =
        qfsupport::RunInChild(folder.path(), GameEnv(folder, options), [&](std::ostream& results) {
            if (!std::freopen(outFile.c_str(), "w", stdout)) return 97;
            if (!CheckDisplay(1024, 768)) return 1;
            {
                GameApp app;
                if (!app.Init()) return 2;
                body(app, results);
            }
            std::fflush(stdout);
            return 0;
        });
    return GameChild{child.exitCode, child.results, qfsupport::ReadAll(outFile), child.err};
}

// The lines the scripts printed.
inline std::vector<std::string> Said(const qfsupport::ProgramOutput& run) { return qfsupport::Lines(run.out); }

// The text with every run of digits after Value=" replaced by "#".
inline std::string WithoutChecksums(const std::string& text) {
    return std::regex_replace(text, std::regex("Checksum Value=\"-?[0-9]+\""), "Checksum Value=\"#\"");
}

}  // namespace qfgame
