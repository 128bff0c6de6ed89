// What the console draws, read back from the renderer: nothing while hidden; the dark
// panel over the top, the newest 25 output lines in green upwards from the input line,
// and the white input line with its prompt and caret; Ctrl+Up and Ctrl+Down move the
// panel's edge by a line.
#include "console_fixture.h"
#include "picture.h"

using namespace consoletest;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb At(const std::vector<uint32_t>& px, int x, int y) {
    const uint32_t p = px[y * 1024 + x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Pixels in rows [y0, y1), columns [x0, x1) that pass the test.
template <class F>
int Count(const std::vector<uint32_t>& px, int x0, int x1, int y0, int y1, F test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(At(px, x, y))) ++n;
    return n;
}
bool Green(Rgb c) { return c.g > 100 && c.r < 60 && c.b < 60; }
bool White(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool Lit(Rgb c) { return c.r + c.g + c.b > 0; }

TEST_F(ConsoleApp, TheConsoleDrawsItsPanelLinesAndInputLineOnlyWhenShown) {
    Input in;
    in.Toggle(2).Type(3, "WWW").CtrlKey(4, 38).CtrlKey(5, 40).CtrlKey(5, 40);
    const std::string shots = "1:" + (dir / "hidden.png") + ",3:" + (dir / "shown.png");
    ChildRun run = RunApp(
        6, in,
        [](AppRun& r) {
            r.console->SetHeight(700);
            for (int i = 1; i <= 30; ++i) r.console->AddLine("MMMMMMMM " + std::to_string(i));
            r.out << "kept " << r.console->GetOutput().size() << " newest " << r.console->GetOutput().front()
                  << " oldest " << r.console->GetOutput().back() << "\n";
        },
        [](AppRun& r, int n) {
            if (n >= 3) r.out << n << " height " << r.console->GetHeight() << "\n";
        },
        [](AppRun& r) {
            // Ctrl+Up below one line's height stops at 0.
            r.console->SetHeight(10);
            r.console->HandleControlKey(38, HGEINP_CTRL);
            r.out << "floor " << r.console->GetHeight() << "\n";
        },
        shots);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "kept 25 newest MMMMMMMM 30 oldest MMMMMMMM 6\n3 height 700\n4 height 668\n5 height 732\n"
              "6 height 732\nfloor 0\n");

    int w = 0, h = 0;
    std::vector<uint32_t> hidden = ReadPng(dir / "hidden.png", w, h);
    ASSERT_EQ(hidden.size(), 1024u * 768u);
    EXPECT_EQ(Count(hidden, 0, 1024, 0, 768, Lit), 0);

    std::vector<uint32_t> px = ReadPng(dir / "shown.png", w, h);
    ASSERT_EQ(px.size(), 1024u * 768u);
    // The panel: 0xAA00000F added and blended over black, down to height + one line
    // (700 + 32); below it the picture stays black.
    const Rgb panel = At(px, 1010, 400);
    EXPECT_EQ(panel.r, 0);
    EXPECT_EQ(panel.g, 0);
    EXPECT_NEAR(panel.b, 10, 1);
    EXPECT_EQ(Count(px, 600, 1024, 0, 731, [&](Rgb c) { return c.r != panel.r || c.g != panel.g || c.b != panel.b; }),
              0);
    EXPECT_EQ(Count(px, 0, 1024, 733, 768, Lit), 0);
    // Line k stands at 700 - 0.7 x 32 x k: the newest just above the input line, the
    // 25th at 140; nothing where a 26th would be.
    EXPECT_GT(Count(px, 0, 600, 678, 700, Green), 100);
    EXPECT_GT(Count(px, 0, 600, 141, 162, Green), 100);
    EXPECT_EQ(Count(px, 0, 1024, 0, 138, Green), 0);
    // The input line in white at 700: "> WWW_".
    EXPECT_GT(Count(px, 0, 600, 700, 729, White), 100);
    EXPECT_EQ(Count(px, 0, 1024, 0, 699, White), 0);
    EXPECT_EQ(Count(px, 0, 1024, 700, 731, Green), 0);
}

}  // namespace
