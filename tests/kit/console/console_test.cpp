// The console as a developer uses it, through replayed key presses: typing and Enter,
// the history and its file across runs, Tab completion, paste, "RunFile", the script
// class and global, and script errors landing in the console.
#include <filesystem>

#include "console_fixture.h"
#include "engine/Core/EntityManager.h"
#include "qf_os.h"

using namespace consoletest;

namespace {

// A repeat of the newest entry still runs but is not stored again: "hello" is sent twice, so the
// script sees five lines while the history holds four. The blanks around the first one are gone in
// both places.
TEST_F(ConsoleApp, TypedLinesReachTheScriptTrimmedAndTheHistoryKeepsEachOnce) {
    Input in;
    in.Toggle(2)
        .Type(3, "  hello  ")
        .Enter(3)
        .Type(4, "hello")
        .Enter(4)
        .Type(5, "abc")
        .Key(5, 8)  // backspace
        .Enter(5)
        .Type(6, "quiet")
        .Enter(6);
    // Four Ups meet three entries: they show "quiet", "ab" and "hello", and the fourth stays on
    // "hello", the oldest.
    for (int f = 7; f <= 10; ++f) in.Key(f, 38);   // up
    // Down walks back through "ab" and "quiet"; the third press steps past the newest entry and
    // leaves an empty line.
    for (int f = 11; f <= 13; ++f) in.Key(f, 40);  // down
    in.Type(14, "~\xC8!")                          // only "!" is a console character
        .Enter(15)
        .Line(16, "down 192")
        .Line(16, "char 96")  // the toggle key's own character is not typed
        .Line(16, "up 192")
        .Type(17, "zz")  // hidden and paused: nobody takes it
        .Enter(17);
    // The callbacks run before the first frame, after each frame with its number, and at the end.
    // A key replayed in frame n already shows in the callback for n, so the rows below can be
    // matched with the input frame by frame.
    ChildRun run = RunApp(
        18, in, nullptr,
        [](AppRun& r, int n) {
            if (n >= 7 && n != 15) r.out << n << ":[" << r.console->GetInputLine() << "]\n";
        },
        [](AppRun& r) {
            // The history lists the oldest entry first, the output the newest first. A position
            // equal to the number of entries, here 4, means that no entry is selected.
            r.out << "seen " << Seen() << "\nhistory " << Joined(r.console->GetHistory()) << " at "
                  << r.console->GetHistoryPosition() << "\noutput " << Joined(r.console->GetOutput()) << "\ncommands "
                  << Joined(r.console->GetCommands()) << " registered " << LuaText("registered") << "\nvisible "
                  << r.console->IsVisible() << " paused " << r.console->IsPaused() << "\n";
        });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // "quiet" is in the seen lines and the history but has no "ok:" row, so the four output rows
    // belong to the other four lines.
    EXPECT_EQ(run.results,
              "7:[quiet]\n8:[ab]\n9:[hello]\n10:[hello]\n11:[ab]\n12:[quiet]\n13:[]\n14:[!]\n16:[]\n17:[]\n18:[]\n"
              "seen hello|hello|ab|quiet|!\n"
              "history hello|ab|quiet|! at 4\n"
              "output ok:!|ok:ab|ok:hello|ok:hello\n"
              "commands alpha|alpine|beta registered 1\n"
              "visible 0 paused 1\n");
    // The first line of the file is the history position, then comes one entry per line, oldest
    // first.
    EXPECT_EQ(HistoryFile(), "4\nhello\nab\nquiet\n!\n");
}

TEST_F(ConsoleApp, TheHistoryFileCarriesTheHistoryIntoTheNextRun) {
    Input first;
    first.Toggle(2).Type(3, "one").Enter(3).Type(4, "two").Enter(4);
    ChildRun run1 = RunApp(5, first, nullptr, nullptr, nullptr);
    ASSERT_EQ(run1.exitCode, 0) << run1.err;
    EXPECT_EQ(HistoryFile(), "2\none\ntwo\n");

    Input second;
    // Up brings back "two" from the first run and Enter sends it again. As it is already the
    // newest entry, only "three" is added and the file ends with three entries, not four.
    second.Toggle(2).Key(3, 38).Enter(4).Type(5, "three").Enter(5);
    ChildRun run2 = RunApp(
        6, second,
        [](AppRun& r) {
            r.out << "loaded " << Joined(r.console->GetHistory()) << " at " << r.console->GetHistoryPosition() << "\n";
        },
        [](AppRun& r, int n) {
            if (n == 3) r.out << "up [" << r.console->GetInputLine() << "]\n";
        },
        [](AppRun& r) { r.out << "seen " << Seen() << "\n"; });
    ASSERT_EQ(run2.exitCode, 0) << run2.err;
    EXPECT_EQ(run2.results, "loaded one|two at 2\nup [two]\nseen two|three\n");
    EXPECT_EQ(HistoryFile(), "3\none\ntwo\nthree\n");
}

// Each case puts a file on disk, makes a console that reads it, presses Up once and deletes the
// console again. An unreadable first line gives an empty history, and a position past the end is
// cut to the number of entries, so 9 with two entries becomes 2.
TEST_F(ConsoleApp, HistoryFilesAsFoundOnDisk) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        const char* want;  // history and position as read
    } cases[] = {
        {"missing", nullptr, "[] 0"},
        {"first line not a number", "abc\none\n", "[] 0"},
        {"empty history", "0\n", "[] 0"},
        {"position past the entries", "9\na\nb\n", "[a|b] 2"},
        {"written on Windows", "1\r\na b\r\nc\r\n", "[a b|c] 1"},
        {"no final line feed", "2\nx\ny", "[x|y] 2"},
        {"blank entries kept", "1\n\nz\n", "[|z] 1"},
    };
    // The test makes its own console for each case, so the fixture must not make one before the
    // files are in place.
    makeConsole = false;
    ChildRun run = RunApp(
        1, Input(),
        [&](AppRun& r) {
            QuorFramework::EntityManager* manager = r.app.GetEntityManager();
            for (const Case& c : cases) {
                const std::string path = dir / "save/ConsoleHistory.txt";
                // The console of the case before has written its history back to this path, so a
                // case without a file needs the old one removed.
                std::remove(path.c_str());
                if (c.file) WriteAll(path, c.file);
                // The history is read when the console is made, so the file has to be written
                // first. The console of the last pass must be gone by now, or this call would hand
                // it out again with its old history.
                CConsole* console = CConsole::Instance();
                r.out << c.name << ": [" << Joined(console->GetHistory()) << "] " << console->GetHistoryPosition();
                // Up and Down stay inside the history whatever the file said.
                console->HandleControlKey(38, 0);
                r.out << " up [" << console->GetInputLine() << "]\n";
                manager->Update(0.0f);  // joins
                // The order matters: the console has to join the manager before it is destroyed,
                // and it takes a further update to delete it and write the file.
                console->Destroy();
                manager->Update(0.0f);  // deleted: the history is written back
            }
        },
        nullptr, nullptr);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.results);
    // The loop below uses the row number as index into both cases and ups, so a wrong number of
    // rows has to stop the test here.
    ASSERT_EQ(lines.size(), sizeof cases / sizeof cases[0]) << run.results;
    // What one Up shows is the entry before the position: position 2 of a|b gives "b", position 1
    // of "a b"|c gives "a b". In the last case it is the blank entry at index 0.
    const char* ups[] = {"", "", "", "b", "a b", "y", ""};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], std::string(cases[i].name) + ": " + cases[i].want + " up [" + ups[i] + "]");
    // The last one as written back: the clamped position and the entries.
    EXPECT_EQ(HistoryFile(), "0\n\nz\n");
}

