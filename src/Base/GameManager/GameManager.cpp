/*
 * Keeps the player records, their files and the running program in step. LoadProfiles checks the
 * players file and each listed state file against a stored checksum, renames damaged ones aside,
 * builds the records and applies the current player's preferences; SavePlayers writes the same
 * layout back with fresh checksums. The setters push a value into the engine and into the current
 * record, so m_currentPlayer decides whose preferences change. SetProfilesFile has to come before
 * loading or saving, because both use the path it stores.
 */
#include "src/Base/GameManager/GameManager.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/Application.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Saving/Player.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/HtmlLog.h"
#include "qf_files.h"
#include "qf_text.h"
#include "xml/SavingText.h"

using Tessel::SPlayer;
using Tessel::XMLDocument;
typedef XMLDocument::ElementPtr ElementPtr;

namespace {

const char* const kDataFolder = "data\\";
const char* const kStateSuffix = "_state.xml";
const char* const kCorruptSuffix = ".corrupt";
const char* const kProfilesListCorrupted = "profiles list corrupted";
const char* const kProfileCorrupted = "profile corrupted:";
// The labels of the delayed calls name this file as the game has always named it.
const char* const kLabelFile = ".\\src\\Base\\GameManager\\GameManager";

// The last child of that name, or none.
ElementPtr LastChildNamed(const XMLDocument::XMLElement& parent, const std::string& name) {
    ElementPtr found;
    for (const ElementPtr& c : parent.GetChildren())
        if (c && c->GetName() == name) found = c;
    return found;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The folder as it exists on disk, the file name exactly as given.
std::string ExactFilePath(const std::string& path) {
    // Only the folder part goes through the resolver: for "Save\data\Bob_state.xml" that is
    // "Save/data", and "/Bob_state.xml" is appended untouched. Resolving the whole path could land
    // on "bob_state.xml" and remove or rename another file.
    const std::string normal = qf::NormalizeSeparators(path);
    const size_t slash = normal.rfind('/');
    return slash == std::string::npos ? normal : qf::ResolvePath(normal.substr(0, slash)) + normal.substr(slash);
}

void CallScriptFunction(const std::string& function) { Tessel::CScriptManager::Instance().CallFunction(function); }
void RunScriptText(const std::string& script) { Tessel::CScriptManager::Instance().DoString(script); }

}  // namespace

// ---------------------------------------------------------------- life

CGameManager::CGameManager() {
    // GameInit.lua may ask for the manager again: it gets this one.
    Tessel::CSingleton<CGameManager>::BeingMade(this);
    // GM has to be set before the script runs, since GameInit.lua may use it at once.
    Tessel::CScriptManager::Instance().SetGlobal("GM", this);
    Tessel::CScriptManager::Instance().DoFile("data/Scripts/GameInit.lua");
}

CGameManager::~CGameManager() { m_globalTimer.Clear(); }

SPlayer* CGameManager::Keep(SPlayer* record) {
    // Reachable from a global for the life of the program, so leak checkers see that
    // records are kept on purpose.
    static std::vector<SPlayer*>* kept = new std::vector<SPlayer*>();
    kept->push_back(record);
    return record;
}

// Null when there is no engine or when the engine is not a CApplication, so callers test the
// result.
Tessel::CApplication* CGameManager::App() {
    return dynamic_cast<Tessel::CApplication*>(QuorFramework::CEngine::Instance());
}

std::string CGameManager::SaveFolder() const {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetSaveFolder() : std::string();
}

std::string CGameManager::StatePath(const std::string& name) const {
    // No separator is added after the save folder, so it must bring its own: "Save/" and "Bob"
    // give "Save/data\Bob_state.xml".
    return SaveFolder() + kDataFolder + name + kStateSuffix;
}

// ---------------------------------------------------------------- files

void CGameManager::SetProfilesFile(const std::string& path) { m_profilesPath = SaveFolder() + path; }

// Adds the bytes of the text to 5381 one by one and folds whenever the sum passes 1000003. "AB"
// gives 5381 + 65 + 66 = 5512; a sum of 1000004 folds to 21, while exactly 1000003 stays. Empty
// text gives 5381, which keeps it apart from the -1 for no element.
int CGameManager::ComputeChecksum(const ElementPtr& element) {
    if (!element) return -1;
    const std::string text = element->GetString("");
    // Kept in 64 bits and wrapped like a 32-bit register, so a huge file cannot
    // overflow (the value of every file of a sane size is the same either way).
    int64_t acc = kChecksumStart;
    for (char c : text) {
        // The cast fixes the sign on every platform, as plain char may be unsigned: byte 0xC3
        // counts as -61, not 195. Without it, files with non-ASCII text could fail their check on
        // another platform.
        acc += (signed char)c;
        if (acc > kChecksumThreshold) acc -= kChecksumFold;
        acc = (int32_t)(uint32_t)(uint64_t)acc;
    }
    return (int)acc;
}

bool CGameManager::IsFileCorrupt(const XMLDocument& document, const std::string& section) {
    const int state = document.GetErrorId();
    if (state != 0 && state != 2) return true;
    const ElementPtr root = document.GetRoot();
    if (!root) return false;
    // Stays -1 when no Checksum with a Value is found. That equals the checksum of a missing
    // section, so a document with neither passes here, which is why LoadProfiles still tests for a
    // null Profiles element.
    int expected = -1;
    for (const ElementPtr& c : root->GetChildren()) {
        if (!c || c->GetName() != "Checksum" || !c->HasAttribute("Value")) continue;
        // A value that is no number matches nothing.
        if (!Tessel::SavingText::ParseInt(c->GetAttributeValue("Value"), expected)) return true;
        break;
    }
    return ComputeChecksum(LastChildNamed(*root, section)) != expected;
}

void CGameManager::RemoveFile(const std::string& path) {
    const std::string real = ExactFilePath(path);
    if (std::remove(real.c_str()) == 0) qf::InvalidateDirectoryCache();
}

void CGameManager::SetAside(const std::string& path) {
    const std::string real = ExactFilePath(path);
    if (!qf::FileExists(real)) return;
    // An earlier damaged copy is kept too: the new one gets the next free number.
    std::string target = real + kCorruptSuffix;
    // With ".corrupt" and ".corrupt2" taken, the loop stops at ".corrupt3". The highest number
    // tried is 999, so the number adds at most three digits to the name.
    for (int n = 2; qf::FileExists(target) && n < 1000; ++n) target = real + kCorruptSuffix + std::to_string(n);
    if (std::rename(real.c_str(), target.c_str()) == 0) {
        CHtmlLog::Instance().Warning("The damaged file " + real + " was renamed to " + target);
    } else {
        CHtmlLog::Instance().Error("The damaged file " + real + " could not be renamed aside");
    }
    qf::InvalidateDirectoryCache();
}

void CGameManager::SetAsideProfiles() {
    SetAside(m_profilesPath);
    const std::string folder = SaveFolder() + kDataFolder;
    // Goes by the files in the folder, because the damaged list cannot say which players exist.
    // Copies set aside earlier end in ".corrupt" or a number, so they do not match the suffix and
    // are not renamed again.
    for (const std::string& name : qf::ListDirectory(folder, true, false))
        if (EndsWith(name, kStateSuffix)) SetAside(folder + name);
}

// A damaged list ends the load with every state file set aside, while a damaged state file costs
// only that player. The failure text keeps just the last problem, for example "profile
// corrupted:Bob".
bool CGameManager::LoadProfiles() {
    XMLDocument players("");
    players.Load(m_profilesPath);
    m_lastPlayersLoadResult.clear();

    if (players.GetErrorId() != 2) {
        if (IsFileCorrupt(players, "Profiles")) {
            // Only the manager's own files, and only set aside: a player can get them back.
            m_lastPlayersLoadResult = kProfilesListCorrupted;
            SetAsideProfiles();
        } else {
            // The old records leave the list only after the file has passed its check. The objects
            // live on through Keep, so pointers to them held elsewhere stay valid.
            m_players.clear();
            const ElementPtr profiles = LastChildNamed(*players.GetRoot(), "Profiles");
            if (!profiles) {
                m_lastPlayersLoadResult = kProfilesListCorrupted;
            } else {
                std::string current = profiles->GetAttributeValue("CurrentPlayer");
                for (const ElementPtr& entry : profiles->GetChildren()) {
                    if (!entry || entry->GetName() != "Player") continue;
                    const std::string name = entry->GetAttributeValue("Name");
                    const std::string path = StatePath(name);
                    // A name that is no file name (a hand-edited file) never reaches
                    // the file system.
                    bool bad = !IsValidPlayerName(name);
                    if (!bad) {
                        XMLDocument state("");
                        state.Load(path);
                        // IsFileCorrupt lets error state 2 pass, so it is tested separately here:
                        // a listed player whose state document ends in it is refused too.
                        bad = state.GetErrorId() == 2 || IsFileCorrupt(state, "Data");
                        if (bad) SetAside(path);
                    }
                    if (bad) {
                        // A refused player cannot become current: with the name emptied,
                        // SetCurrPlayer is not called below.
                        if (current == name) current.clear();
                        m_lastPlayersLoadResult = kProfileCorrupted + name;
                        continue;
                    }
                    SPlayer* record = Keep(new SPlayer(name, path));
                    record->LoadPreferences(path);
                    m_players.push_back(record);
                }
                if (!current.empty()) SetCurrPlayer(current, true);
            }
        }
    }

    // With no current record the setters reach only the engine, so these defaults are not stored
    // in any player's preferences.
    if (!m_currentPlayer) {
        SetMusicVolume(0.5f);
        SetSoundVolume(0.5f);
        if (Tessel::CApplication* app = App()) app->SetFullScreen(true, false);
    }
    return true;
}

// Writes the state files first and the list naming them last. Each file carries a checksum of just
// the section that LoadProfiles checks: Data in a state file, Profiles in the list.
bool CGameManager::SavePlayers() {
    XMLDocument players("Players");
    const ElementPtr profiles = std::make_shared<XMLDocument::XMLElement>("Profiles");
    const ElementPtr checksum = std::make_shared<XMLDocument::XMLElement>("Checksum");
    players.GetRoot()->AddElement(profiles);
    players.GetRoot()->AddElement(checksum);
    if (m_currentPlayer) profiles->AddAttribute("CurrentPlayer", m_currentPlayer->name);

    for (SPlayer* record : m_players) {
        const ElementPtr entry = std::make_shared<XMLDocument::XMLElement>("Player");
        entry->AddAttribute("Name", record->name);
        profiles->AddElement(entry);

        XMLDocument state("GameState");
        const ElementPtr root = state.GetRoot();
        record->gameState.SaveToElement(root);
        record->SavePreferences(root);
        const ElementPtr sum = std::make_shared<XMLDocument::XMLElement>("Checksum");
        for (const ElementPtr& c : root->GetChildren())
            if (c && c->GetName() == "Data")
                sum->AddAttribute("Value", Tessel::SavingText::FormatInt(ComputeChecksum(c)));
        root->AddElement(sum);
        state.Save(record->gameState.GetPath());
    }

    // Taken after the last entry is in: a change to the Profiles element after this point would
    // make the stored value stale, and the next load would set the list and the state files aside.
    checksum->AddAttribute("Value", Tessel::SavingText::FormatInt(ComputeChecksum(profiles)));
    players.Save(m_profilesPath);
    qf::InvalidateDirectoryCache();
    return true;
}

// ---------------------------------------------------------------- players

bool CGameManager::IsValidPlayerName(const std::string& name) {
    // The length limit leaves room for the suffixes: 233 bytes, 10 for "_state.xml", 8 for
    // ".corrupt" and 3 digits make 254, within the usual limit of 255 for a file name.
    if (name.empty() || name.size() > kMaxPlayerNameBytes || name == "." || name == "..") return false;
    bool blank = true;
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for control characters; as
    // negative values they would be below 0x20 and the name refused.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
            case '/':
            case '\\':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|': return false;
            default: break;
        }
        if (c != ' ') blank = false;
    }
    return !blank;
}

