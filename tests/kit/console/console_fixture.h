// The console in a small application of its own: a headless window, the real renderer,
// the game's toggle on the key of virtual code 192, scripts that record every line the
// console hands them, and input replayed through QF_INPUT by frame number.
#pragma once

#include <functional>
#include <string>

#include "Tessel/Core/Console.h"
#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "lua_text.h"

namespace consoletest {

using namespace qfapp;
using Tessel::CConsole;
using Tessel::CScriptManager;

// Every run loads it. ProcessConsoleCommand records the line and answers "ok:<line>"
// ("quiet" gets no answer; "block" waits for the player and records "after block").
const char kScript[] = R"LUA(seen = {}
registered = 0
function RegisterConsoleCommands()
  registered = registered + 1
  Console:RegisterCommand("alpha")
  Console:RegisterCommand("alpine")
  Console:RegisterCommand("beta")
  Console:RegisterCommand("alpha")
end
function ProcessConsoleCommand(line)
  table.insert(seen, line)
  if line == "quiet" then return "" end
  if line == "block" then
    Console:BlockExecution()
    table.insert(seen, "after block")
    return ""
  end
  return "ok:" .. line
end
)LUA";

// The line of kScript that calls BlockExecution.
const int kBlockLine = 14;

// QF_INPUT lines.
class Input {
public:
    Input& Line(int frame, const std::string& what) {
        text_ += std::to_string(frame) + " " + what + "\n";
        return *this;
    }
    // A key pressed and let go in the frame.
    Input& Key(int frame, int vk) {
        return Line(frame, "down " + std::to_string(vk)).Line(frame, "up " + std::to_string(vk));
    }
    Input& CtrlKey(int frame, int vk) { return Line(frame, "down 17").Key(frame, vk).Line(frame, "up 17"); }
    // Typed characters (each one a key press of its own).
    Input& Type(int frame, const std::string& s) {
        for (unsigned char c : s) Line(frame, "char " + std::to_string(int(c)));
        return *this;
    }
    Input& Enter(int frame) { return Key(frame, 13); }
    Input& Toggle(int frame) { return Key(frame, 192); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

using qfsupport::LuaText;

// The lines ProcessConsoleCommand saw, joined by "|".
inline std::string Seen() { return LuaText("table.concat(seen, '|')"); }

inline std::string Joined(const std::vector<std::string>& v, const char* sep = "|") {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? sep : "") + v[i];
    return s;
}
inline std::string Joined(const std::list<std::string>& l, const char* sep = "|") {
    return Joined(std::vector<std::string>(l.begin(), l.end()), sep);
}

// The test application; it can stand for a game whose exit request refuses the
// close but ends the main loop at the next frame.
class ConsoleTestApp : public TestApp {
public:
    using TestApp::TestApp;
    bool Exit() override {
        if (!refuseCloseButQuit) return TestApp::Exit();
        m_quit = true;
        return false;
    }
    bool refuseCloseButQuit = false;
};

// What a run of the application gives the body.
struct AppRun {
    ConsoleTestApp& app;
    CConsole* console;  // null until made when the run does not make it
    std::ostream& out;
};

class ConsoleApp : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareGameFolder(dir);
        WriteAll(dir / "console.lua", kScript);
    }

    // Runs the application for the frames with the input. start runs after the console
    // is made (unless makeConsole is false), frame after each frame's toggle, end after
    // the main loop.
    ChildRun RunApp(int frames, const Input& input, const std::function<void(AppRun&)>& start,
                    const std::function<void(AppRun&, int)>& frame, const std::function<void(AppRun&)>& end,
                    const std::string& shots = std::string()) {
        SetEnv(env, "QF_FRAMES", std::to_string(frames));
        WriteAll(dir / "input.txt", input.Text());
        SetEnv(env, "QF_INPUT", dir / "input.txt");
        SetEnv(env, "QF_SHOTS", shots);
        return InChild(dir, env, [&](std::ostream& out) {
            ConsoleTestApp app(dir / "save/");
            app.refuseCloseButQuit = refuseCloseButQuit;
            if (beforeInit) beforeInit(out);
            if (!app.Init()) return 2;
            CScriptManager::Instance().DoFile("console.lua");
            AppRun run{app, makeConsole ? CConsole::Instance() : nullptr, out};
            if (makeConsole && !run.console) return 3;
            if (start) start(run);
            app.onFrame = [&](int n) {
                // As the game application does.
                CConsole* console = run.console = CConsole::HasInstance() ? CConsole::Instance() : nullptr;
                if (console && app.GetHGE()->Input_KeyDown(CConsole::kToggleKey)) {
                    if (console->IsVisible()) {
                        console->Stop();
                        console->SetVisible(false);
                    } else {
                        console->Go();
                        console->SetVisible(true);
                    }
                }
                if (frame) frame(run, n);
            };
            app.Run();
            if (end) end(run);
            return 0;
        });
    }

    std::string HistoryFile() const { return ReadAll(dir / "save/ConsoleHistory.txt"); }

    TempDir dir;
    Env env = HeadlessEnv();
    bool makeConsole = true;
    bool refuseCloseButQuit = false;
    std::function<void(std::ostream&)> beforeInit;
};

}  // namespace consoletest
