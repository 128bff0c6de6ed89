/*
 * Feeds keyboard events into a one-line editor, hands finished lines to the scripts and draws the
 * output above the input line. Update drains the event queue through HandleControlKey and then
 * HandleCharacter; Enter leads to ProcessConsoleCommand, which records the line and prints the
 * script's answer with AddLine. Script errors arrive by another path, a sink installed during
 * static initialisation that makes and shows the console. BlockExecution runs a nested main loop
 * whose frame function keeps calling Update until m_waiting drops. The shared state is g_console,
 * set before the rest of the setup, because script calls made there can come back into Instance.
 */
#include "Tessel/Core/Console.h"

#include <boost/algorithm/string/trim.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <locale>
#include <sstream>

#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/Helpers.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Font/hgefont.h"
#include "qf_files.h"
#include "qf_os.h"

namespace Tessel {

namespace {
// Set by Instance and cleared by the destructor. The entity manager deletes the object, so nothing
// here may.
CConsole* g_console = nullptr;

const char kHistoryFileName[] = "ConsoleHistory.txt";

HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}

// The caller supplies the handle so that it lives as long as the raw pointer taken from it is in
// use. Gives null without a platform, before the resource manager is asked.
hgeFont* SystemFont(CResourceManager::FontPtr& handle) {
    if (!Platform()) return nullptr;
    handle = CResourceManager::GetInstance().GetFont(CResourceManager::kSystemFontName);
    return handle.Get();
}

// Removes the last character; a whole UTF-8 sequence when the line ends in one (pasted
// text may hold them), else one byte.
void RemoveLastCharacter(std::string& s) {
    if (s.empty()) return;
    const size_t n = s.size();
    // Steps back over at most three continuation bytes to find where the last sequence may begin.
    size_t lead = n - 1;
    while (lead > 0 && n - lead < 4 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80) --lead;
    const unsigned char b = static_cast<unsigned char>(s[lead]);
    const size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // The whole sequence goes only if its lead byte announces exactly the bytes found. For C3 A9,
    // lead stops at C3, want is 2 and n - lead is 2, so both go. For 'a' followed by a stray 80,
    // lead stops at 'a', which is no lead byte, and just the 80 is removed.
    if (b >= 0xC0 && want == n - lead) s.erase(lead);
    else s.pop_back();
}

// Each line break (CR LF counted once) as one blank: the history file keeps one entry
// per line, so an entry must never hold one.
std::string LineBreaksAsBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += ' ';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The global of that name is a function (read raw: a guarded _G must not raise here).
bool IsGlobalFunction(const char* name) {
    lua_State* L = CScriptManager::GetLuaState();
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    const bool isFunction = lua_isfunction(L, -1);
    // Drops the globals table and the value in one go, so the caller's Lua stack is as it was.
    lua_settop(L, top);
    return isFunction;
}

// The script host's console lines: to the console, which is shown; before there is an
// entity manager to own it, to standard error.
void ConsoleSinkLine(const std::string& line) {
    if (CConsole* console = CConsole::Instance()) {
        console->AddLine(line);
        ShowConsole();
    } else {
        std::cerr << line << '\n';
    }
}

// The comma expression exists for its side effect: the sink is installed while this file's statics
// are initialised, without a call from elsewhere.
const bool g_sinkInstalled = (CScriptManager::SetConsoleSink(&ConsoleSinkLine), true);
}  // namespace

// ---------------------------------------------------------------------------

CConsole* CConsole::Instance() {
    // Also answers the nested calls that the script work further down can cause, so no second
    // console is made.
    if (g_console) return g_console;
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!manager) return nullptr;
    // Kept before anything below can report a script error, so that report finds it.
    g_console = new CConsole();
    CConsole* console = g_console;
    manager->AddEntity(console);  // joins after this update pass; calls OnAddedToManager
    console->SetZ(10000.0f);
    console->SetLayer(100.0f);
    // Stopped and hidden before the script calls below. An error in them reaches ShowConsole
    // through the sink, and hiding the console afterwards would cover the message.
    console->Stop();
    console->SetVisible(false);
    // The global comes first, so that RegisterConsoleCommands can already register its names on
    // it.
    CScriptManager::Instance().SetGlobal("Console", console);
    CScriptManager::Instance().CallFunction("RegisterConsoleCommands");
    return console;
}

