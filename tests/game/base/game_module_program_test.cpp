// The global script module as the game's scripts see it, through the game program on
// small game folders: log rows, build flags and text, the delayed calls and the global
// timer the game's frame update advances, the game manager and the engine, vectors,
// rectangles, string lists and the maths helpers, sprites of the resource script, and
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_module_fixture.h"
#include "png_files.h"

namespace {

using gamemodule::GameRun;
using gamemodule::RunScript;
using qfgame::GameFolder;
using Rows = std::vector<std::string>;

TEST(GameModuleProgram, LogRowsHoldTheTextVerbatimAndNumbersAsAStreamWritesThem) {
    GameFolder game;
    // LogFloat is given values that show six significant digits with trailing zeros dropped: 2 / 3
    // becomes 0.666667, 100 stays 100, and 123456789 turns into 1.23457e+08. LogInt gets the
    // largest 32-bit signed value, which must come through without rounding.
    const GameRun run =
        RunScript(game,
                  "function StartApplication()\n"
                  "    Log('100% %s')\n"
                  "    Log('')\n"
                  "    LogFloat(2 / 3)\n"
                  "    LogFloat(100)\n"
                  "    LogFloat(-0.5)\n"
                  "    LogFloat(1 / 3 * 1e-6)\n"
                  "    LogFloat(123456789)\n"
                  "    LogInt(-7)\n"
                  "    LogInt(2147483647)\n"
                  "    Log(GetString('NoSuchKey'))\n"
                  "    Log(tostring(IsDebugMode()) .. ' ' .. tostring(IsSurveyBuild()) .. ' ' ..\n"
                  "        tostring(IsBuildForCustomerMode()) .. ' ' .. tostring(IsReleaseCandidate()) .. ' ' ..\n"
                  "        tostring(UnicodeFontsUsed()))\n"
                  "end\n",
                  2);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // '100% %s' comes back unchanged, so percent signs in a script's text are not taken as a
    // format. An unknown key yields a marker with the key appended instead of nil, which keeps Log
    // usable on the result.
    EXPECT_EQ(run.LuaRows(), (Rows{"100% %s", "", "0.666667", "100", "-0.5", "3.33333e-07", "1.23457e+08", "-7",
                                   "2147483647", "$ NO STRING $NoSuchKey", "false false true true true"}));
    // The lookup of an unknown string key leaves no Error row either.
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, TimerIsTheDelayedCallAndScreenTimersKeepTheirClass) {
    GameFolder game;
    // Fourteen frames of 0.25 s make 3.5 s, well past the longest delay of 2 s. A cleared or
    // dropped call, due after 0.5 s, would therefore have had time to show up in the log if it
    // were still pending.
    const GameRun run =
        RunScript(game,
                  "function Fired() Log('Fired in frame ' .. inGameMenuTimer.frame) end\n"
                  "function Cleared() Log('Cleared ran') end\n"
                  "function NoScreen() Log('NoScreen ran') end\n"
                  "function StartApplication()\n"
                  "    Log('Timer is a ' .. type(Timer))\n"
                  "    screen = CreateScreen()\n"
                  "    screen:ScreenShow()\n"
                  "    Timer('Fired', 2, screen:GetTimer())\n"
                  "    TimerDoString('Log(\"text in frame \" .. inGameMenuTimer.frame)', 1, screen:GetTimer())\n"
                  "    other = CreateScreen()\n"
                  "    other:ScreenShow()\n"
                  "    Timer('Cleared', 0.5, other:GetTimer())\n"
                  "    other:GetTimer():Clear()\n"
                  // No screen is current (scripts cannot make one so): the request is dropped.
                  "    Timer('NoScreen', 0.5, nil)\n"
                  "    TimerDoString('Log(\"NoScreen text ran\")', 0.5, nil)\n"
                  "end\n",
                  14);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // Frames of 0.25 s, the screens' timers moving in each frame's entity pass: 1 s and
    // 2 s have passed after frames 4 and 8, and a timer runs a call in its first update
    // after the delay.
    EXPECT_EQ(run.LuaRows(), (Rows{"Timer is a function", "text in frame 5", "Fired in frame 9"}));
    // A dropped request is not silent: it leaves a Warning row naming what was to be called.
    // HasRow is content with one matching row.
    EXPECT_TRUE(run.HasRow("Warning", "NoScreen"));
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, TheGlobalTimerPausesContinuesAndClearsUnderTheGamesFrameUpdate) {
    GameFolder game;
    // The call made after GTimerClear shows that clearing empties the timer without stopping it.
    // It is queued in the hook of frame 5 with 0.25 s, the update of frame 6 uses the delay up,
    // and the update of frame 7 runs it. The hook has not counted frame 7 by then, so the text
    // says 6.
    const GameRun run =
        RunScript(game,
                  "function StartApplication()\n"
                  "    GTimerPause()\n"
                  "    GTimerDoString('Log(\"global text in frame \" .. inGameMenuTimer.frame)', 0)\n"
                  "end\n"
                  "function OnFrame(f)\n"
                  "    if f == 3 then\n"
                  "        Log('paused ' .. tostring(GTimerPaused()))\n"
                  "        GTimerContinue()\n"
                  "        Log('paused ' .. tostring(GTimerPaused()))\n"
                  "    elseif f == 5 then\n"
                  "        GTimerDoString('Log(\"cleared text ran\")', 0.25)\n"
                  "        GTimerClear()\n"
                  "        GTimerDoString('Log(\"after the clear in frame \" .. inGameMenuTimer.frame)', 0.25)\n"
                  "    end\n"
                  "end\n",
                  9);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // The global timer moves before the frame hook: the text waits through the pause,
    // then runs in the frame after the one that continued it (the hook has not counted
    // that frame yet).
    EXPECT_EQ(run.LuaRows(),
              (Rows{"paused true", "paused false", "global text in frame 3", "after the clear in frame 6"}));
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, TheGameManagerAndTheEngineReachScriptsWithTheirMethods) {
    GameFolder game;
    // The field is written through the result of GetGameManager and read through GM, which works
    // only if both names reach the same object. The cursor is checked likewise, set through one
    // GetEngine result and read through a second.
    const GameRun run = RunScript(game,
                                  "function StartApplication()\n"
                                  "    local gm = GetGameManager()\n"
                                  "    gm.last_players_load_result_ = 'set through GetGameManager'\n"
                                  "    Log(GM.last_players_load_result_)\n"
                                  "    Log(GM:GetProfilesCount() .. ' ' .. tostring(GM:IsDebugTasksMode()))\n"
                                  "    local engine = GetEngine()\n"
                                  "    Log(engine:GetCursor())\n"
                                  "    engine:SetCursor('Arrow')\n"
                                  "    Log(GetEngine():GetCursor())\n"
                                  // The application's own class stays what it is.
                                  "    Log(type(APP.PerformExit))\n"
                                  "end\n",
                                  2);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // 'Cursor' is the name in force before the script sets one. The 0 is the profile count in a
    // folder where no player has been added.
    EXPECT_EQ(run.LuaRows(), (Rows{"set through GetGameManager", "0 false", "Cursor", "Arrow", "function"}));
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, VectorsAndRectangles) {
    GameFolder game;
    // F fixes five decimals, so the comparison does not hang on the last digits of the
    // floating-point results.
    const GameRun run = RunScript(
        game,
        "local function F(x) return string.format('%.5f', x) end\n"
        "local function V(v) return F(v.x) .. ',' .. F(v.y) end\n"
        "function StartApplication()\n"
        "    local v = Vector(3, 4)\n"
        "    Log('length ' .. F(v:Length()) .. ' zero ' .. V(Vector()))\n"
        "    Log('angles ' .. F(Vector(1, 0):Angle(Vector(0, 1))) .. ' ' .. F(Vector(0, 1):Angle(Vector(1, 0))) ..\n"
        "        ' ' .. F(Vector(-1, 1):Angle(Vector(1, -1))) .. ' ' .. F(Vector(0, 2):Angle()) .. ' ' ..\n"
        "        F(Vector(-1, 0):Angle(nil)))\n"
        "    local r = Vector(2, 0)\n"
        "    local same = r:Rotate(math.pi / 2)\n"
        "    Log('rotated ' .. V(r) .. ' same object ' .. tostring(rawequal(r, same)))\n"
        "    Log('ops ' .. V(-v) .. ' ' .. V(v + Vector(1, 1)) .. ' ' .. V(v - Vector(1, 1)) .. ' ' .. V(v * 2) ..\n"
        "        ' ' .. V(v / 2))\n"
        "    Log('equal ' .. tostring(v == Vector(3, 4)) .. ' ' .. tostring(v == Vector(3, 4.0001)))\n"
        "    v.x = 6 v.y = 8\n"
        "    Log('written ' .. F(v:Length()))\n"
        "    local rect = Rect(1, 2, 3, 4)\n"
        "    rect.x2 = 30\n"
        "    Log('rect ' .. rect.x1 .. ' ' .. rect.y1 .. ' ' .. rect.x2 .. ' ' .. rect.y2 .. ' ' .. Rect().x2)\n"
        "end\n",
        2);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // Angle with an argument is the signed turn from the vector to the argument, so swapping (1,0)
    // and (0,1) flips the sign, and opposite vectors give plus pi. Without an argument, or with
    // nil, it is measured from the x axis. Rotate changes the vector itself and returns it. The
    // minus in -0.00000 is a tiny negative x left by rounding a quarter turn.
    EXPECT_EQ(run.LuaRows(),
              (Rows{"length 5.00000 zero 0.00000,0.00000", "angles 1.57080 -1.57080 3.14159 1.57080 3.14159",
                    "rotated -0.00000,2.00000 same object true",
                    "ops -3.00000,-4.00000 4.00000,5.00000 2.00000,3.00000 6.00000,8.00000 "
                    "1.50000,2.00000",
                    "equal true false", "written 10.00000", "rect 1 2 30 4 0"}));
    // Passing nil to Angle is an accepted call and must not be logged as an error.
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, StringListsAndTheirIndexErrors) {
    GameFolder game;
    // Join counts from 0 to size() - 1, since these lists are indexed as in C++ and not from 1 as
    // Lua tables are. Try wraps each failing call in pcall, because an uncaught error would end
    // StartApplication and the later rows would be missing.
    const GameRun run =
        RunScript(game,
                  "local function Join(list)\n"
                  "    local parts = {}\n"
                  "    for i = 0, list:size() - 1 do parts[#parts + 1] = '[' .. list:get(i) .. ']' end\n"
                  "    return list:size() .. ':' .. table.concat(parts)\n"
                  "end\n"
                  "local function Try(f)\n"
                  "    local ok, message = pcall(f)\n"
                  "    Log(tostring(ok) .. ' ' .. tostring(message))\n"
                  "end\n"
                  "function StartApplication()\n"
                  "    Log(Join(ExplodeString('a;;b;', ';')))\n"
                  "    Log(Join(ExplodeString('', ';')))\n"
                  "    Log(Join(ExplodeString('one two,three', ' ,')))\n"
                  "    local list = ExplodeString('only', ';')\n"
                  "    Log(list:get(0))\n"
                  "    list:erase(0)\n"
                  "    Log(Join(list))\n"
                  "    list:push_back('x') list:push_back('y') list:push_back('z')\n"
                  "    list:erase(1)\n"
                  "    Log(Join(list))\n"
                  "    Try(function() return list:get(2) end)\n"
                  "    Try(function() return list:get(-1) end)\n"
                  "    Try(function() list:erase(5) end)\n"
                  "    Try(function() return ExplodeString('', ';'):get(1) end)\n"
                  "    list:erase(0) list:erase(0)\n"
                  "    Try(function() list:erase(0) end)\n"
                  "    Log('still running ' .. Join(list))\n"
                  "end\n",
                  2);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // In 'a;;b;' the empty piece between the two separators is dropped while the one after the
    // last is kept, giving three items. An empty text gives one empty item, not an empty list.
    // Each character of ' ,' separates by itself. The messages name the valid range, 0..1 for two
    // items, and an empty list gets its own wording because it has no range.
    EXPECT_EQ(run.LuaRows(),
              (Rows{"3:[a][b][]", "1:[]", "3:[one][two][three]", "only", "0:", "2:[x][z]",
                    "false std::logic_error: 'get: index 2 is outside 0..1'",
                    "false std::logic_error: 'get: index -1 is outside 0..1'",
                    "false std::logic_error: 'erase: index 5 is outside 0..1'",
                    "false std::logic_error: 'get: index 1 is outside 0..0'",
                    "false std::logic_error: 'erase: index 0 is outside the empty list'", "still running 0:"}));
    // Errors that the script catches with pcall leave no Error row in the log.
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, FixAngleReturnsTheAngleInItsRangeAndTheSplineRefusesANegativeCount) {
    GameFolder game;
    // The range is from 0 up to but not including 2 * pi. -1 gains one turn and becomes 5.28319, 7
    // loses one and becomes 0.71681, -20 needs four and becomes 5.13274, and a full turn comes
    // back as 0. For 1e30 only the range is checked, because neighbouring floating-point numbers
    // of that size lie much further apart than a turn.
    const GameRun run = RunScript(
        game,
        "local function F(x) return string.format('%.5f', x) end\n"
        "local function Try(f)\n"
        "    local ok, message = pcall(f)\n"
        "    Log(tostring(ok) .. ' ' .. tostring(message))\n"
        "end\n"
        "function StartApplication()\n"
        "    Log(F(fix_angle(-1)) .. ' ' .. F(fix_angle(7)) .. ' ' .. F(fix_angle(0)) .. ' ' ..\n"
        "        F(fix_angle(-20)) .. ' ' .. F(fix_angle(2 * math.pi)))\n"
        "    local far = fix_angle(1e30)\n"
        "    Log('far inside ' .. tostring(far >= 0 and far < 2 * math.pi))\n"
        "    Try(function() return fix_angle(math.huge) end)\n"
        "    local e = AnimationEffector()\n"
        "    Try(function() MakePositionKeysBySpline(e, Vector(0, 0), Vector(1, 1), Vector(2, 2), Vector(3, 3),\n"
        "        -1, 1, 0) end)\n"
        "    Try(function() MakePositionKeysBySpline(e, Vector(0, 0), Vector(1, 1), Vector(2, 2), Vector(3, 3),\n"
        "        2, 1, 0) end)\n"
        "end\n",
        2);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // Infinity has no equivalent angle, so it is refused with an error the script can catch. The
    // last row is the accepted spline call with a count of 2: pcall reports true, and the nil is
    // there because the wrapped function returns nothing.
    EXPECT_EQ(run.LuaRows(),
              (Rows{"5.28319 0.71681 0.00000 5.13274 0.00000", "far inside true",
                    "false std::logic_error: 'fix_angle: the angle is infinite'",
                    "false std::logic_error: 'MakePositionKeysBySpline: the key count -1 is negative'", "true nil"}));
    EXPECT_EQ(run.Rows("Error"), Rows());
}

TEST(GameModuleProgram, SpritesAndAnimationsOfTheResourceScriptAndNilForOthers) {
    GameFolder game;
    // Both entries cut their area out of one 32 by 32 sheet. Four frames of 8 pixels fill its
    // width exactly, so the animation stays within the first row.
    game.Write("data/Resource/main.res",
               "Texture sheet\n{\n filename=data\\Pictures\\sheet.png\n}\n"
               "Sprite Knob\n{\n texture=sheet\n rect=0,0,24,12\n}\n"
               "Animation Spin\n{\n texture=sheet\n rect=0,0,8,8\n frames=4\n fps=10\n}\n");
    // The folder has to exist before the picture is written into it. The resource script names the
    // same file with backslashes, relative to the game folder.
    std::filesystem::create_directories(game / "data/Pictures");
    qfsupport::WriteSolidPng(game / "data/Pictures/sheet.png", 32, 32, 0xFF2040C0);
    const GameRun run = RunScript(
        game,
        "function StartApplication()\n"
        "    local knob = GetSprite('Knob')\n"
        "    Log('sprite ' .. knob:GetWidth() .. 'x' .. knob:GetHeight())\n"
        "    local spin = GetAnimation('Spin')\n"
        "    Log('animation ' .. spin:GetFrames() .. ' frames ' .. spin:GetWidth() .. ' wide')\n"
        "    Log('unknown ' .. tostring(GetSprite('NoSuchSprite')) .. ' ' .. tostring(GetAnimation('Knob2')))\n"
        "end\n",
        2);
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // The sizes are those of the rect entries, 24x12 and 8 wide, not of the sheet. An unknown name
    // gives nil, which a script can test for, and does not stop StartApplication.
    EXPECT_EQ(run.LuaRows(), (Rows{"sprite 24x12", "animation 4 frames 8 wide", "unknown nil nil"}));
}

TEST(GameModuleProgram, KeysAndTheMouseAsTheFrameSeesThem) {
    GameFolder game;
    // Each input line starts with the frame in which it takes effect. Key 65 goes down in frame 2
    // and up in frame 4, which leaves frame 3 as the one where it is held without a new event.
    const GameRun run =
        RunScript(game,
                  "function OnFrame(f)\n"
                  "    local m = GetMousePos()\n"
                  "    Log(f .. ': A held ' .. tostring(Input_GetKeyState(65)) .. ', key ' .. Input_GetKey() ..\n"
                  "        ', mouse ' .. m.x .. ',' .. m.y)\n"
                  "end\n"
                  "function StartApplication() end\n",
                  4, "2 move 100 200\n2 down 65\n4 up 65\n");
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    // Input_GetKey reports 65 only in the frame of the press, while Input_GetKeyState stays true
    // through frame 3 and is already false in frame 4, the frame of the release. The mouse starts
    // at 0,0 and keeps its last position when no further move arrives.
    EXPECT_EQ(run.LuaRows(), (Rows{"1: A held false, key 0, mouse 0,0", "2: A held true, key 65, mouse 100,200",
                                   "3: A held true, key 0, mouse 100,200", "4: A held false, key 0, mouse 100,200"}));
}

}  // namespace
