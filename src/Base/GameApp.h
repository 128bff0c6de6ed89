// The game on the kit: the application that sets the game's constants and save folder,
// loads the text table, the players and the fonts, shows itself to the scripts as
// "GameApp" (the global "APP") and hands every lifecycle event to a script function of
// a fixed name: start-up, focus changes, full-screen changes, exit requests, messages.
// The game's flow itself lives in the scripts.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Tessel/Core/Application.h"
#include "hge.h"
#include "src/Base/QuestionListener.h"

class GameApp : public Tessel::CApplication, public CQuestionListener {
public:
    // Game size, "data/Scripts/Constants.lua", the edition's save folder and title, the
    // version, the resource script and the factory.
    GameApp();
    // The game manager's screens are let go first, so nothing the shut-down deletes
    // reaches the scripts; then the cursors and the kit's and engine's shut-down.
    ~GameApp() override;

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;
    // The platform's exit callback: ExitRequest.
    bool Exit() override { return ExitRequest(); }

    // Text table, kit and engine start-up, players, script class, console, fonts,
    // "PreloadSounds", the default cursor and "StartApplication". False when the kit's
    // start-up failed.
    bool Init() override;
    // A message box until the players are loaded, the script "DisplayMessage" after.
    void DisplayMessage(const std::string& caption, const std::string& text) override;
    // The application's full-screen hook: FullScreenChange.
    void OnFullScreenChange() override { FullScreenChange(); }

    void OnAnswer(const std::string& answer, int value) override {}
    void OnNotify(const std::string& notice, int value) override {}

    // Alt+F4 exits at once; otherwise "IsSampleEdition" decides: false exits, true asks
    // "AppExitRequest" and the game goes on. True when the game exits.
    bool ExitRequest();
    // Ends the main loop after this frame, writes the window mode, saves the players.
    void PerformExit();
    // After every switch between window and full screen: "FullScreenChange", then the
    // current player's full-screen preference follows the mode.
    void FullScreenChange();

    // Makes the named cursor current (made once, then taken from the cache); nothing
    // when it is current already.
    void SetCustomCursor(const std::string& name);
    // The cursor to switch to once the delay has run out in the frame update.
    void SetCustomCursorDelayed(const std::string& name, float seconds);
    float GetCurrentTime() const;

    bool IsInitialised() const { return m_initialised; }
    bool IsCollectorsEdition() const { return m_collectorsEdition; }
    const std::string& GetPendingCursorName() const { return m_pendingCursorName; }
    // How many cursors were made so far.
    size_t GetCursorCacheSize() const { return m_cursorCache.size(); }

    // The process-wide game application, or null.
    static GameApp* Get();

    // The build date as the version text shows it: day, three-letter month and year
    // run together ("07Mar2025").
    static std::string BuildDate();

    // The eight fonts of "data/FontUnicode/" and their settings.
    static void LoadFonts();

    // "GameApp" and "GetGameApp"; registered by Init itself.
    static void RegisterLuaClass();

private:
    // The scripts hear of events only after the players are loaded and until shut-down.
    bool ScriptsListen() const { return m_initialised && !m_shuttingDown; }
    HCURSOR CursorHandleFor(const std::string& name, bool* showBesideArrow);

    std::string m_pendingCursorName;
    float m_pendingCursorDelay = 0.0f;
    bool m_initialised = false;
    std::map<std::string, std::shared_ptr<Tessel::CCursor>> m_cursorCache;

    bool m_collectorsEdition = false;
    bool m_shuttingDown = false;
    // After a focus loss frames keep running this long before the platform may suspend
    // them; a focus gain cancels it. Negative: not counting.
    float m_suspendCountdown = -1.0f;
    // The cursor pictures made so far, by resource number; freed at shut-down.
    std::map<int, HCURSOR> m_cursorImages;
};
