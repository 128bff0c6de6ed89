// The pause overlay in the game: its dim colour and "PAUSE" text read from the picture
// while it fades in and when it is opaque, the end by a key with the owner told, the
// end by a lost focus with the owner not told, an owner that is gone first, and the
// shared font as later texts find it.
#include <gtest/gtest.h>

#include <cstdio>

#include "Tessel/Core/ResourceManager.h"
#include "engine/Font/hgefont.h"
#include "picture.h"
#include "screens_fixture.h"

using namespace screenstest;
using qfsupport::Near;

namespace {

// A white band over the top of the picture (y 0 to 400) under the pause screen; the
// script's own lines follow.
std::string PauseScript(const std::string& more) {
    return R"(
function OwnerNotified(notice, value) Say("notified", notice, value, "in frame", inGameMenuTimer.frame + 1) end
function MakeBackground()
    back = CreateScreen()
    local pic = back:CreateAnimation("data/Pictures/white.png")
    pic:SetXY(512, 200) pic:SetScaleX(128) pic:SetScaleY(50)
end
)" + more;
}

// The box (inclusive) around the pixels of that exact colour inside the area; empty
// (x0 > x1) when there are none.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int count = 0;
};
template <class Match>
Box Find(const Picture& p, int left, int top, int right, int bottom, Match match) {
    Box b;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (match(p.at(x, y))) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

}  // namespace

// Made in frame 1, the screen joins in frame 2 and fades in over the next four frames
// (dt 0.25): half dim in frame 4, fully in frame 7.
TEST(PauseScreen, DimsAndShowsPauseAsItFadesIn) {
    ScreensGame game;
    game.SetGameInit(PauseScript(R"(
function OnFrame(frame)
    if frame == 1 then MakeBackground() MakePause(true) end
end
)"));
    RunOptions options;
    options.frames = 7;
    options.shots = Shots(game, {4, 7});
    const qfgame::GameChild run = RunScreens(game, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Black at alpha 153 times the screen's opacity over white, and over black.
    const Picture half = Shot(game, 4), full = Shot(game, 7);
    EXPECT_TRUE(Near(half.at(100, 100), 0xFFB3B3B3u, 2));  // alpha 76
    EXPECT_TRUE(Near(full.at(100, 100), 0xFF666666u, 2));  // alpha 153
    EXPECT_TRUE(Near(full.at(1000, 380), 0xFF666666u, 2));
    EXPECT_EQ(full.at(100, 600), kBlack);

    // "PAUSE" in red, from y 284, centred on x 512; half faded it is a blend.
    const Box text = Find(full, 300, 250, 724, 350, [](uint32_t c) { return c == kRed; });
    ASSERT_GT(text.count, 50);
    EXPECT_GE(text.y0, 284);
    EXPECT_LE(text.y1, 284 + 29);
    EXPECT_NEAR((text.x0 + text.x1) / 2.0, 512.0, 3.0);
    EXPECT_GT(text.x1 - text.x0, 60);
    const Box faded = Find(half, 300, 250, 724, 350, [](uint32_t c) { return Near(c, 0xFFD95A5Au, 3); });
    EXPECT_GT(faded.count, 50);
    EXPECT_EQ(Find(half, 300, 250, 724, 350, [](uint32_t c) { return c == kRed; }).count, 0);
}

// A key tells the owner once and the screen fades out (four frames) and goes; a text
// made with the same font afterwards is white, as the font is.
TEST(PauseScreen, AKeyEndsItAndTheFontStaysWhite) {
    ScreensGame game;
    game.SetGameInit(PauseScript(R"(
function OnFrame(frame)
    if frame == 1 then MakeBackground() MakePause(true) end
    if frame >= 8 and frame <= 13 then Say(frame, "pause", Exists("PauseScreen")) end
    if frame == 13 then
        -- A text takes the font's colour as its own.
        local text = CTextEntity("later")
        text:SetFont("data/FontUnicode/default.fnt")
        text:SetText("HHHH")
        text:SetXY(512, 600)
        back:AttachElement(text)
    end
end
)"));
    RunOptions options;
    options.frames = 15;
    options.input = "8 down 32\n9 up 32\n10 down 65\n";
    options.shots = Shots(game, {10, 15});
    const qfgame::GameChild run = RunScreens(game, options, [](std::ostream& out) {
        hgeFont* font = Tessel::CResourceManager::GetInstance().GetFont("data/FontUnicode/default.fnt").Get();
        char line[32];
        std::snprintf(line, sizeof line, "font %08X\n", font ? unsigned(font->GetColor()) : 0u);
        out << line;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(qfsupport::Lines(run.out), (std::vector<std::string>{
                                             "notified SetPaused 0 in frame 8",
                                             "8 pause true",
                                             "9 pause true",
                                             "10 pause true",
                                             "11 pause true",
                                             "12 pause false",
                                             "13 pause false",
                                         }));
    EXPECT_EQ(run.results, "font FFFFFFFF\n");
    // Half way out in frame 10; gone in 15, with the later text in white.
    EXPECT_TRUE(Near(Shot(game, 10).at(100, 100), 0xFFB3B3B3u, 2));
    const Picture after = Shot(game, 15);
    EXPECT_EQ(after.at(100, 100), kWhite);
    EXPECT_EQ(Find(after, 300, 250, 724, 350, [](uint32_t c) { return c != kWhite; }).count, 0);
    EXPECT_GT(Find(after, 400, 590, 624, 640, [](uint32_t c) { return c == kWhite; }).count, 50);
    EXPECT_EQ(
        Find(after, 400, 590, 624, 640, [](uint32_t c) { return c != kWhite && c != kBlack && (c & 0xFFFF) == 0; })
            .count,
        0);
}

// Losing the focus ends the screen by itself (from frame 5 at opacity 0.75, gone in
// frame 8); a key in frame 6 then tells the owner nothing. An owner that a script has
// ended, or none, is not told either, and the screen still goes after its fade-out.
TEST(PauseScreen, FocusLossAndOwnersThatAreGone) {
    struct Case {
        const char* name;
        const char* frame;  // what the script does before frame 6
        std::vector<std::string> said;
    } cases[] = {
        {"key",
         "if frame == 1 then MakePause(true) end",
         {"notified SetPaused 0 in frame 6", "6 pause true", "9 pause true", "10 pause false"}},
        {"focus lost",
         "if frame == 1 then MakePause(true) other = CreateScreen() end if frame == 5 then FocusTo(other) end",
         {"6 pause true", "9 pause false", "10 pause false"}},
        {"owner ended",
         "if frame == 1 then owner = MakePause(true) end if frame == 4 then owner:Destroy() end",
         {"6 pause true", "9 pause true", "10 pause false"}},
        {"no owner", "if frame == 1 then MakePause(false) end", {"6 pause true", "9 pause true", "10 pause false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensGame game;
        game.SetGameInit(
            PauseScript(std::string("function OnFrame(frame)\n") + c.frame +
                        "\nif frame == 6 or frame >= 9 then Say(frame, 'pause', Exists('PauseScreen')) end\nend\n"));
        RunOptions options;
        options.frames = 10;
        options.input = "6 down 32\n";
        const qfgame::GameChild run = RunScreens(game, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(qfsupport::Lines(run.out), c.said);
    }
}
