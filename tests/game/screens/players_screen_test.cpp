// The players screen run by the program: the window of the list around the current
// player, read back from the picture (players are named "A", "AA", "AAA" ..., so the
// width of a row tells whose name it shows), scrolling that stops at both ends, the
// scroll tests, a click taken over at the next update and the choice made current.
#include <gtest/gtest.h>

#include <cmath>

#include "game_folder.h"
#include "log_rows.h"
#include "picture.h"
#include "screens_fixture.h"

using qfgame::RunGame;
using qfgame::RunOptions;
using screenstest::SaidWith;

namespace {

// The list box: 450 x 370 centred on (512, 384).
const int kBoxLeft = 512 - 225, kBoxRight = 512 + 225, kBoxTop = 384 - 185;
// The first row's text is drawn 4 pixels above the box's top.
const int kTextTop = kBoxTop - 4;
// The selection bar, 0x96B4AD92, over black.
const uint32_t kBar = 0xFF6A6656;

// A font as tall as the sample's, or a taller one of solid glyphs (an "A" is a white
// block 12 pixels wide).
enum class Font { kSample, kTall };

struct Layout {
    float rowHeight;
    float charWidth;
    int textTop, textBottom;  // the part of a row's text height that is scanned
};

Layout LayoutOf(Font font) {
    // Rows are half the font's height plus 15 pixels.
    if (font == Font::kSample) return {29.0f * 0.5f + 15.0f, 15.0f, 6, 24};
    // The glyphs reach 15 pixels into the next row: below that.
    return {60.0f * 0.5f + 15.0f, 12.0f, 16, 40};
}

void WriteGame(const screenstest::ScreensGame& game, Font font, const std::string& script) {
    if (font == Font::kSample) {
        game.CopySampleFonts();
        game.Write("data/Resource/main.res", "Font IngameMenu\n{\n filename=data\\FontUnicode\\main.fnt\n}\n");
    } else {
        game.Write("data/FontUnicode/tall.fnt", "[HGEFONT]\nBitmap=block.png\nChar=\"A\",0,0,12,60,0,0\n");
        qfsupport::WriteSolidPng(game / "data/FontUnicode/block.png", 16, 64, 0xFFFFFFFFu);
        game.Write("data/Resource/main.res", "Font IngameMenu\n{\n filename=data\\FontUnicode\\tall.fnt\n}\n");
    }
    game.SetGameInit(R"(
function Report(what)
    Say(what, "selected", #screen:GetSelectedPlayer(), "up", tostring(screen:ScrollUpEnabled()),
        "down", tostring(screen:ScrollDownEnabled()))
end
-- The players "A", "AA", ... and the screen over them; current is the 0-based index of
-- the current player, if any.
function MakeScreen(count, current)
    for i = 1, count do GM:AddPlayer(string.rep("A", i)) end
    if current then GM:SetCurrPlayer(string.rep("A", current + 1), true) end
    screen = CreatePlayersScreen()
    Report("made")
end
-- ScrollUp or ScrollDown, the times given.
function Scroll(how, times, what)
    for i = 1, times do screen[how](screen) end
    Report(what)
end
)" + script);
}

struct Row {
    int letters;  // how many A's the row shows; 0 for no text
    bool selected;
};

// The rows of the list in the picture, top to bottom, up to the first row without text.
std::vector<Row> RowsIn(const screenstest::Picture& shot, Font font) {
    const Layout l = LayoutOf(font);
    std::vector<Row> rows;
    for (int r = 0; r < 14; ++r) {
        const int top = kTextTop + int(std::lround(float(r) * l.rowHeight));
        int left = 1024, right = -1;
        for (int y = top + l.textTop; y < top + l.textBottom; ++y)
            for (int x = kBoxLeft; x < kBoxRight; ++x) {
                const uint32_t c = shot.at(x, y);
                if (((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        if (right < 0) break;
        // The bar fills the row beside the text.
        const bool selected = qfsupport::Near(shot.at(kBoxLeft + 4, top + l.textBottom - 2), kBar, 3);
        rows.push_back({int(std::lround(float(right - left + 1) / l.charWidth)), selected});
    }
    return rows;
}

// Rows showing players first .. first + count - 1 (0-based), with the one selected.
std::vector<Row> Expected(int first, int count, int selected) {
    std::vector<Row> rows;
    for (int i = first; i < first + count; ++i) rows.push_back({i + 1, i == selected});
    return rows;
}

std::string Text(const std::vector<Row>& rows) {
    std::string s;
    for (const Row& r : rows) s += std::to_string(r.letters) + (r.selected ? "* " : " ");
    return s;
}

void ExpectCleanRun(const screenstest::ScreensGame& game, const qfsupport::ProgramOutput& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const qfsupport::LogRow& row : qfsupport::ReadLogRows(game.SaveFolder() + "Log.html"))
        EXPECT_NE(row.level, "Error") << row;
}

}  // namespace

// 25 players with the current one at index 20: the ten rows 11 to 20, the last one
// selected; the window stops at either end however far it is scrolled.
TEST(PlayersScreen, WindowAroundTheCurrentPlayerAndItsEnds) {
    screenstest::ScreensGame game;
    WriteGame(game, Font::kSample, R"(
function StartApplication() MakeScreen(25, 20) end
function OnFrame(f)
    if f == 3 then Scroll("ScrollDown", 8, "down past the end") end
    if f == 5 then Scroll("ScrollUp", 30, "up past the start") end
    if f == 7 then Scroll("ScrollDown", 1, "one down") end
end
)");
    RunOptions options;
    options.frames = 8;
    options.shots = screenstest::Shots(game, {2, 4, 6, 8});
    const qfsupport::ProgramOutput run = RunGame(game, options);
    ExpectCleanRun(game, run);
    EXPECT_EQ(SaidWith(run, ""), (std::vector<std::string>{
                                     "made selected 21 up true down true",
                                     "down past the end selected 21 up true down false",
                                     "up past the start selected 21 up false down true",
                                     "one down selected 21 up true down true",
                                 }));
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 2), Font::kSample)), Text(Expected(11, 10, 20)));
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 4), Font::kSample)), Text(Expected(15, 10, 20)));
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 6), Font::kSample)), Text(Expected(0, 10, 20)));
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 8), Font::kSample)), Text(Expected(1, 10, 20)));
}

