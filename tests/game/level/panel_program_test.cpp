// The panel in the game program itself ("quor" on a game folder of the test's own): a
// level started from "StartApplication", its task list, a click on the hint button that
// starts the recharge (the expert's longer one), the timer picture filling up, and the
// side parts through the modes 1, 2, 5, 2 and 1, all read back from the program's
// pictures and its printed lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_folder.h"
#include "level_fixture.h"
#include "panel_fixture.h"
#include "png_files.h"

namespace {

using qfpanel::kGreen;
using qfpanel::kRed;

// The test level of qflevel with the panel script of qfpanel; the scripts print what the
// panel and the level report ("Emit"), with the frame the game's frame hook counts.
std::string GameInit(bool expert, const std::string& tasks, const std::string& frames) {
    return std::string(qflevel::kLevelStart) + R"LUA(
function Emit(text) Say(text) end
frame = 1
TASKS = {)LUA" +
           tasks +
           R"LUA(}
function BuildLevel(level)
  for i, t in ipairs(TASKS) do
    local task = CTask(t[1], t[2])
    for k = 1, t[3] do
      task:AddObject(t[1] .. k)
      play_field:CreateObject(t[1] .. k, CreateAnimationByTextureName("part.png"), 20 * i, 20 * k, 1, 0, 1, 1)
    end
    LEVEL:AddTask(task)
  end
end
-- The panel script's own buttons: a click on the hint button while it is ready.
function PanelPartDown(part)
  if part:GetName() == "button_l_hint" and PANEL:IsHintEnabled() then PANEL:ButtonPress("Hint") end
end
function Sides(label)
  local names = {"left", "button_l_hint", "button_r", "right", "button_down_r", "background"}
  local text = {}
  for _, name in ipairs(names) do
    local part = PANEL:GetObject(name)
    text[#text + 1] = string.format("%g,%g", part:GetX(), part:GetY())
  end
  Say(frame .. " " .. label .. " " .. table.concat(text, " "))
end
function StartApplication()
  if EXPERT then
    GM:AddPlayer("Pro")
    GM:SetCurrPlayer("Pro", true)
    GM:GetCurrPlayer().gameState:AddState("ChosedPlayMode", "Expert")
  end
  Say("times " .. GetStartHintTimer() .. " " .. GetStartMiniGameTimer())
  StartTestLevel()
end
STEPS = {}
-- "frame" is the frame being run: events of an update carry its number.
function OnFrame(f)
  frame = f
  if STEPS[f] then STEPS[f]() end
  frame = f + 1
end
)LUA" + frames +
           (expert ? "EXPERT = true\n" : "");
}

struct SGame {
    qfgame::GameFolder folder;
    qfsupport::ProgramOutput run;
    std::vector<std::string> said;

