// The game program (quor) on small game folders of the test's own: a GameInit.lua made
// of a common prelude and the test's text, run headless with fixed frames, and what the
// run left behind: exit code, output and the rows of the save folder's HTML log.
//
// The prelude defines the functions the game calls by name, counts frames in the global "frame" (through "inGameMenuTimer", which the
// game updates every frame right after the global timer) and calls the test's
// "OnFrame"(frame) when it is defined. Scripts report with the module's own Log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_text.h"
#include "log_rows.h"
#include "program_run.h"
#include "temp_dir.h"

namespace gamemodule {

struct GameRun {
    int exitCode = -1;
    std::string err;
    std::string out;
    std::vector<LogRow> rows;

    // The texts of the scripts' Log rows ("Lua: " taken off), in order.
    std::vector<std::string> LuaRows() const {
        std::vector<std::string> texts;
        for (const LogRow& r : rows)
            if (r.level == "Info" && r.text.compare(0, 5, "Lua: ") == 0) texts.push_back(r.text.substr(5));
        return texts;
    }
    std::vector<std::string> Rows(const std::string& level) const {
        std::vector<std::string> texts;
        for (const LogRow& r : rows)
            if (r.level == level) texts.push_back(r.text);
        return texts;
    }
    // Whether some row of that level contains the text.
    bool HasRow(const std::string& level, const std::string& part) const {
        for (const LogRow& r : rows)
            if (r.level == level && r.text.find(part) != std::string::npos) return true;
        return false;
    }
};

class GameFolder {
public:
    GameFolder() : m_dir("qf-game-module-") {
        Write("app.ini", "[SYSTEM]\nWindowed=1\n");
        Write("data/Scripts/Constants.lua", "-- no edition flag\n");
    }

    const qfsupport::TempDir& Dir() const { return m_dir; }
    void Write(const std::string& name, const std::string& text) const {
        qfsupport::WriteAllMakingFolders(m_dir / name, text);
    }

    // Runs the program on the folder; script is appended to the prelude.
    GameRun Run(const std::string& script, int frames = 4, const std::string& dt = "0.25",
                const std::string& input = "") const {
        Write("data/Scripts/GameInit.lua",
              "function PreloadSounds() end\n"
              "function IsSampleEdition() return false end\n"
              "function RegisterConsoleCommands() end\n"
              "function AppFocusLost() end\n"
              "function AppFocusGain() end\n"
              "function FullScreenChange() end\n"
              "frame = 0\n"
              "inGameMenuTimer = {}\n"
              "function inGameMenuTimer:Update(dt)\n"
              "    frame = frame + 1\n"
              "    if OnFrame then OnFrame(frame) end\n"
              "end\n" +
                  script);
        qfsupport::Env env = {{"QF_HEADLESS", "1"},
                              {"SDL_VIDEODRIVER", "offscreen"},
                              {"ALSOFT_DRIVERS", "null"},
                              {"QF_DESKTOP", "1920x1080"},
                              {"QF_FRAMES", std::to_string(frames)},
                              {"QF_FIXED_DT", dt},
                              {"QF_SHOTS", ""},
                              {"XDG_DATA_HOME", m_dir / "xdg"}};
        if (!input.empty()) {
            Write("input.txt", input);
            env.push_back({"QF_INPUT", m_dir / "input.txt"});
        } else {
            env.push_back({"QF_INPUT", ""});
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir / "xdg", ec);
        const qfsupport::ChildOutput child = qfsupport::RunProgram(QF_QUOR_PROGRAM, m_dir.path(), env);
        GameRun run;
        run.exitCode = child.exitCode;
        run.err = child.err;
        run.out = child.results;
        // The save folder is the game's own below the data home; its log is the one there.
        for (auto it = std::filesystem::recursive_directory_iterator(m_dir / "xdg", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == "Log.html") run.rows = ReadLogRows(it->path().string());
        return run;
    }

private:
    qfsupport::TempDir m_dir;
};

}  // namespace gamemodule