bool CConsole::HasInstance() { return g_console != nullptr; }

CConsole::CConsole() {
    (void)g_sinkInstalled;
    SetName("app_console");
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    // No separator is put in between, so the folder string has to end in one for the file to land
    // inside it.
    m_historyFile = (engine ? engine->GetSaveFolder() : std::string()) + kHistoryFileName;
    LoadHistory();
}

CConsole::~CConsole() {
    SaveHistory();
    if (g_console == this) g_console = nullptr;
}

// Unlike the script host's sink, this leaves a hidden console hidden.
void ConsolePrint(const std::string& text) {
    if (CConsole* console = CConsole::Instance()) console->AddLine(text);
    else std::cerr << text << '\n';
}

void ShowConsole() {
    CConsole* console = CConsole::Instance();
    if (!console) return;
    console->SetVisible(true);  // updates the render-list membership
    console->Go();
}

// ---------------------------------------------------------------------------
// History

bool CConsole::LoadHistory() {
    // The file holds the history position on its first line, then one entry per line, oldest
    // first.
    std::string text;
    if (!qf::ReadFile(m_historyFile, text)) return false;
    std::istringstream in(text);
    // The classic locale keeps digit grouping of a global locale out of the number, which
    // SaveHistory writes as plain digits.
    in.imbue(std::locale::classic());
    unsigned position = 0;
    if (!(in >> position)) return false;
    // The line break after the number (CR LF in a file written on Windows).
    if (in.get() == '\r' && in.peek() == '\n') in.get();
    // Filled aside and swapped in at the end; the early returns above leave the present history as
    // it was.
    std::vector<std::string> history;
    for (std::string line; std::getline(in, line);) {
        // A file written on Windows has CR LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        history.push_back(line);
    }
    m_history.swap(history);
    // A position edited by hand must not point past the entries.
    m_historyPosition = position <= m_history.size() ? position : static_cast<unsigned>(m_history.size());
    return true;
}

bool CConsole::SaveHistory() const {
    std::string text = std::to_string(m_historyPosition) + "\n";
    for (const std::string& entry : m_history) text += entry + "\n";
    std::string error;
    if (qf::WriteFileAtomic(m_historyFile, text, &error)) return true;
    // Goes to the log, not to AddLine, since the destructor saves too and the output list is then
    // about to vanish.
    CHtmlLog::Instance().Warning("Cannot save the console history " + m_historyFile + ": " + error);
    return false;
}

// Empties the memory only; the file keeps its old entries until the next SaveHistory.
void CConsole::ClearHistory() {
    m_history.clear();
    m_historyPosition = 0;
}

void CConsole::RegisterCommand(const std::string& name) {
    // A name registered twice is kept once, at its first place. That order is the one in which Tab
    // offers the names.
    for (const std::string& c : m_commands)
        if (c == name) return;
    m_commands.push_back(name);
}

// ---------------------------------------------------------------------------
// Output and commands

void CConsole::AddLine(const std::string& text) {
    // Newest at the front, because Render walks the list from the input line upwards.
    m_output.push_front(text);
    while (m_output.size() > kMaxOutputLines) m_output.pop_back();
}

bool CConsole::ProcessConsoleCommand(const std::string& line) {
    if (m_waiting) {
        // Anything but exactly "y" is refused before it can reach the history or a script, so
        // typed commands cannot start a second block inside the first. Clearing m_waiting makes
        // BlockFrameFunc end the nested loop.
        if (line != "y") return false;
        m_waiting = false;
        return true;
    }
    if (line.empty()) return false;
    // Only a direct repeat is dropped: entering a, a, b, a stores a, b, a.
    if (m_history.empty() || m_history.back() != line) m_history.push_back(line);
    // One past the newest entry, so the next Up shows the line just entered. This is done before
    // the script runs, so a command that clears the history clears its own entry too.
    m_historyPosition = static_cast<unsigned>(m_history.size());
    const std::string answer = CScriptManager::Instance().CallFunction<std::string>("ProcessConsoleCommand", line);
    if (!answer.empty()) AddLine(answer);
    return true;
}