    SGame(bool expert, const std::string& tasks, const std::string& steps, const std::string& strings = "") {
        folder.Write("data/Scripts/screens/inventory.lua", qflevel::kInventoryScript);
        folder.Write("data/Levels/test.lua", qflevel::kLevelScript);
        folder.Write("data/text/EnglishUnicode.txt",
                     "[HGESTRINGTABLE]\ncoin=\"Coin\"\ncoins=\"Coins\"\nkey=\"Key\"\nvase=\"Vase\"\n"
                     "vases=\"Vases\"\nBACK=\"Back\"\n" +
                         strings);
        qfpanel::WritePanelFiles(folder.path());
        qfapp::WritePng(folder / "part.png", 8, 8, 0xFF808080u);
        folder.SetGameInit(GameInit(expert, tasks, steps));
    }
    // Runs the program with pictures after the given frames.
    void Run(qfgame::RunOptions options, const std::vector<int>& shots) {
        for (int f : shots)
            options.shots += (options.shots.empty() ? "" : ",") + std::to_string(f) + ":" +
                             folder / ("shot" + std::to_string(f) + ".png");
        run = qfgame::RunGame(folder, options);
        said = qfgame::Said(run);
    }
    // The picture after that frame (1024 x 768 ARGB), empty when there is none.
    std::vector<uint32_t> Shot(int frame) const {
        int w = 0, h = 0;
        std::vector<uint32_t> px = qfsupport::ReadPng(folder / ("shot" + std::to_string(frame) + ".png"), w, h);
        return w == 1024 && h == 768 ? px : std::vector<uint32_t>();
    }
    std::vector<std::string> Lines(const std::string& start) const {
        std::vector<std::string> out;
        for (const std::string& line : said)
            if (line.compare(0, start.size(), start) == 0) out.push_back(line);
        return out;
    }
};

// How many pixels of the window have the colour; -1 without a picture.
int Count(const std::vector<uint32_t>& px, int x0, int y0, int w, int h, uint32_t color) {
    if (px.empty()) return -1;
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (px[size_t(y) * 1024 + size_t(x)] == color) ++n;
    return n;
}

// Frames of 0.5 s: a slide made in one frame is over two frames later. The click on the
// hint button is in frame 7; 30 s later (frame 67) the casual player's 60 s are half gone
// and the expert's 90 s a third. The recharge still runs while the modes change.
TEST(PanelProgram, TheHintButtonsRechargeTheTaskListAndTheSidesThroughTheModes) {
    const std::string steps = R"LUA(
STEPS[3] = function() PANEL:SetMode(1) end
STEPS[6] = function() Sides("mode1") end
STEPS[8] = function() Say(frame .. " delay " .. PANEL:GetDelayTimer()) end
STEPS[70] = function() Say(frame .. " delay " .. PANEL:GetDelayTimer()) PANEL:SetMode(2) end
STEPS[73] = function() Sides("mode2") PANEL:SetMode(5) end
STEPS[76] = function() Sides("mode5") PANEL:SetMode(2) end
STEPS[79] = function() Sides("mode2again") PANEL:SetMode(1) end
STEPS[82] = function() Sides("mode1again") end
)LUA";
    for (const bool expert : {false, true}) {
        const std::string who = expert ? "expert" : "casual";
        SGame game(expert, "{'coin', 'coins', 3}, {'key', '', 1}, {'vase', 'vases', 2}", steps);
        qfgame::RunOptions options;
        options.frames = 82;
        options.dt = "0.5";
        options.input = "5 move 260 600\n7 down 1\n8 up 1\n9 move 500 300\n";
        game.Run(options, {6, 7, 67});
        ASSERT_EQ(game.run.exitCode, 0) << who << "\n" << game.run.err;

        EXPECT_EQ(game.Lines("times"), std::vector<std::string>{expert ? "times 90 180" : "times 60 120"}) << who;
        EXPECT_EQ(game.Lines("7 down"), std::vector<std::string>{"7 down button_l_hint"}) << who;
        EXPECT_EQ(game.Lines("8 delay"), std::vector<std::string>{expert ? "8 delay 89.5" : "8 delay 59.5"}) << who;
        EXPECT_EQ(game.Lines("70 delay"), std::vector<std::string>{expert ? "70 delay 58.5" : "70 delay 28.5"}) << who;

        // timer_back2 (32 x 64 at 512, 400, red above green): nothing at the click; then the
        // lower half, or for the expert the lower third.
        const std::vector<uint32_t> clicked = game.Shot(7), later = game.Shot(67);
        EXPECT_EQ(Count(clicked, 480, 350, 64, 120, kRed) + Count(clicked, 480, 350, 64, 120, kGreen), 0) << who;
        EXPECT_EQ(Count(later, 480, 350, 64, 120, kRed), 0) << who;
        if (!expert) {
            EXPECT_EQ(Count(later, 496, 400, 32, 32, kGreen), 32 * 32);
            EXPECT_EQ(Count(later, 480, 350, 64, 120, kGreen), 32 * 32);
        } else {
            EXPECT_EQ(Count(later, 496, 412, 32, 20, kGreen), 32 * 20);
            EXPECT_EQ(Count(later, 496, 400, 32, 10, kGreen), 0);
        }

        // The task list on the raised background: "Key", "3 Coins" and "2 Vases" from
        // x 212, about y 710, 730 and 750.
        const std::vector<uint32_t> shown = game.Shot(6);
        EXPECT_GT(Count(shown, 212, 705, 27, 10, 0xFFFFFFFFu), 150) << who;
        EXPECT_EQ(Count(shown, 242, 705, 30, 10, 0xFFFFFFFFu), 0) << who;
        EXPECT_GT(Count(shown, 212, 725, 60, 10, 0xFFFFFFFFu), 300) << who;
        EXPECT_GT(Count(shown, 212, 745, 60, 10, 0xFFFFFFFFu), 300) << who;

        // x,y of "left", "button_l_hint", "button_r", "right", "button_down_r", "background".
        const std::vector<std::string> sides = {
            "6 mode1 100,600 260,600 760,600 900,600 900,560 512,720",
            "73 mode2 -100,600 60,600 959,600 1098,600 1097,560 512,720",
            "76 mode5 -100,600 60,600 958,600 1096,600 1094,560 512,770",
            "79 mode2again -103,600 57,600 960,600 1097,600 1094,560 512,720",
            "82 mode1again 97,600 257,600 760,600 897,600 894,560 512,720",
        };
        std::vector<std::string> got;
        for (const std::string& line : game.said)
            if (line.find(" mode") != std::string::npos && line.find("modechanged") == std::string::npos)
                got.push_back(line);
        EXPECT_EQ(got, sides) << who;
    }
}