// Unlike SetCurrPlayer and DeletePlayer, which match exactly: "bob" finds "Bob" here but neither
// selects nor deletes it.
SPlayer* CGameManager::GetPlayer(const std::string& name) const {
    for (SPlayer* record : m_players)
        if (qf::EqualsCaseBlind(record->name, name)) return record;
    return nullptr;
}

bool CGameManager::SetCurrPlayer(const std::string& name, bool quiet) {
    // The new record has to be in place before the setters run, because they also write into
    // m_currentPlayer: with the old one still there, the new volumes would overwrite its
    // preferences.
    m_currentPlayer = nullptr;
    if (name.empty()) return false;
    for (SPlayer* record : m_players)
        if (record->name == name) {
            m_currentPlayer = record;
            break;
        }
    // A name no player bears (a script's, or a hand-edited file's) leaves none current.
    if (!m_currentPlayer) return false;
    SetMusicVolume(m_currentPlayer->preferences.MusicVolume);
    SetSoundVolume(m_currentPlayer->preferences.SoundVolume);
    SetShowCustomCursor(m_currentPlayer->preferences.CustomCursor);
    if (Tessel::CApplication* app = App()) {
        // Goes to the application directly, as the manager's own SetFullScreen cannot pass quiet
        // on and would also write the ini value.
        app->SetFullScreen(m_currentPlayer->preferences.Fullscreen, quiet);
        m_currentPlayer->preferences.Fullscreen = app->IsFullScreen();
    }
    return false;
}

