// What the screen tests share: a frame's picture read back from the program's shot, and
// the lines the scripts printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"
#include "png_files.h"

namespace screenstest {

struct Shot {
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px.empty() ? 0u : px[size_t(y) * 1024 + size_t(x)]; }
    bool Empty() const { return px.empty(); }
};

// The picture the program wrote as name in the game folder (empty when it wrote none).
inline Shot ReadShot(const qfgame::GameFolder& game, const std::string& name) {
    int w = 0, h = 0;
    Shot shot{qfsupport::ReadPng(game / name, w, h)};
    if (!shot.px.empty() && (w != 1024 || h != 768)) ADD_FAILURE() << name << " is " << w << " x " << h;
    return shot;
}

// QF_SHOTS for the frames, each written as "<frame>.png" in the game folder.
inline std::string ShotsOf(const qfgame::GameFolder& game, const std::vector<int>& frames) {
    std::string shots;
    for (int f : frames)
        shots += (shots.empty() ? "" : ",") + std::to_string(f) + ":" + (game / (std::to_string(f) + ".png"));
    return shots;
}

// The printed lines that begin with the prefix.
inline std::vector<std::string> SaidWith(const qfsupport::ProgramOutput& run, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : qfgame::Said(run))
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

}  // namespace screenstest