bool CConsole::RunFile(const std::string& path) {
    std::string text;
    const std::string real = qf::ResolvePath(path);
    // Zeroed so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    if (!qf::ReadFile(real, text)) {
        // When the read set no errno, a folder is reported as such and anything else as a general
        // I/O error.
        const int err = errno ? errno : qf::DirectoryExists(real) ? EISDIR : EIO;
        AddLine(std::string("Error") + ": " + std::strerror(err) + "\n");
        return false;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        // The result is ignored: a refused line does not stop the file, and the return value
        // speaks only of reading it.
        ProcessConsoleCommand(line);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Keys

void CConsole::Update(float) {
    HGE* hge = Platform();
    if (!hge) return;
    hgeInputEvent e;
    while (hge->Input_GetEvent(&e)) {
        if (e.type != INPUT_KEYDOWN) continue;
        // The character is looked at only if the key was not taken, so Tab or Ctrl+V types
        // nothing. Enter may run a script that blocks, and the nested loop then calls Update again
        // on the same queue.
        if (!HandleControlKey(e.key, e.flags)) HandleCharacter(e.chr);
    }
}

bool CConsole::HandleControlKey(int key, int flags) {
    const bool ctrl = (flags & HGEINP_CTRL) != 0;
    switch (key) {
        case HGEK_TAB: GetAutocompletion(); return true;
        case HGEK_UP:
        case HGEK_DOWN:
            // With Ctrl the arrows resize the panel by one font line: at height 100 and a font
            // height of 20, Up gives 80 and Down 120. Without a font the step is 0.
            if (ctrl) {
                CResourceManager::FontPtr handle;
                hgeFont* font = SystemFont(handle);
                const float line = font ? font->GetHeight() : 0.0f;
                const float h =
                    key == HGEK_UP ? static_cast<float>(m_height) - line : static_cast<float>(m_height) + line;
                // Stops at 0 instead of wrapping round to a huge height.
                m_height = h > 0.0f ? static_cast<unsigned>(h) : 0u;
            } else if (key == HGEK_UP) {
                // With three entries and position 3, Up shows entry 2, then 1, then 0, and stays
                // there.
                if (m_historyPosition > 0) {
                    --m_historyPosition;
                    if (m_historyPosition < m_history.size()) m_inputLine = m_history[m_historyPosition];
                }
            } else {
                ++m_historyPosition;
                if (m_historyPosition < m_history.size()) {
                    m_inputLine = m_history[m_historyPosition];
                } else {
                    // Past the newest entry the position is held at the size, so repeated Down
                    // presses do not have to be undone by as many Ups.
                    m_historyPosition = static_cast<unsigned>(m_history.size());
                    m_inputLine.clear();
                }
            }
            return true;
        case HGEK_V:
            if (!ctrl) return false;
            m_inputLine += LineBreaksAsBlanks(qf::GetClipboardText());
            return true;
        // Reported as taken so that its character does not end up in the input line.
        case kToggleKey: return true;  // the game application toggles the console
        default: return false;
    }
}

void CConsole::HandleCharacter(int chr) {
    if (chr == 8) {
        RemoveLastCharacter(m_inputLine);
        // Typing and deleting renew the completion prefix; history, paste and Tab change the input
        // line alone.
        m_typedText = m_inputLine;
    } else if (chr == 13) {
        const std::string line = boost::algorithm::trim_copy(m_inputLine);
        // Emptied first: a command that blocks must find an empty line for its "y".
        m_inputLine.clear();
        m_typedText.clear();
        ProcessConsoleCommand(line);
    } else if (chr >= 32 && chr <= 125) {
        m_inputLine += static_cast<char>(chr);
        m_typedText = m_inputLine;
    }
}

void CConsole::GetAutocompletion() {
    if (m_inputLine.empty()) return;
    std::vector<const std::string*> matches;
    for (const std::string& c : m_commands)
        if (c.compare(0, m_typedText.size(), m_typedText) == 0) matches.push_back(&c);
    if (!matches.empty()) {
        // Repeated Tab cycles through the matches. With "help" and "height" registered and "he"
        // typed, the first Tab finds no match equal to "he" and takes "help"; the second finds
        // "help" at 0 and takes "height". The loop skips the last match, so a third Tab falls back
        // to 0. This works because m_typedText stays "he" throughout.
        const std::string firstWord = m_inputLine.substr(0, m_inputLine.find(' '));
        size_t next = 0;
        for (size_t i = 0; i + 1 < matches.size(); ++i)
            if (*matches[i] == firstWord) {
                next = i + 1;
                break;
            }
        m_inputLine = *matches[next] + " ";
        return;
    }
    // Asked only when no registered name fits; the check keeps a missing function from being
    // called as an error.
    if (!IsGlobalFunction("GetAutocompletion")) return;
    const luabind::object answer =
        CScriptManager::Instance().CallFunction<luabind::object>("GetAutocompletion", this, m_typedText, m_inputLine);
    // A failed call (already reported) keeps the line.
    if (!answer.is_valid()) return;
    // An answer that is not a string, nil included, empties the line.
    m_inputLine = luabind::type(answer) == LUA_TSTRING ? luabind::object_cast<std::string>(answer) : std::string();
}

// ---------------------------------------------------------------------------
// Blocking

void CConsole::BlockExecution(lua_State* L) {
    if (!L) L = CScriptManager::GetLuaState();
    lua_Debug ar;
    std::memset(&ar, 0, sizeof ar);
    // Level 0 is the running C function, level 1 the script function that called it, whose source
    // and current line are wanted.
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sln", &ar)) {
        AddLine(std::string("Script execution blocked at ") + (ar.source ? ar.source : "?") +
                " line: " + std::to_string(ar.currentline) + ". Continue?");
    } else {
        AddLine("Script execution blocked. Continue?");
    }
    // Must be set before the loop starts, or BlockFrameFunc would end it on its first frame.
    m_waiting = true;
    ShowConsole();

    HGE* hge = Platform();
    if (hge) {
        const hgeCallback saved = hge->System_GetState(HGE_FRAMEFUNC);
        hge->System_SetState(HGE_FRAMEFUNC, &CConsole::BlockFrameFunc);
        hge->System_Start();
        // Also when the loop ended for a quit: the game's frame function comes back, so
        // the outer loop ends as asked instead of running only the console.
        hge->System_SetState(HGE_FRAMEFUNC, saved);
    }
    // Needed when the loop ended for a quit or never ran; otherwise later commands would still be
    // refused as wrong answers.
    m_waiting = false;
}

