// The loading screen in the game: the bar filling at a random pace (read back from the
// picture as well), keys that do nothing until it is full, the prompt's two texts and
// its pulse, the end by a key, the bar set, replaced, removed and ended by a script,
// and the resource list read from "data/Screens/LoadScreen.xml".
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "screens_fixture.h"
#include "src/Screens/LoadScreen.h"

using namespace screenstest;

namespace {

// Made in frame 1 as the game's current screen, with a bar of 870 pixels at (100, 500)
// (no margins, so the fill is as wide as the total), the bar's progress said every frame
// until the screen finishes (the finish tells the frame and the total it came with).
const char kLoadScript[] = R"(
function Total() return math.floor(bar:GetProgress() * 870 + 0.5) end
function ScreenDidFinish(screen)
    Say(inGameMenuTimer.frame + 1, "finished", screen:GetName(), Total())
    loading = nil
end
function OnFrame(frame)
    if frame == 1 then
        loading = CreateLoadScreen("Loading")
        bar = CreateProgressBar()
        loading:SetProgressBar(bar)
        bar:SetRect(100, 500, 870, 20)
        bar:SetVerticalMargin(0)
        bar:SetHorizontalMargin(0)
        bar:SetProgressTexture("data/Pictures/fill.png")
        MakeCurrent(loading)
    end
    if loading then Say(frame, Total()) end
end
)";

struct Step {
    int frame;
    int total;
};

// The frames' totals as said, the finish's among them, and the frame of the finish (0
// for none).
std::vector<Step> Totals(const std::vector<std::string>& said, int& finished) {
    std::vector<Step> steps;
    finished = 0;
    for (const std::string& line : said) {
        std::istringstream in(line);
        Step s{};
        std::string word, name;
        in >> s.frame >> word;
        if (word == "finished") {
            finished = s.frame;
            in >> name >> word;
        }
        steps.push_back(Step{s.frame, std::stoi(word)});
    }
    return steps;
}

// From the first to the last column that holds a lit pixel in the prompt's rows.
int PromptWidth(const Picture& p) {
    int left = 1024, right = -1;
    for (int y = 680; y < 760; ++y)
        for (int x = 0; x < 1024; ++x)
            if (((p.at(x, y) >> 16) & 0xFF) > 0x40) left = std::min(left, x), right = std::max(right, x);
    return right < 0 ? 0 : right - left + 1;
}

}  // namespace

// Keys come in every frame: the screen finishes only in the frame its bar is full. The
// bar grows by 5 to 25 of 870 each frame from frame 3 (the first update of a screen
// made in frame 1), and the picture shows the fill as wide as the total.
TEST(LoadScreen, KeysWaitUntilTheBarIsFull) {
    ScreensGame game;
    game.SetGameInit(kLoadScript);
    RunOptions options;
    options.frames = 190;
    for (int f = 2; f <= 190; ++f) options.input += std::to_string(f) + " down 32\n" + std::to_string(f) + " up 32\n";
    options.shots = Shots(game, {12});
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int finished = 0;
    const std::vector<Step> steps = Totals(qfsupport::Lines(run.out), finished);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0].frame, 1);
    EXPECT_EQ(steps[0].total, 0);
    EXPECT_EQ(steps[1].total, 0);
    // The bar clamps the last step at full.
    for (size_t i = 2; i < steps.size(); ++i) {
        const int grew = steps[i].total - steps[i - 1].total;
        const bool last = i + 1 == steps.size();
        EXPECT_TRUE(grew >= (last ? 1 : 5) && grew <= 25) << "frame " << steps[i].frame << " grew by " << grew;
        EXPECT_LT(steps[i - 1].total, 870) << "full before frame " << steps[i].frame;
    }
    // The frame that filled the bar finished the screen.
    ASSERT_NE(finished, 0);
    EXPECT_EQ(steps.back().total, 870);
    EXPECT_EQ(finished, steps.back().frame);
    EXPECT_GE(finished, 3 + 870 / 25);

    const Picture p = Shot(game, 12);
    const int total = steps[11].total;
    ASSERT_EQ(steps[11].frame, 12);
    EXPECT_EQ(p.at(100, 510), kRed);
    EXPECT_EQ(p.at(100 + total - 1, 510), kRed);
    EXPECT_EQ(p.at(100 + total, 510), kBlack);
    EXPECT_EQ(p.at(100 + total - 1, 499), kBlack);
    EXPECT_EQ(p.at(100 + total - 1, 520), kBlack);
}

