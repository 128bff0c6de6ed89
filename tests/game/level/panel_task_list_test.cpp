// The panel's task list in a running test level: the columns for 3, 5, 12 and 13 tasks,
// the counted texts and the active font, the finished look without anything left behind
// by the measuring, texts hidden until a mode shows them, and a count that drops when a
// found object arrives.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "panel_fixture.h"

namespace {

using namespace qfpanel;

// Tasks as Lua rows {key, plural key, object count, active}; the objects are made in the
// play field. The level is made in frame 2, with the background lowered at (512, 797);
// mode 1 (frame 3) shows the texts and slides the background up to (512, 720) by frame 10.
std::string Level(const std::string& tasks, const std::string& steps) {
    return "TASKS = {" + tasks + R"LUA(}
function BuildLevel(level)
  for i, t in ipairs(TASKS) do
    local task = CTask(t[1], t[2], t[4] or false)
    for k = 1, t[3] do
      local name = t[1] .. k
      task:AddObject(name)
      play_field:CreateObject(name, CreateAnimationByTextureName("part.png"), 20 * i, 20 * k, 1, 0, 1, 1)
    end
    LEVEL:AddTask(task)
  end
end
function Report(label)
  for _, t in ipairs(TASKS) do Emit(frame .. " " .. label .. " " .. t[1] .. ": " .. TaskTextInfo(LEVEL:GetPanel(), t[1])) end
end
-- The timer pictures go to the hint button, out of the screen's corner.
At(3, function() LEVEL:GetPanel():SetMode(1) LEVEL:GetPanel():SetDelayTimer(0) end)
)LUA" + steps +
           "StartTestLevel()\n";
}

// Keys "k1" ... with texts of 1, 2, ... letters ("A", "AA", ...), one object each; a text
// of n letters is 10 n wide at the font's own scale and 8.1 n wide for the layout (0.9 for
// the text scale and 0.9 more for the measure).
std::string LetterTasks(int n, std::map<std::string, std::string>& texts) {
    std::string rows;
    for (int i = 1; i <= n; ++i) {
        const std::string key = "k" + std::to_string(i);
        texts[key] = std::string(size_t(i), 'A');
        rows += "{'" + key + "', '', 1},";
    }
    return rows;
}

std::vector<std::string> Reports(const ScriptRun& run, const std::string& label) {
    std::vector<std::string> out;
    for (const std::string& line : run.lines)
        if (line.find(" " + label + " ") != std::string::npos) out.push_back(line.substr(line.find(label)));
    return out;
}

TEST(PanelTaskList, ThreeTasksStandInOneColumnNarrowestFirstWithTheirCounts) {
    TempDir dir;
    // "3 Coins" and "2 Vases" are as wide: they keep the level's order.
    const std::string level = Level("{'coin', 'coins', 3}, {'key', '', 1}, {'vase', 'vases', 2}",
                                    "At(2, function() Report('made') end)\nAt(11, function() Report('shown') end)\n");
    ScriptApp app = PanelLevelApp(dir, level, 11);
    app.shots = {11};
    const ScriptRun run = qfscript::RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesWith(run, "console:"), std::vector<std::string>());

    const std::vector<std::string> want = {
        // Built with the level, hidden until a mode shows them, on the lowered background.
        "made coin: 3 Coins at 212,807 FFFFFFFF hidden", "made key: Key at 212,787 FFFFFFFF hidden",
        "made vase: 2 Vases at 212,827 FFFFFFFF hidden", "shown coin: 3 Coins at 212,730 FFFFFFFF shown",
        "shown key: Key at 212,710 FFFFFFFF shown",      "shown vase: 2 Vases at 212,750 FFFFFFFF shown",
    };
    std::vector<std::string> got = Reports(run, "made");
    for (const std::string& line : Reports(run, "shown")) got.push_back(line);
    EXPECT_EQ(got, want);
    // The texts as drawn, 14.4 px high about their rows: "Key" from x 212 about y 710,
    // three blocks of 7.2 px with 1.8 px between them, nothing after them; "2 Vases" about
    // y 750.
    EXPECT_GT(CountColor(run, 11, 212, 705, 27, 10, 0xFFFFFFFFu), 150);
    EXPECT_EQ(CountColor(run, 11, 242, 705, 30, 10, 0xFFFFFFFFu), 0);
    EXPECT_GT(CountColor(run, 11, 212, 745, 70, 10, 0xFFFFFFFFu), 300);
}