bool CConsole::BlockFrameFunc() {
    // Reads the pointer instead of calling Instance: a console that has gone should end the loop,
    // not be made anew.
    CConsole* console = g_console;
    HGE* hge = Platform();
    if (!console || !hge) return true;
    console->Update(hge->Timer_GetDelta());
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    // The game asked to quit: end this loop too, so the outer one sees it.
    if (engine && engine->m_quit) return true;
    return !console->m_waiting;
}

// ---------------------------------------------------------------------------
// Drawing

void CConsole::Render() {
    CResourceManager::FontPtr handle;
    hgeFont* font = SystemFont(handle);
    if (!font) return;
    const float lineHeight = font->GetHeight();
    // One font line taller than m_height, to leave room for the input line drawn at the base.
    DrawFilledRect(0.0f, 0.0f, 1024.0f, static_cast<float>(m_height) + lineHeight);

    // The font comes from the resource manager and may be drawn with elsewhere, so its scale and
    // colour are put back at the end.
    const float scale = font->GetScale();
    const DWORD color = font->GetColor();
    const float x = GetX() + 10.0f;
    const float base = GetY() + static_cast<float>(m_height);

    font->SetScale(0.7f);
    font->SetColor(0xFF00CC00);
    int k = 1;
    for (const std::string& line : m_output) {
        // With height 100, font height 20 and the console at y 0, a line takes 14: the newest
        // stands at 86, the seventh at 2, and older ones fall above the screen. The text goes
        // through "%s" so that a percent sign in it is not read as a format.
        font->printf(x, base - lineHeight * 0.7f * static_cast<float>(k), HGETEXT_LEFT, "%s", line.c_str());
        ++k;
    }
    font->SetColor(0xFFFFFFFF);
    font->SetScale(0.9f);
    font->printf(x, base, HGETEXT_LEFT, "> %s_", m_inputLine.c_str());

    font->SetScale(scale);
    font->SetColor(color);
}

}  // namespace Tessel