// Without keys the full bar waits under the prompt, which now asks for a key and pulses
// (scale 0.95, and 1 in one frame of every five: the loop starts again after its one
// second has passed); the key in frame 181 ends the screen with its bar and prompt in
// that frame.
TEST(LoadScreen, PromptAsksForAKeyOnceFull) {
    ScreensGame game;
    game.SetGameInit(kLoadScript);
    RunOptions options;
    options.frames = 182;
    options.input = "181 down 13\n";
    options.shots = Shots(game, {4, 176, 177, 178, 179, 180, 181});
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int finished = 0;
    const std::vector<Step> steps = Totals(qfsupport::Lines(run.out), finished);
    EXPECT_EQ(finished, 181);
    ASSERT_EQ(steps.size(), 181u);
    EXPECT_EQ(steps[179].total, 870);

    // "Load" while loading; then "Press any key to go on", wider, pulsing.
    const int loading = PromptWidth(Shot(game, 4));
    EXPECT_GT(loading, 20);
    int narrow = 1 << 20, wide = 0;
    for (int f = 176; f <= 180; ++f) {
        const int w = PromptWidth(Shot(game, f));
        narrow = std::min(narrow, w);
        wide = std::max(wide, w);
    }
    EXPECT_GT(narrow, 3 * loading);
    EXPECT_NEAR(double(narrow) / double(wide), 0.95, 0.01);
    // The bar full, and the prompt centred on x 512.
    const Picture before = Shot(game, 180);
    EXPECT_EQ(before.at(969, 510), kRed);
    const Picture after = Shot(game, 181);
    EXPECT_EQ(PromptWidth(after), 0);
    EXPECT_EQ(after.at(500, 510), kBlack);
}

// The current bar again is kept; another replaces it and ends it; nil only removes it;
// a bar that a script ends is forgotten and the screen goes on.
TEST(LoadScreen, BarsSetReplacedRemovedAndEnded) {
    ScreensGame game;
    game.SetGameInit(R"(
function Bar(name) local b = CreateProgressBar() b:SetName(name) return b end
function Current() local b = loading:GetProgressBar() return b and b:GetName() or "none" end
function OnFrame(frame)
    if frame == 1 then
        loading = CreateLoadScreen("L")
        a = Bar("a")
        loading:SetProgressBar(a)
        loading:SetProgressBar(a)
        Say("same", Current(), Exists("L.a"))
        b = Bar("b")
        loading:SetProgressBar(b)
        Say("other", Current(), Exists("L.b"), Exists("a"), a:GetParent() == nil)
    end
    if frame == 3 then loading:SetProgressBar(nil) Say("nil", Current(), Exists("L.b")) end
    if frame == 4 then c = Bar("c") loading:SetProgressBar(c) Say("again", Current()) end
    if frame == 5 then c:Destroy() end
    if frame == 7 then Say("ended", Current(), Exists("L")) end
end
)");
    RunOptions options;
    options.frames = 8;
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out), (std::vector<std::string>{"same a true", "other b true false true",
                                                                   "nil none false", "again c", "ended none true"}));
}

// The prompt joins the screen when the screen is shown; a screen ended without its
// finish (never shown, so the prompt is not its child) takes the prompt along.
TEST(LoadScreen, ThePromptGoesWithTheScreen) {
    ScreensGame game;
    game.SetGameInit(R"(
function OnFrame(frame)
    if frame == 1 then hidden = CreateLoadScreen("Hidden") shown = CreateLoadScreen("Shown") shown:Show() end
    if frame == 3 then
        Say("prompts", Exists("Press any key"), Exists("Shown.Press any key"))
        hidden:Destroy()
        shown:Destroy()
    end
    if frame == 5 then Say("prompts", Exists("Press any key"), Exists("Shown.Press any key")) end
end
)");
    RunOptions options;
    options.frames = 5;
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out), (std::vector<std::string>{"prompts true true", "prompts false false"}));
}

TEST(LoadScreen, ResourceListFromItsFile) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: none
        const char* want;
    } cases[] = {
        {"listed",
         "<Cache version=\"2\">\n <ResourceToCache>menu_back</ResourceToCache>\n <Other>no</Other>\n"
         " <ResourceToCache kind=\"x\">level 1.png</ResourceToCache>\n <ResourceToCache/>\n</Cache>\n",
         "[menu_back][level 1.png][]"},
        {"missing", nullptr, ""},
        {"broken", "<Cache><ResourceToCache>a</ResourceToCache>", ""},
        {"other root", "<ResourceToCache>solo</ResourceToCache>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensGame game;
        if (c.file) game.Write("data/Screens/LoadScreen.xml", c.file);
        RunOptions options;
        options.frames = 1;
        const qfgame::GameChild run = RunScreens(game, options, [](std::ostream& out) {
            CLoadScreen* screen = CreateLoadScreen("x");
            for (const std::string& name : screen->GetResourcesToCache()) out << "[" << name << "]";
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results, c.want);
    }
}
