// The sample game run by the real program for the sample's tests: a copy of sample/ in a
// scratch game folder, recorded input from this folder, a fixed random seed, and the rows
// the scripts wrote into the HTML log.
#pragma once

#include <string>
#include <vector>

#include "game_folder.h"
#include "log_rows.h"

namespace qfsample {

// This folder, where the recorded inputs and the reference pictures are.
inline const std::string kHere = std::string(QF_SOURCE_DIR) + "/tests/game/sample/";

// The program on the game folder, with the input file of this folder when one is named
// (else the options' own input).
inline qfsupport::ProgramOutput Play(const qfgame::GameFolder& game, const qfgame::RunOptions& options,
                                     const std::string& inputFile = "") {
    qfsupport::Env env = qfgame::GameEnv(game, options);
    if (!inputFile.empty()) qfsupport::SetEnv(env, "QF_INPUT", kHere + inputFile);
    qfsupport::SetEnv(env, "QF_SEED", "7");
    return qfsupport::RunProgram(QF_QUOR, game.path(), env, 120);
}

// The scripts' rows ("Lua: ..."), without the prefix, in order.
inline std::vector<std::string> ScriptRows(const std::vector<qfsupport::LogRow>& rows) {
    std::vector<std::string> out;
    for (const qfsupport::LogRow& row : rows) {
        if (row.level != "Info" || row.text.compare(0, 5, "Lua: ") != 0) continue;
        std::string text = row.text.substr(5);
        while (!text.empty() && (text.back() == '\t' || text.back() == ' ')) text.pop_back();
        out.push_back(text);
    }
    return out;
}

inline std::vector<qfsupport::LogRow> LogRowsOf(const qfgame::GameFolder& game) {
    return qfsupport::ReadLogRows(game.SaveFolder() + "Log.html");
}

}  // namespace qfsample
