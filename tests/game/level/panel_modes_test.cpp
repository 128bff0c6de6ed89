// The panel's six layouts: where every part the modes move stands 0.3 s after each change,
// what is shown, and what the change switched; changes that move a part twice on one
// track, changes that overlap, and a set-at-once that meets a running slide.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "panel_fixture.h"

namespace {

using namespace qfpanel;

// Mode changes at the given frames (0.1 s each): a slide made in a frame joins the entity
// pass at the end of the next one and takes the three updates after it. The layout is
// written after the frames asked for.
ScriptRun RunModes(const TempDir& dir, const std::vector<std::pair<int, int>>& changes, const std::vector<int>& looks,
                   int frames) {
    std::string script = "panel = NewPanel()\n";
    for (const auto& c : changes)
        script +=
            "At(" + std::to_string(c.first) + ", function() panel:SetMode(" + std::to_string(c.second) + ") end)\n";
    ScriptApp app = PanelApp(dir, script, frames);
    app.afterFrame = [looks](qfapp::TestApp&, int frame) {
        for (int f : looks)
            if (f == frame) qfscript::Emit(std::to_string(frame) + " " + Layout(*LastPanel()));
    };
    return qfscript::RunScript(dir, app);
}

std::vector<std::string> Looks(const ScriptRun& run) {
    std::vector<std::string> out;
    for (const std::string& line : run.lines)
        if (line.find(" | ") != std::string::npos) out.push_back(line);
    return out;
}

TEST(PanelModes, EveryChangeLeavesThePartsWhereItsMovesAddUpTo) {
    TempDir dir;
    // One change every 5 frames, each looked at after 0.3 s, just before the next.
    const std::vector<int> modes = {1, 2, 5, 2, 1, 5, 1, 0, 3, 4, 0, 5, 3, 1};
    std::vector<std::pair<int, int>> changes;
    std::vector<int> looks = {1};
    for (size_t i = 0; i < modes.size(); ++i) {
        changes.push_back({2 + 5 * int(i), modes[i]});
        looks.push_back(6 + 5 * int(i));
    }
    looks.push_back(9);  // a third of the way through 1 to 2
    const ScriptRun run = RunModes(dir, changes, looks, 72);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesWith(run, "console:"), std::vector<std::string>());

    // Sides: "left" and the hint button slide by 200, the right group by 199, 198 and 197
    // out and 200 back in (197 from mode 5 into 2). The lowered group goes 50 down in mode 5.
    const std::vector<std::string> want = {
        "1 100 260 100 760 900 900 | 720 690 680 797 | 1 | v i v v v v v h v v | notexts 0 skips | 5",
        "6 100 260 100 760 900 900 | 720 690 680 720 | 1 | v i v v h v h h h h | texts 0 skips | 11",
        "9 33.3333 193.333 33.3333 826.333 966 965.667 | 720 690 680 720 | 0.333333 | i v h h h v h h h h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 11",
        // 1 to 2
        "11 -100 60 -100 959 1098 1097 | 720 690 680 720 | 1 | i v h h h v h h h h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 11",
        // 2 to 5: the sides' two moves add up to one (0 and -1, -2, -3)
        "16 -100 60 -100 958 1096 1094 | 770 740 730 770 | 0 | i v h h h v h h h h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 11",
        // 5 to 2: -3 and +2, +1, 0
        "21 -103 57 -103 960 1097 1094 | 720 690 680 720 | 1 | i v h h h v h h h h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 11",
        // 2 to 1
        "26 97 257 97 760 897 894 | 720 690 680 720 | 0 | v v v h h v h h h h | texts 0 skips | 17",
        // 1 to 5
        "31 -103 57 -103 959 1095 1091 | 770 740 730 770 | 0 | v v v h h v h h h h | "
        "texts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 17",
        // 5 to 1: the background's way up ends at 720
        "36 97 257 97 759 895 891 | 720 690 680 720 | 0 | v v v h h v h h h h | texts 0 skips | 23",
        // 1 to 0
        "41 97 257 97 759 895 891 | 720 690 680 797 | 0 | i v h v v h h h h h | notexts 0 skips | 23",
        // 0 to 3: the skip's recharge starts
        "46 97 257 97 759 895 891 | 720 690 680 797 | 0 | i i h v h h v h h v | notexts minigame 119.6 skips | 23",
        // 3 to 4
        "51 97 257 97 759 895 891 | 720 690 680 720 | 0 | i i h v h h v h h h | notexts minigame 119.1 skips | 23",
        // 4 to 0: the delay cleared
        "56 97 257 97 759 895 891 | 720 690 680 797 | 0 | i i h v v h h h h h | notexts 0 skips | 23",
        // 0 to 5
        "61 -103 57 -103 958 1093 1088 | 770 740 730 847 | 0 | i i h v v h h h h h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 23",
        // 5 to 3: the background set to 797 at once, its way up dropped
        "66 97 257 97 758 893 888 | 720 690 680 797 | 0 | i i h v h h v h h v | notexts minigame 119.6 skips | 23",
        // 3 to 1
        "71 97 257 97 758 893 888 | 720 690 680 720 | 0 | v i v v h v h h h h | texts 119.1 skips | 29",
    };
    EXPECT_EQ(Looks(run), want);

