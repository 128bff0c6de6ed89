// The play field's object under the mouse, in a running level moved by replayed input:
// the hover events of every frame in their order, and the pick rule (greatest screen z,
// the earlier object on ties, no object of opacity 0, ignored or hidden, no transparent
// pixel, rotated and scaled pictures as drawn; panel parts block the scene).
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "Tessel/Core/Console.h"
#include "level_fixture.h"

namespace {

using namespace qflevel;

// Two squares side by side and a gap: "left" 40x40 at (200, 300), "right" at (240, 300).
const char kTwoSquares[] = R"LUA(
LOGGED = {OnMouseMove = true, OnObjectMouseLeave = true, OnObjectMouseEnter = true, OnUpdate = true}
function BuildLevel(level)
  play_field:CreateObject("left", CreateAnimationByTextureName("square.png"), 200, 300, 1, 0, 1, 1)
  play_field:CreateObject("right", CreateAnimationByTextureName("square.png"), 240, 300, 1, 0, 1, 1)
end
StartTestLevel()
)LUA";

TEST(PlayFieldHover, EventsOfEveryFrameInTheirOrder) {
    TempDir dir;
    qflevel::WriteLevelFolder(dir, {Picture{"square.png"}});
    ScriptApp app = LevelApp(kTwoSquares, 7);
    // Frame 3 is the level's first: the mouse on "left", resting at 4, onto "right" at 5,
    // into empty space at 6, back onto "left" at 7.
    app.input = "1 move 100 100\n3 move 200 300\n5 move 245 300\n6 move 100 500\n7 move 195 295\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "3 OnMouseMove (0,0) (200,300)",      // from the field's first position
        "3 OnObjectMouseEnter left",          // the change
        "3 OnObjectMouseEnter left",          // and the frame's own
        "3 OnUpdate 0.05",                    //
        "4 OnMouseMove (200,300) (200,300)",  // also when the mouse rests
        "4 OnObjectMouseEnter left",          //
        "4 OnUpdate 0.05",                    //
        "5 OnMouseMove (200,300) (245,300)",  //
        "5 OnObjectMouseLeave left",          //
        "5 OnObjectMouseEnter right",         //
        "5 OnObjectMouseEnter right",         //
        "5 OnUpdate 0.05",                    //
        "6 OnMouseMove (245,300) (100,500)",  //
        "6 OnObjectMouseLeave right",         // nothing entered
        "6 OnUpdate 0.05",                    //
        "7 OnMouseMove (100,500) (195,295)",  //
        "7 OnObjectMouseEnter left",          //
        "7 OnObjectMouseEnter left",          //
        "7 OnUpdate 0.05",
    };
    EXPECT_EQ(run.lines, want);
}

// Each row: a mouse position and the object expected under it (as the frame's last
// "OnObjectMouseEnter" says), "-" for none.
struct PickCase {
    float x, y;
    const char* under;
    const char* why;
};

const PickCase kPickCases[] = {
    {205, 100, "z7", "the greater screen z wins"},
    {185, 100, "z5", "only the lower one there"},
    {500, 100, "tie1", "equal z: the one made first"},
    {200, 200, "under1", "opacity 0 is never under the mouse"},
    {300, 200, "under2", "an ignored name is skipped"},
    {400, 200, "under3", "a hidden object is skipped"},
    {490, 200, "under4", "a transparent pixel is no hit"},
    {510, 200, "holed", "an opaque pixel of the same picture is"},
    {600, 200, "under5", "an object under a parent at opacity 0"},
    {700, 430, "rotated", "the rotated bar as drawn"},
    {730, 400, "-", "not where the bar would be unrotated"},
    {727, 600, "scaled", "the scaled picture as drawn"},
    {200, 600, "-", "nothing there"},
    {100, 760, "-", "a panel part blocks the scene below it"},
    {110, 745, "behind", "beside the part the scene is found"},
};

const char kPickScene[] = R"LUA(
function LevelHooks.OnObjectMouseEnter(self, object) UNDER = object:GetName() end
function LevelHooks.OnUpdate(self, dt)
  if frame >= 3 then Emit(frame .. " " .. (UNDER or "-")) end
  UNDER = nil