bool CGameManager::AddPlayer(const std::string& name) {
    // Names become file names: two that differ only in letter case would share one
    // file on a case-blind file system (and in the path resolver).
    if (!IsValidPlayerName(name) || GetPlayer(name)) return false;
    const std::string path = StatePath(name);
    RemoveFile(path);  // a stale file of an earlier player of that name is not taken over
    SPlayer* record = Keep(new SPlayer(name, path));
    Tessel::CApplication* app = App();
    // The mode comes from the application itself; the other three come from the getters, so they
    // are the current player's values, or 0.5, 0.5 and true without one.
    record->preferences.Fullscreen = app ? app->IsFullScreen() : true;
    record->preferences.MusicVolume = GetMusicVolume();
    record->preferences.SoundVolume = GetSoundVolume();
    record->preferences.CustomCursor = GetShowCustomCursor();
    m_players.push_back(record);
    return true;
}

bool CGameManager::DeletePlayer(const std::string& name) {
    for (auto it = m_players.begin(); it != m_players.end(); ++it) {
        if ((*it)->name != name) continue;
        // Only the pointer is erased. The record lives on through Keep, so m_currentPlayer can
        // still be read below, and name stays valid even if it refers to the record's own string.
        m_players.erase(it);
        RemoveFile(StatePath(name));
        // The player now at the end of the list takes over; with an empty list the empty name
        // leaves none current.
        if (m_currentPlayer && m_currentPlayer->name == name)
            SetCurrPlayer(m_players.empty() ? std::string() : m_players.back()->name, false);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- preferences

float CGameManager::GetMusicVolume() const { return m_currentPlayer ? m_currentPlayer->preferences.MusicVolume : 0.5f; }

void CGameManager::SetMusicVolume(float volume) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (engine && engine->GetAudioManager()) engine->GetAudioManager()->SetMusicVolume(volume);
    if (m_currentPlayer) m_currentPlayer->preferences.MusicVolume = volume;
}

float CGameManager::GetSoundVolume() const { return m_currentPlayer ? m_currentPlayer->preferences.SoundVolume : 0.5f; }

void CGameManager::SetSoundVolume(float volume) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (engine && engine->GetAudioManager()) engine->GetAudioManager()->SetSoundVolume(volume);
    if (m_currentPlayer) m_currentPlayer->preferences.SoundVolume = volume;
}