TEST(PanelTaskList, ColumnsOfThreeForFiveTwelveAndThirteenTasks) {
    struct Case {
        int tasks;
        std::vector<std::string> want;  // "<key> at <x>,<y>" in the level's order
    };
    // 12 tasks: the three widest (12, 11, 10) at x -300, the three narrowest (1, 2, 3)
    // centred beside them in 295 px: -300 + 97.2 + (295 - 97.2 - 24.3) / 2; the next
    // three widest (9, 8, 7) at 10, the next narrowest (4, 5, 6) at 10 + 72.9 + (295 -
    // 72.9 - 48.6) / 2. Rows 20 apart from -10, on the background at (512, 720). Fewer
    // than 12 lay out narrowest first in the same columns. With 13 the widest three are 13,
    // 12 and 11, and the one left over (7) starts the overflow grid at (-500, -680).
    const std::vector<Case> cases = {
        {5, {"k1 at 212,710", "k2 at 212,730", "k3 at 212,750", "k4 at 351.4,710", "k5 at 351.4,730"}},
        {12,
         {"k1 at 395.95,710", "k2 at 395.95,730", "k3 at 395.95,750", "k4 at 681.65,710", "k5 at 681.65,730",
          "k6 at 681.65,750", "k7 at 522,750", "k8 at 522,730", "k9 at 522,710", "k10 at 212,750", "k11 at 212,730",
          "k12 at 212,710"}},
        {13,
         {"k1 at 400,710", "k2 at 400,730", "k3 at 400,750", "k4 at 685.7,710", "k5 at 685.7,730", "k6 at 685.7,750",
          "k7 at 12,40", "k8 at 522,750", "k9 at 522,730", "k10 at 522,710", "k11 at 212,750", "k12 at 212,730",
          "k13 at 212,710"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::map<std::string, std::string> texts;
        const std::string tasks = LetterTasks(c.tasks, texts);
        const std::string level = Level(tasks, "At(11, function() Report('pos') end)\n");
        const ScriptRun run = qfscript::RunScript(dir, PanelLevelApp(dir, level, 11, texts));
        ASSERT_EQ(run.exitCode, 0) << c.tasks << "\n" << run.err;
        std::vector<std::string> got;
        for (const std::string& line : Reports(run, "pos")) {
            const std::string info = line.substr(4);  // "<key>: <text> at <x>,<y> ..."
            const std::string key = info.substr(0, info.find(':'));
            const size_t at = info.find(" at ");
            got.push_back(key + info.substr(at, info.find(' ', at + 4) - at));
        }
        EXPECT_EQ(got, c.want) << c.tasks << " tasks";
    }
}

TEST(PanelTaskList, AFinishedTaskIsFadedAndLinedTheActiveOneWhiteAndMeasuringLeavesNothingBehind) {
    TempDir dir;
    // "key" has nothing left to find when the list is built; "coin" is the active task. A
    // grey backdrop shows anything drawn in black.
    const std::string level = Level("{'key', '', 0}, {'coin', 'coins', 2, true}",
                                    "local backdrop = CreateSpriteEntity()\n"
                                    "backdrop:SetSprite('data/Pictures/backdrop.png')\n"
                                    "backdrop:SetXY(512, 384)\nbackdrop:SetZ(-100)\n"
                                    "At(11, function() Report('look') end)\n");
    ScriptApp app = PanelLevelApp(dir, level, 11);
    app.shots = {11};
    const ScriptRun run = qfscript::RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "look key: Key at 212,710 AAFFFFFF shown done",
        "look coin: 2 Coins at 212,730 FFFFFFFF shown active",
    };
    EXPECT_EQ(Reports(run, "look"), want);
    // The finished line: 1 px of black across "Key" at the text's y, and nothing black
    // anywhere else above the panel (a measuring text's line would stand at 0, 0).
    EXPECT_GT(CountColor(run, 11, 212, 710, 20, 1, kBlack), 15);
    EXPECT_EQ(CountColor(run, 11, 0, 0, 200, 3, kBlack), 0);
    EXPECT_EQ(CountColor(run, 11, 0, 0, 1024, 680, kBlack), 0);
    // The active text in its wider font: "2 Coins" is 14 px a glyph at the font's scale.
    EXPECT_GT(CountColor(run, 11, 212, 725, 80, 10, 0xFFFFFFFFu), 500);
}

TEST(PanelTaskList, ACountDropsWhenTheFoundObjectReachesTheTextAndAnEmptyLineIsReported) {
    TempDir dir;
    const std::string level = Level("{'coin', 'coins', 3}, {'key', '', 1}, {'blank', '', 1}",
                                    "At(11, function() play_field:OnObjectFound(play_field:GetObject('coin1')) end)\n"
                                    "At(12, function() Report('found') end)\n"
                                    "At(46, function() Report('flying') end)\n"
                                    "At(50, function() Report('arrived') end)\n");
    const ScriptRun run = qfscript::RunScript(dir, PanelLevelApp(dir, level, 50, {{"blank", ""}}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The empty line first (the narrowest), then "Key", then the coins.
    const std::vector<std::string> found = {"found coin: 3 Coins at 212,750 FFFFFFFF shown",
                                            "found key: Key at 212,730 FFFFFFFF shown",
                                            "found blank:  at 212,710 FFFFFFFF shown"};
    EXPECT_EQ(Reports(run, "found"), found);
    EXPECT_EQ(Reports(run, "flying")[0], "flying coin: 3 Coins at 212,750 FFFFFFFF shown");
    EXPECT_EQ(Reports(run, "arrived")[0], "arrived coin: 2 Coins at 212,750 FFFFFFFF shown");
    EXPECT_NE(run.html.find("Task text is empty for blank"), std::string::npos);
}

}  // namespace