TEST_F(ConsoleApp, AHistoryThatCannotBeWrittenIsReportedAndLeavesWhatIsThere) {
    // A folder where the file should be: reading finds nothing, writing fails.
    dir.MakeFolder("save/ConsoleHistory.txt");
    Input in;
    in.Toggle(2).Type(3, "kept").Enter(3);
    // The failed write must not cost the session anything: the entry stays in memory and the run
    // still ends with exit code 0.
    ChildRun run = RunApp(4, in, nullptr, nullptr, [](AppRun& r) { r.out << Joined(r.console->GetHistory()) << "\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "kept\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save/ConsoleHistory.txt"));
    EXPECT_NE(run.html.find("Cannot save the console history"), std::string::npos) << run.html;
}

TEST_F(ConsoleApp, TabCyclesTheMatchingCommandsThenAsksTheScript) {
    WriteAll(dir / "complete.lua",
             "function GetAutocompletion(console, typed, line)\n"
             "  if typed == 'boom' then error('completion failed') end\n"
             "  return 'done(' .. typed .. '|' .. line .. '|' .. tostring(console:IsVisible()) .. ')'\n"
             "end\n");
    Input in;
    in.Toggle(2).Key(3, 9);  // an empty line: nothing
    in.Type(4, "al");
    // The typed text stays "al" while the line changes, and matching goes by the typed text. That
    // is why the third Tab comes back to "alpha " instead of searching for "alpine ".
    for (int f = 5; f <= 7; ++f) in.Key(f, 9);
    in.Enter(8).Type(9, "b").Key(10, 9).Key(11, 9).Enter(12);
    // No command starts with "zz", so the script function is asked and its answer replaces the
    // line. Enter then sends that answer, not "zz".
    in.Type(13, "zz").Key(14, 9).Enter(15);
    in.Type(16, "boom").Key(17, 9).Enter(18);
    in.Type(20, "qq").Key(21, 9);  // the global is no function by then
    ChildRun run = RunApp(
        21, in, [](AppRun&) { CScriptManager::Instance().DoFile("complete.lua"); },
        [](AppRun& r, int n) {
            // This runs after frame 19, when the "boom" completion is over and before the Tab of
            // frame 21, which then finds a number where the function was and leaves the line
            // alone.
            if (n == 19) CScriptManager::Instance().DoString("GetAutocompletion = 5");
            if (n == 8 || n == 12 || n == 15 || n == 18 || n == 19) return;
            r.out << n << ":[" << r.console->GetInputLine() << "] typed [" << r.console->GetTypedText() << "]\n";
        },
        [](AppRun& r) { r.out << "seen " << Seen() << "\noutput " << Joined(r.console->GetOutput(), "\n") << "\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "1:[] typed []\n2:[] typed []\n3:[] typed []\n"
              "4:[al] typed [al]\n5:[alpha ] typed [al]\n6:[alpine ] typed [al]\n7:[alpha ] typed [al]\n"
              "9:[b] typed [b]\n10:[beta ] typed [b]\n11:[beta ] typed [b]\n"
              "13:[zz] typed [zz]\n14:[done(zz|zz|true)] typed [zz]\n"
              "16:[boom] typed [boom]\n17:[boom] typed [boom]\n"
              "20:[qq] typed [qq]\n21:[qq] typed [qq]\n"
              "seen alpha|beta|done(zz|zz|true)|boom\n"
              "output ok:boom\ncomplete.lua:2: completion failed\nok:done(zz|zz|true)\nok:beta\nok:alpha\n");
}

// A paste changes the line but not the typed text, which stays "x" in frame 4. The next edit, a
// letter or a backspace, makes the whole line the typed text.
TEST_F(ConsoleApp, CtrlVPastesTheClipboardWithLineBreaksAsBlanks) {
    Input in;
    in.Toggle(2)
        .Type(3, "x")
        .CtrlKey(4, 86)
        .Line(5, "down 86")  // V without Ctrl is the letter
        .Line(5, "char 118")
        .Line(5, "up 86")
        .Enter(6)
        .CtrlKey(7, 86)
        .Key(8, 8);  // backspace takes the whole pasted character
    // The text holds all three kinds of line break; "\r\n" becomes one blank, not two.
    ChildRun run = RunApp(
        8, in, [](AppRun& r) { r.out << "set " << qf::SetClipboardText("pa\r\nste\nme\rok") << "\n"; },
        [](AppRun& r, int n) {
            // Set after frame 6, in time for the paste in frame 7. The last character takes two
            // bytes in UTF-8, so a backspace that removed a single byte would leave a broken one
            // behind "ab".
            if (n == 6) qf::SetClipboardText("ab\xC3\xA9");
            if (n >= 4)
                r.out << n << ":[" << r.console->GetInputLine() << "] typed [" << r.console->GetTypedText() << "]\n";
        },
        [](AppRun& r) { r.out << "seen " << Seen() << "\n"; });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "set 1\n4:[xpa ste me ok] typed [x]\n5:[xpa ste me okv] typed [xpa ste me okv]\n6:[] typed []\n"
              "7:[ab\xC3\xA9] typed []\n8:[ab] typed [ab]\n"
              "seen xpa ste me okv\n");
    EXPECT_EQ(HistoryFile(), "1\nxpa ste me okv\n");
}

TEST_F(ConsoleApp, RunFileFeedsEveryCommandLineUnchanged) {
    // The comment and the empty line are skipped, the "\r" is dropped and the last line counts
    // without a line feed. Unlike typed lines, "  spaced  " keeps its blanks.
    WriteAll(dir / "Scripts/Cmds.txt", "  spaced  \n; a comment\n\ncmd\r\nlast");
    ChildRun run = RunApp(
        1, Input(),
        [](AppRun& r) {
            // The path differs in case from the file written above and must still be found. The
            // missing file returns false and adds an error row, which comes first because the
            // output is newest first.
            CScriptManager::Instance().DoString(
                "r1 = Console:RunFile('scripts/cmds.txt')\n"
                "r2 = Console:RunFile('missing.txt')\n");
            r.out << "r1 " << LuaText("r1") << " r2 " << LuaText("r2") << "\nseen " << Seen() << "\nhistory "
                  << Joined(r.console->GetHistory()) << "\noutput " << Joined(r.console->GetOutput()) << "\n";
        },
        nullptr, nullptr);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "r1 true r2 false\nseen   spaced  |cmd|last\nhistory   spaced  |cmd|last\n"
              "output Error: No such file or directory\n|ok:last|ok:cmd|ok:  spaced  \n");
}

TEST_F(ConsoleApp, ScriptsReachTheOneConsoleThroughTheGlobal) {
    ChildRun run = RunApp(
        1, Input(),
        [](AppRun& r) {
            // "alpha" is registered already and must not be listed twice. The negative height ends
            // up as 0, and 300.7 further down loses its fraction.
            CScriptManager::Instance().DoString(
                "Console:Log('from a script')\n"
                "Console:RegisterCommand('gamma')\n"
                "Console:RegisterCommand('alpha')\n"
                "visible = Console:IsVisible()\n"
                "elapsed = Console:ElapsedTime()\n"
                "Console:SetHeight(-5)\n");
            r.out << "visible " << LuaText("visible") << " elapsed " << LuaText("elapsed") << " height "
                  << r.console->GetHeight();
            CScriptManager::Instance().DoString("Console:SetHeight(300.7)");
            r.out << " then " << r.console->GetHeight() << "\n";
            // Gives the history an entry, so that clearing it has something to remove. The output
            // row "ok:first" survives the clearing.
            r.console->ProcessConsoleCommand("first");
            CScriptManager::Instance().DoString("Console:ClearHistory()");
            r.out << "history [" << Joined(r.console->GetHistory()) << "] at " << r.console->GetHistoryPosition()
                  << "\ncommands " << Joined(r.console->GetCommands()) << "\noutput " << Joined(r.console->GetOutput())
                  << "\nname " << r.console->GetName() << " z " << r.console->GetZ() << " layer "
                  << r.console->GetLayer() << " same " << (CConsole::Instance() == r.console) << "\n";
        },
        nullptr, nullptr);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "visible false elapsed 0 height 0 then 300\n"
              "history [] at 0\ncommands alpha|alpine|beta|gamma\noutput ok:first|from a script\n"
              "name app_console z 10000 layer 100 same 1\n");
}

