// The developer console: a drop-down text panel over the top of the game. It shows the
// last 25 output lines and an input line; entered lines go to the script function
// "ProcessConsoleCommand", Tab completes from the registered command names (or asks
// "GetAutocompletion"), Up and Down walk a history kept across runs in
// "ConsoleHistory.txt" in the save folder, Ctrl+V pastes. A script can stop and wait
// for the answer "y" (BlockExecution). Every script error lands here too: the script
// host's console lines come through CScriptManager::SetConsoleSink, which makes the
// console on first use and shows it.
//
// One console per process, owned by the entity manager (it writes its history when the
// manager deletes it). It starts hidden and paused; the game application toggles it
// on the key of virtual code 192 (Stop and SetVisible(false), Go and SetVisible(true)).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/Core/Entity.h"

struct lua_State;

namespace Tessel {

class CConsole : public QuorFramework::CEntity {
public:
    static constexpr size_t kMaxOutputLines = 25;
    static constexpr int kToggleKey = 192;

    // The console, made on first use and handed to the entity manager, hidden and
    // paused; the script global "Console" is set to it and "RegisterConsoleCommands"
    // called. Null when there is no engine with an entity manager.
    static CConsole* Instance();
    // Whether it exists now (makes nothing).
    static bool HasInstance();

    // Writes the history file.
    ~CConsole() override;

    // Takes the platform's pending input events (only while shown and running).
    void Update(float dt) override;
    void Render() override;

    // The newest output line (at most 25 are kept). A text with line breaks stays one
    // line.
    void AddLine(const std::string& text);

    // Called from a script: shows the console and runs the main loop again, with only
    // the console updated, until the player enters "y" (or the program quits). L is
    // the calling script's state (the script host's when null).
    void BlockExecution(lua_State* L = nullptr);
    // Feeds every line of a text file that is not empty and does not begin with ";" to
    // ProcessConsoleCommand, unchanged. False (and an error line) when it cannot be
    // opened.
    bool RunFile(const std::string& path);

    void RegisterCommand(const std::string& name);
    void ClearHistory();
    void SetHeight(unsigned height) { m_height = height; }
    unsigned GetHeight() const { return m_height; }
    float ElapsedTime() const { return 0.0f; }

    // What Enter does with a line (already trimmed). While waiting only "y" counts.
    bool ProcessConsoleCommand(const std::string& line);
    // Key presses: the control keys (Tab, Up, Down, Ctrl+V, the toggle key), then
    // typed characters. True when the key was taken.
    bool HandleControlKey(int key, int flags);
    void HandleCharacter(int chr);
    // Tab.
    void GetAutocompletion();

    bool LoadHistory();
    bool SaveHistory() const;

    bool IsWaiting() const { return m_waiting; }
    const std::string& GetInputLine() const { return m_inputLine; }
    const std::string& GetTypedText() const { return m_typedText; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    const std::list<std::string>& GetOutput() const { return m_output; }  // newest first
    const std::list<std::string>& GetCommands() const { return m_commands; }
    unsigned GetHistoryPosition() const { return m_historyPosition; }
    const std::string& GetHistoryFile() const { return m_historyFile; }

    // "Console".
    static bool RegisterLuaClass();

private:
    CConsole();

    // The blocking frame function: runs the console alone while a script waits.
    static bool BlockFrameFunc();

    bool m_waiting = false;
    std::string m_inputLine;
    std::string m_typedText;  // the completion prefix: the line as last typed
    std::vector<std::string> m_history;
    std::list<std::string> m_output;
    std::list<std::string> m_commands;
    unsigned m_historyPosition = 0;
    unsigned m_height = 100;
    std::string m_historyFile;
};

// AddLine on the console (made on first use).
void ConsolePrint(const std::string& text);
// Makes the console visible and running.
void ShowConsole();

}  // namespace Tessel
