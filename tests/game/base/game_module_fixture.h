// The game program on a small game folder (tests/support/game_folder.h) with a test's
// GameInit.lua text, and what the scripts' Log calls left: the rows of the save folder's
// HTML log. In the scripts, inGameMenuTimer.frame is the number of the running frame.
#pragma once

#include <string>
#include <vector>

#include "game_folder.h"
#include "log_rows.h"

namespace gamemodule {

struct GameRun {
    qfsupport::ProgramOutput program;
    std::vector<qfsupport::LogRow> rows;

    // The texts of the scripts' Log rows ("Lua: " taken off), in order.
    std::vector<std::string> LuaRows() const {
        std::vector<std::string> texts;
        for (const qfsupport::LogRow& r : rows)
            if (r.level == "Info" && r.text.compare(0, 5, "Lua: ") == 0) texts.push_back(r.text.substr(5));
        return texts;
    }
    std::vector<std::string> Rows(const std::string& level) const { return qfsupport::RowTexts(rows, level); }
    // Whether some row of that level contains the text.
    bool HasRow(const std::string& level, const std::string& part) const {
        for (const qfsupport::LogRow& r : rows)
            if (r.level == level && r.text.find(part) != std::string::npos) return true;
        return false;
    }
};

inline GameRun RunScript(const qfgame::GameFolder& folder, const std::string& script, int frames = 4,
                         const std::string& input = "") {
    folder.SetGameInit(script);
    qfgame::RunOptions options;
    options.frames = frames;
    options.input = input;
    GameRun run;
    run.program = qfgame::RunGame(folder, options);
    run.rows = qfsupport::ReadLogRows(folder.SaveFolder() + "Log.html");
    return run;
}

}  // namespace gamemodule