end
local function make(name, file, x, y, z, angle, scale)
  return play_field:CreateObject(name, CreateAnimationByTextureName(file), x, y, z, angle or 0, scale or 1, scale or 1)
end
function BuildLevel(level)
  make("z7", "square.png", 210, 100, 7)
  make("z5", "square.png", 190, 100, 5)
  make("tie1", "square.png", 500, 100, 3)
  make("tie2", "square.png", 505, 100, 3)
  make("under1", "square.png", 200, 200, 1)
  make("faded", "square.png", 200, 200, 9):SetOpacity(0)
  make("under2", "square.png", 300, 200, 1)
  make("ignored", "square.png", 300, 200, 9)
  play_field:IgnoreOnTestPoint("ignored")
  make("under3", "square.png", 400, 200, 1)
  make("hidden", "square.png", 400, 200, 9):Hide()
  make("under4", "square.png", 500, 200, 1)
  make("holed", "holed.png", 500, 200, 9)
  make("under5", "square.png", 600, 200, 1)
  local shade = make("shade", "square.png", 600, 300, 1)
  shade:SetOpacity(0)
  local child = make("child", "square.png", 0, 0, 9)
  child:AttachTo(shade)
  child:SetXY(0, -100)
  make("rotated", "bar.png", 700, 400, 1, 90)
  make("scaled", "small.png", 700, 600, 1, 0, 3)
  make("behind", "square.png", 100, 760, 1)
end
StartTestLevel()
)LUA";

TEST(PlayFieldPick, TheTopmostOpaqueVisiblePictureUnderTheMouse) {
    TempDir dir;
    // "holed": its left half transparent; "bar": 80 x 20; "small": 20 x 20.
    qflevel::WriteLevelFolder(dir, {Picture{"square.png"}, Picture{"holed.png", 40, 40, 0xFFFFFFFF, 0, 0, 20, 40},
                                    Picture{"bar.png", 80, 20}, Picture{"small.png", 20, 20}});
    std::string input;
    const int first = 3;
    int frame = first;
    for (const PickCase& c : kPickCases)
        input += std::to_string(frame++) + " move " + std::to_string(int(c.x)) + " " + std::to_string(int(c.y)) + "\n";
    ScriptApp app = LevelApp(kPickScene, frame - 1);
    app.input = input;
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string>& lines = run.lines;
    ASSERT_EQ(lines.size(), std::size(kPickCases)) << ::testing::PrintToString(run.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const PickCase& c = kPickCases[i];
        EXPECT_EQ(lines[i], std::to_string(first + int(i)) + " " + c.under)
            << "at (" << c.x << ", " << c.y << "): " << c.why;
    }
}

}  // namespace

namespace {

// With tracking on, each enter of a new object puts its name on the console.
TEST(PlayFieldHover, TrackingPutsEachNewObjectOnTheConsole) {
    TempDir dir;
    qflevel::WriteLevelFolder(dir, {Picture{"square.png"}});
    ScriptApp app = LevelApp(std::string("function RegisterConsoleCommands() end\n"
                                         "SetTrackObjectUnderMouse(true)\n"
                                         "Emit(tostring(GetTrackObjectUnderMouse()))\n") +
                                 kTwoSquares + "LOGGED = {}\n",
                             6);
    app.input = "3 move 200 300\n5 move 245 300\n6 move 100 500\n";
    app.beforeShutdown = [](qfapp::TestApp&) {
        const Tessel::CConsole* console = Tessel::CConsole::HasInstance() ? Tessel::CConsole::Instance() : nullptr;
        if (!console) return;
        const std::list<std::string>& output = console->GetOutput();  // newest first
        for (auto it = output.rbegin(); it != output.rend(); ++it)
            if (it->compare(0, 4, "Obj ") == 0) qfscript::Emit(*it);
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"true", "Obj under mouse:left", "Obj under mouse:right"}));
}

}  // namespace