TEST_F(ConsoleApp, AScriptErrorMakesAndShowsTheConsole) {
    // A failing chunk, and a failing function call (reported from inside the failing
    // call, where the console is then made).
    WriteAll(dir / "fail.lua", "function Fails()\n  error('inside')\nend\n");
    struct Case {
        std::function<void()> fail;
        const char* line;
    } cases[] = {
        {[] { CScriptManager::Instance().DoString("error('boom')"); }, "[string \"error('boom')\"]:1: boom"},
        {[] { CScriptManager::Instance().CallFunction("Fails"); }, "fail.lua:2: inside"},
    };
    makeConsole = false;
    // Before the engine has an entity manager there is no console to show.
    beforeInit = [](std::ostream&) { CScriptManager::Instance().DoString("error('too early')"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ChildRun run = RunApp(
            3, Input(),
            [](AppRun& r) {
                // Loading the file only defines the function, so there is still no console
                // afterwards.
                CScriptManager::Instance().DoFile("fail.lua");
                r.out << "before " << CConsole::HasInstance() << "\n";
            },
            [&](AppRun& r, int n) {
                // The failure comes after frame 2 and the check after frame 3, which gives the new
                // console one full frame.
                if (n == 2) c.fail();
                if (n == 3)
                    r.out << "made " << CConsole::HasInstance() << " visible " << r.console->IsVisible() << " paused "
                          << r.console->IsPaused() << " registered " << LuaText("registered") << "\noutput "
                          << Joined(r.console->GetOutput()) << "\n";
            },
            nullptr);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results,
                  std::string("before 0\nmade 1 visible 1 paused 0 registered 1\noutput ") + c.line + "\n");
        EXPECT_NE(run.err.find("[string \"error('too early')\"]:1: too early"), std::string::npos) << run.err;
    }
}

}  // namespace