// A font too tall for ten rows in the box: the window is the rows the box shows, so the
// current player stays in sight, and the ends follow from that window.
TEST(PlayersScreen, ATallerFontShowsTheRowsTheBoxHolds) {
    screenstest::ScreensGame game;
    WriteGame(game, Font::kTall, R"(
function StartApplication() MakeScreen(25, 20) end
function OnFrame(f)
    if f == 3 then Scroll("ScrollDown", 8, "down past the end") end
end
)");
    RunOptions options;
    options.frames = 4;
    options.shots = screenstest::Shots(game, {2, 4});
    const qfsupport::ProgramOutput run = RunGame(game, options);
    ExpectCleanRun(game, run);
    EXPECT_EQ(SaidWith(run, ""), (std::vector<std::string>{
                                     "made selected 21 up true down true",
                                     "down past the end selected 21 up true down false",
                                 }));
    // 370 / 45 holds 8 rows.
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 2), Font::kTall)), Text(Expected(13, 8, 20)));
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 4), Font::kTall)), Text(Expected(17, 8, 20)));
}

// Short lists: all of them shown from the top; the scroll tests by count and top.
TEST(PlayersScreen, ShortListsAndTheScrollTests) {
    struct Case {
        int players;
        const char* script;
        std::vector<std::string> said;
        int first, rows, selected;  // the window shown at the end
    } cases[] = {
        // Without a current player the first row is selected, and taken over at the first
        // update or scroll.
        {5,
         "screen:ScrollDown() Report('down') screen:ScrollUp() screen:ScrollUp() Report('up')",
         {"made selected 0 up false down false", "down selected 1 up false down false",
          "up selected 1 up false down false"},
         0,
         5,
         0},
        {11,
         "screen:ScrollDown() Report('down') screen:ScrollDown() Report('down again')",
         {"made selected 0 up false down true", "down selected 1 up true down false",
          "down again selected 1 up true down false"},
         1,
         10,
         -1},
        {0,
         "screen:ScrollDown() screen:ScrollUp() Report('both')",
         {"made selected 0 up false down false", "both selected 0 up false down false"},
         0,
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players");
        screenstest::ScreensGame game;
        WriteGame(
            game, Font::kSample,
            "function StartApplication()\n MakeScreen(" + std::to_string(c.players) + ")\n " + c.script + "\nend\n");
        RunOptions options;
        options.frames = 2;
        options.shots = screenstest::Shots(game, {2});
        const qfsupport::ProgramOutput run = RunGame(game, options);
        ExpectCleanRun(game, run);
        EXPECT_EQ(SaidWith(run, ""), c.said);
        EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 2), Font::kSample)), Text(Expected(c.first, c.rows, c.selected)));
    }
}

// A click selects a row in the list box; the screen takes it over at its next update,
// and OK makes that player current.
TEST(PlayersScreen, AClickIsTakenAtTheNextUpdateAndOKMakesItCurrent) {
    screenstest::ScreensGame game;
    WriteGame(game, Font::kSample, R"(
function StartApplication() MakeScreen(25, 20) end
function OnFrame(f)
    Say("frame", f, #screen:GetSelectedPlayer())
    if f == 5 then
        screen:PerformOK()
        Say("current", #GM:GetCurrPlayer().name)
    end
end
)");
    // Row 2 of the window (player 13, 14 letters).
    const int y = kBoxTop + int(2.5f * LayoutOf(Font::kSample).rowHeight);
    RunOptions options;
    options.frames = 6;
    options.input = "2 move 512 " + std::to_string(y) + "\n3 down 1\n4 up 1\n";
    options.shots = screenstest::Shots(game, {6});
    const qfsupport::ProgramOutput run = RunGame(game, options);
    ExpectCleanRun(game, run);
    EXPECT_EQ(SaidWith(run, "frame"), (std::vector<std::string>{"frame 1 21", "frame 2 21", "frame 3 21", "frame 4 14",
                                                                "frame 5 14", "frame 6 14"}));
    EXPECT_EQ(SaidWith(run, "current"), std::vector<std::string>{"current 14"});
    EXPECT_EQ(Text(RowsIn(screenstest::Shot(game, 6), Font::kSample)), Text(Expected(11, 10, 13)));
}