bool CGameManager::GetFullScreen() const { return m_currentPlayer ? m_currentPlayer->preferences.Fullscreen : true; }

void CGameManager::SetFullScreen(bool fullScreen) {
    Tessel::CApplication* app = App();
    if (!app) return;
    app->SetFullScreen(fullScreen, false);
    // The switch may be refused: the ini and the player keep the mode that holds.
    const bool actual = app->IsFullScreen();
    // The ini value is the inverse of the mode: full screen writes 0, a window writes 1.
    if (HGE* hge = app->GetHGE()) hge->Ini_SetInt("SYSTEM", "Windowed", actual ? 0 : 1);
    if (m_currentPlayer) m_currentPlayer->preferences.Fullscreen = actual;
}

bool CGameManager::GetShowCustomCursor() const {
    return m_currentPlayer ? m_currentPlayer->preferences.CustomCursor : true;
}

void CGameManager::SetShowCustomCursor(bool show) {
    if (Tessel::CApplication* app = App())
        app->SetCursorMode(show ? Tessel::CURSOR_DISPLAY_CUSTOM : Tessel::CURSOR_DISPLAY_HANDLE);
    if (m_currentPlayer) m_currentPlayer->preferences.CustomCursor = show;
}

// ---------------------------------------------------------------- delayed script calls

namespace {

Tessel::Timer* TimerOrCurrentScreens(CGameManager& manager, Tessel::Timer* timer, const std::string& what) {
    if (timer) return timer;
    if (Tessel::CScreenEx* screen = manager.GetCurrentScreen()) return &screen->GetTimer();
    CHtmlLog::Instance().Warning("No current screen: the delayed script call " + what + " is dropped.");
    return nullptr;
}

}  // namespace

// The lambda holds its own copy of the name, because the caller's string may be gone when the
// delay ends.
void CGameManager::DelayScriptFunctionCall(const std::string& function, float delay, Tessel::Timer* timer) {
    if (Tessel::Timer* t = TimerOrCurrentScreens(*this, timer, function))
        t->Add([function] { CallScriptFunction(function); }, delay,
               Tessel::ActionLocation(kLabelFile, 713, __PRETTY_FUNCTION__), false, 0.0f, -1.0f, false);
}

void CGameManager::DelayScriptDoString(const std::string& script, float delay, Tessel::Timer* timer) {
    if (Tessel::Timer* t = TimerOrCurrentScreens(*this, timer, script))
        t->Add([script] { RunScriptText(script); }, delay, Tessel::ActionLocation(kLabelFile, 727, __PRETTY_FUNCTION__),
               false, 0.0f, -1.0f, false);
}

// Uses the manager's own timer, so the call needs no current screen; one still pending when the
// manager is destroyed is cleared unrun.
void CGameManager::DelayGlobalScriptDoString(const std::string& script, float delay) {
    m_globalTimer.Add([script] { RunScriptText(script); }, delay,
                      Tessel::ActionLocation(kLabelFile, 734, __PRETTY_FUNCTION__), false, 0.0f, -1.0f, false);
}
