// The credit roll in the game: when it ends (cyclic or not, at two screen scales, and
// never before it has been drawn), read from the picture and from the screen's pause;
// its clipping to the rectangle; and the shared font and logo left as they were.
#include <gtest/gtest.h>

#include <cstdio>

#include "Tessel/Core/ResourceManager.h"
#include "engine/Core/Engine.h"
#include "engine/Font/hgefont.h"
#include "hgeresource.h"
#include "hgesprite.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Pixels of that colour in the area.
int Count(const Picture& p, int left, int top, int right, int bottom, uint32_t color) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += p.at(x, y) == color;
    return n;
}

int NotBlack(const Picture& p) { return 1024 * 768 - Count(p, 0, 0, 1024, 768, kBlack); }

// Pixels of the heading's colour on black, its glyphs' soft edges included.
int HeadingLike(const Picture& p, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t c = p.at(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            n += r > 0x60 && r == g && b < r;
        }
    return n;
}

}  // namespace

// The roll is 120 + 420 + 10 x 15 + 31 x 40 + 10 x 100 = 2930 pixels at scale 1, half
// that at 0.5. Made before the first frame over the whole picture, it starts at 768 and
// moves up 100 pixels a frame from frame 2; it has passed the top edge after 37 moves
// (23 at scale 0.5), in frame 38 (24). Cyclic, it starts again at 768; otherwise the
// screen pauses on its last frame.
TEST(CreditsScreen, TheRollEndsOnceItHasPassedTheTop) {
    struct Case {
        const char* setup;
        float scale;
        int end;  // the frame of the end; 0: none
        bool cyclic;
    } cases[] = {
        {"", 1.0f, 38, true},
        {"credits:SetCyclic(false)", 1.0f, 38, false},
        {"credits:SetScale(0.5)", 0.5f, 24, true},
        {"credits:SetScale(0.5) credits:SetCyclic(false)", 0.5f, 24, false},
        // Never drawn, so its height stays unknown and it never ends.
        {"credits:SetCyclic(false) credits:Hide()", 1.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ScreensGame game;
        game.SetGameInit(std::string(R"(
function StartApplication()
    credits = CreateCreditsScreen()
    credits:SetSpeed(400)
    )") + c.setup + R"(
end
function OnFrame(frame)
    if credits:IsPaused() ~= paused then
        paused = credits:IsPaused()
        Say(frame, credits:GetName(), "paused", paused)
    end
end
)");
        RunOptions options;
        const int end = c.end ? c.end : 38;
        options.frames = end + 2;
        options.shots = Shots(game, {end - 1, end, end + 1});
        const qfsupport::ProgramOutput run = qfgame::RunGame(game, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> want = {"1 credits paused false"};
        if (c.end && !c.cyclic) want.push_back(std::to_string(c.end) + " credits paused true");
        EXPECT_EQ(qfgame::Said(run), want);
        if (!c.end) continue;

        // Before the end the last lines are near the top; after it nothing is left, and
        // a cyclic roll brings its first logo up from the bottom edge again.
        const Picture last = Shot(game, end - 1), ended = Shot(game, end), next = Shot(game, end + 1);
        EXPECT_GT(HeadingLike(last, 0, 0, 1024, 120), 100);
        EXPECT_EQ(NotBlack(ended), 0);
        const int logoY = int(668 + 64 * c.scale), half = int(20 * c.scale);
        if (c.cyclic) {
            EXPECT_EQ(next.at(512, logoY), kRed);
            EXPECT_EQ(Count(next, 0, 0, 1024, 768, kRed), 4 * half * half);
            EXPECT_EQ(next.at(512 - half, logoY), kRed);
            EXPECT_EQ(next.at(512 - half - 1, logoY), kBlack);
        } else {
            EXPECT_EQ(NotBlack(next), 0);
        }
    }
}

// A rectangle 80 wide from (472, 100) to (552, 400): the roll is centred in it and
// nothing is drawn outside it. After four moves of 121 pixels the second logo is at
// y 186 and the first heading, wider than the rectangle, at 336.
TEST(CreditsScreen, DrawsOnlyInsideItsRectangle) {
    ScreensGame game;
    game.SetGameInit(R"(
function StartApplication()
    credits = CreateCreditsScreen()
    credits:SetRect(472, 100, 80, 300)
    credits:SetSpeed(484)
end
)");
    RunOptions options;
    options.frames = 5;
    options.shots = Shots(game, {5});
    ASSERT_EQ(qfgame::RunGame(game, options).exitCode, 0);
    const Picture p = Shot(game, 5);
    const int outside = NotBlack(p) - (80 * 300 - Count(p, 472, 100, 552, 400, kBlack));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(p.at(512, 186), kGreen);
    EXPECT_EQ(p.at(492, 186), kGreen);
    EXPECT_EQ(p.at(491, 186), kBlack);
    // The heading runs to both edges of the rectangle and stops there.
    EXPECT_GT(HeadingLike(p, 472, 336, 476, 372), 0);
    EXPECT_GT(HeadingLike(p, 548, 336, 552, 372), 0);
    EXPECT_GT(HeadingLike(p, 472, 336, 552, 372), 100);
    EXPECT_EQ(HeadingLike(p, 472, 100, 552, 330), 0);
}

// The roll sets the shared font's colour and scale and the logo's colour for its own
// drawing only.
TEST(CreditsScreen, LeavesTheFontAndLogosAsTheyWere) {
    ScreensGame game;
    game.SetGameInit("function StartApplication() credits = CreateCreditsScreen() credits:SetOpacity(0.5) end\n");
    RunOptions options;
    options.frames = 3;
    const qfgame::GameChild run = RunScreens(game, options, [](std::ostream& out) {
        hgeFont* font = Tessel::CResourceManager::GetInstance().GetFont("data/FontUnicode/default.fnt").Get();
        hgeSprite* logo = QuorFramework::CEngine::Instance()->GetResourceManager()->GetSprite("KRVLogoMini");
        char line[64];
        std::snprintf(line, sizeof line, "%08X %.2f %08X\n", font ? unsigned(font->GetColor()) : 0u,
                      font ? font->GetScale() : 0.0f, logo ? unsigned(logo->GetColor(3)) : 0u);
        out << line;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "FFFFFFFF 1.00 FFFFFFFF\n");
}