    // "PanelOnModeChanged" once per change, with the mode already set.
    std::vector<std::string> changed;
    for (size_t i = 0; i < modes.size(); ++i)
        changed.push_back(std::to_string(2 + 5 * int(i)) + " modechanged " + std::to_string(modes[i]));
    std::vector<std::string> got;
    for (const std::string& line : run.lines)
        if (line.find(" modechanged ") != std::string::npos) got.push_back(line);
    EXPECT_EQ(got, changed);
}

TEST(PanelModes, TheFirstModeFiveLowersAtOnceAndTheSameModeAgainDoesNothing) {
    TempDir dir;
    const ScriptRun run = RunModes(dir, {{2, 5}, {7, 5}}, {2, 6, 7}, 7);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        // The lowered group 50 lower in the frame of the change, the sides still to go.
        "2 100 260 100 760 900 900 | 770 740 730 847 | 1 | v i v v v v v h v h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 5",
        "6 -100 60 -100 959 1098 1097 | 770 740 730 847 | 1 | v i v v v v v h v h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 5",
        "7 -100 60 -100 959 1098 1097 | 770 740 730 847 | 1 | v i v v v v v h v h | "
        "notexts 0 skips button_l_hint button_l_inventory button_l_skip button_r | 5",
    };
    EXPECT_EQ(Looks(run), want);
    EXPECT_EQ(LinesWith(run, "2 modechanged"), std::vector<std::string>{"2 modechanged 5"});
    EXPECT_EQ(LinesWith(run, "7 modechanged"), std::vector<std::string>());
}

TEST(PanelModes, AChangeWithinTheSlidesOfTheLastOneEndsWhereTheTwoAddUpTo) {
    TempDir dir;
    // 1 to 2 and back a third of the way through; then 0 to 1 and, while the background
    // slides up, 3, which sets it to 797 at once.
    const ScriptRun run = RunModes(dir, {{2, 1}, {7, 2}, {9, 1}, {17, 0}, {22, 1}, {24, 3}}, {16, 30}, 30);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        // "left" where it started; the right group 1, 2 and 3 px left of where it started.
        "16 100 260 100 759 898 897 | 720 690 680 720 | 0 | v v v h h v h h h h | texts 0 skips | 17",
        // The slide up was dropped: the background stays at 797.
        "30 100 260 100 759 898 897 | 720 690 680 797 | 0 | i i h v h h v h h v | notexts minigame 119.4 skips | 23",
    };
    EXPECT_EQ(Looks(run), want);
}

}  // namespace
