// The game manager: the game's one screen controller and the keeper of the players. It
// holds the player records, the current player and their files in the save folder (the
// players file and one state file per player, each with an integrity checksum), applies
// the current player's preferences to the running program and owns a global timer for
// delayed script work.
//
// There is one, made on first use through Tessel::CSingleton<CGameManager>::Instance():
// making it sets the script global "GM" and runs "data/Scripts/GameInit.lua".
#pragma once

#include <string>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenController.h"
#include "Tessel/Core/Timer/Timer.h"
#include "xml/XMLDocument.h"

namespace Tessel {
struct SPlayer;
class CApplication;
}  // namespace Tessel

class CGameManager : public Tessel::CScreenController {
public:
    // The fixed values of the checksum: saved files depend on them, never change them.
    static constexpr int kChecksumStart = 5381;
    static constexpr int kChecksumThreshold = 1000003;
    static constexpr int kChecksumFold = 999983;
    // The longest player name in bytes: its state file, renamed aside with a number,
    // still fits in one file-name component.
    static constexpr size_t kMaxPlayerNameBytes = 233;

    // Profiles path := save folder + the path (relative to the save folder).
    void SetProfilesFile(const std::string& path);
    const std::string& GetProfilesFile() const { return m_profilesPath; }
    // Reads the players file and every player's state file, then applies the current
    // player's preferences (or the defaults without one). Always true.
    bool LoadProfiles();
    // Every state file, then the players file. Always true.
    bool SavePlayers();

    // Whether a loaded document fails its integrity check for the section.
    static bool IsFileCorrupt(const Tessel::XMLDocument& document, const std::string& section);
    // The checksum of the element's text form; -1 for none.
    static int ComputeChecksum(const Tessel::XMLDocument::ElementPtr& element);
    // Whether the name may become a player (and so a file name): not empty or blank, no
    // control characters, none of / \ : * ? " < > |, not "." or "..", not too long.
    static bool IsValidPlayerName(const std::string& name);

    // Letter case ignored (ASCII).
    Tessel::SPlayer* GetPlayer(const std::string& name) const;
    Tessel::SPlayer* GetCurrPlayer() const { return m_currentPlayer; }
    // Makes the player of exactly that name current and applies its preferences; ""
    // (or a name no player has) leaves no player current and changes nothing else.
    // Quiet keeps the window-mode refusal message back. Always false.
    bool SetCurrPlayer(const std::string& name, bool quiet);
    // A new player with the running program's preferences; false (and nothing added)
    // for a name that is not valid or that a player has already, in any letter case.
    bool AddPlayer(const std::string& name);
    // False when no player has exactly that name.
    bool DeletePlayer(const std::string& name);
    Tessel::SPlayer* GetLastPlayer() const { return m_players.empty() ? nullptr : m_players.back(); }
    int GetProfilesCount() const { return (int)m_players.size(); }
    const std::vector<Tessel::SPlayer*>& GetPlayers() const { return m_players; }

    // The current player's preferences; without one 0.5, 0.5, true and true.
    float GetMusicVolume() const;
    void SetMusicVolume(float volume);
    float GetSoundVolume() const;
    void SetSoundVolume(float volume);
    bool GetFullScreen() const;
    // Asks for the mode, then writes the mode the program is actually in to the ini
    // value "Windowed" and to the current player.
    void SetFullScreen(bool fullScreen);
    bool GetShowCustomCursor() const;
    void SetShowCustomCursor(bool show);
    bool IsDebugTasksMode() const { return false; }

    // Advanced by the game application's frame update while not paused.
    Tessel::Timer& GetGlobalTimer() { return m_globalTimer; }

    // Calls a global script function, or runs a script text, once after the delay, from
    // the timer given, else the current screen's (dropped when there is none).
    void DelayScriptFunctionCall(const std::string& function, float delay, Tessel::Timer* timer);
    void DelayScriptDoString(const std::string& script, float delay, Tessel::Timer* timer);
    void DelayGlobalScriptDoString(const std::string& script, float delay);

    // "" after a clean load, else the last failure text of the last load. Scripts read
    // and write it as "last_players_load_result_".
    const std::string& GetLastPlayersLoadResult() const { return m_lastPlayersLoadResult; }

    // The script class "CGameManager" (registered with the game's global module).
    static bool RegisterLuaClass();

protected:
    // Sets "GM" and runs "data/Scripts/GameInit.lua"; only CSingleton makes one.
    CGameManager();
    // Clears the global timer without running its actions. The records stay.
    ~CGameManager() override;

private:
    static Tessel::CApplication* App();
    std::string SaveFolder() const;
    std::string StatePath(const std::string& name) const;
    // Renames the file aside as "<file>.corrupt" (numbered when taken).
    static void SetAside(const std::string& path);
    // Removes exactly that file (never one that only matches in another letter case).
    static void RemoveFile(const std::string& path);
    // A players file that fails its check: it and every state file are set aside.
    void SetAsideProfiles();
    // Keeps a record reachable for the life of the program (it is never destroyed: a
    // destroyed record would write its state file).
    static Tessel::SPlayer* Keep(Tessel::SPlayer* record);

    std::vector<Tessel::SPlayer*> m_players;
    Tessel::SPlayer* m_currentPlayer = nullptr;
    std::string m_profilesPath;
    std::string m_lastPlayersLoadResult;
    Tessel::Timer m_globalTimer;
};