// Twelve tasks "k1" ... "k12" whose texts are 1 ... 12 letters. The program draws the
// items font at 0.85 of its size, so a letter takes 6.885 px of the layout's measure: the
// widest three at x 212, the narrowest three centred beside them from 212 + 82.62 + (295 -
// 82.62 - 20.655) / 2, the next widest at 522 and the next narrowest from 522 + 61.965 +
// (295 - 61.965 - 41.31) / 2.
TEST(PanelProgram, TwelveTasksInFourColumns) {
    std::string tasks, strings;
    for (int i = 1; i <= 12; ++i) {
        tasks += "{'k" + std::to_string(i) + "', '', 1},";
        strings += "k" + std::to_string(i) + "=\"" + std::string(size_t(i), 'A') + "\"\n";
    }
    const std::string steps = R"LUA(
STEPS[3] = function() PANEL:SetMode(1) end
STEPS[6] = function()
  for i = 1, 12 do
    local at = PANEL:GetTaskTextPos("k" .. i)
    Say(frame .. " k" .. i .. " " .. string.format("%.1f,%.0f", at.x, at.y))
  end
end
)LUA";
    SGame game(false, tasks, steps, strings);
    qfgame::RunOptions options;
    options.frames = 6;
    options.dt = "0.5";
    options.input = "1 move 500 300\n";
    game.Run(options, {6});
    ASSERT_EQ(game.run.exitCode, 0) << game.run.err;
    const std::vector<std::string> want = {
        "6 k1 390.5,710", "6 k2 390.5,730", "6 k3 390.5,750", "6 k4 679.8,710",  "6 k5 679.8,730",  "6 k6 679.8,750",
        "6 k7 522.0,750", "6 k8 522.0,730", "6 k9 522.0,710", "6 k10 212.0,750", "6 k11 212.0,730", "6 k12 212.0,710",
    };
    EXPECT_EQ(game.Lines("6 k"), want);

    const std::vector<uint32_t> shot = game.Shot(6);
    // Each row of each column by its first glyph (6.12 px wide from the column's x, 12.24
    // high about the row).
    for (int x : {212, 391, 522, 680})
        for (int y : {705, 725, 745}) EXPECT_GE(Count(shot, x, y, 5, 10, 0xFFFFFFFFu), 40) << x << "," << y;
    // Nothing between the columns: after the 12 letters (91.8 px) of the first, the 3 of
    // the second, the 9 of the third and the 6 of the last.
    EXPECT_EQ(Count(shot, 306, 704, 80, 52, 0xFFFFFFFFu), 0);
    EXPECT_EQ(Count(shot, 416, 704, 102, 52, 0xFFFFFFFFu), 0);
    EXPECT_EQ(Count(shot, 593, 704, 83, 52, 0xFFFFFFFFu), 0);
    EXPECT_EQ(Count(shot, 728, 704, 290, 52, 0xFFFFFFFFu), 0);
}

}  // namespace
