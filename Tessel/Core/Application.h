// The kit's application: the engine object plus what every game on the kit needs
// around it: the choice between window and full screen and the switch between them, a
// custom mouse cursor in five display modes, halting movies and music while the window
// has no focus, a message box, the game-object factory, and the process-wide render
// context and preload manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "hge.h"
#include "hgeresource.h"

class hgeAnimation;

namespace QuorFramework {
class CMusicTrack;
}

namespace Tessel {

class CAnimation;
class CGameObjectBase;

// How the mouse pointer looks over the window. Scripts use the numbers.
enum ECursorDisplayMode {
    CURSOR_DISPLAY_NONE = 0,          // no pointer at all
    CURSOR_DISPLAY_CUSTOM = 1,        // the cursor's animation in place of the system pointer
    CURSOR_DISPLAY_SYSTEM = 2,        // the system arrow (initial)
    CURSOR_DISPLAY_HANDLE = 3,        // the cursor's own system cursor, else the arrow
    CURSOR_DISPLAY_BESIDE_ARROW = 4,  // the arrow with the animation drawn small beside it
};

class CCursor {
public:
    CCursor();

    // Advances a playing animation.
    void Update(float dt);

    bool m_showBesideArrow = true;        // mode 4 draws the animation
    hgeAnimation* m_animation = nullptr;  // not owned
    HCURSOR m_cursorHandle = nullptr;     // the system arrow unless given one
    std::string m_name;
};

// Makes the scene objects screens ask for; the game installs its own.
class CFactoryBase {
public:
    virtual ~CFactoryBase() = default;
    virtual CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                          float angle, float scaleX, float scaleY) = 0;
};

class CApplication : public QuorFramework::CEngine {
public:
    CApplication();
    // Render context, then the preload worker (stopped and joined if it was made), the
    // factory and the cursor; then the engine's own shut-down.
    ~CApplication() override;

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;

    // Engine start-up, render context, window or full screen, unlimited frame rate, the
    // two toggle callbacks and the preload manager. False when the engine failed.
    virtual bool Init();
    virtual void EmptyHook() {}
    // A message box with an OK button and the warning icon; the game shows it its own way.
    virtual void DisplayMessage(const std::string& caption, const std::string& text);
    // After every switch between window and full screen.
    virtual void OnFullScreenChange() {}

    bool IsFullScreen() const;
    // Goes to the mode unless it is already there; windowed only where it fits (else the
    // refusal message, unless quiet).
    void SetFullScreen(bool fullScreen, bool quiet);
    // Asked by the platform before every switch: false (with the message) when the
    // switch would go to a window that does not fit the desktop.
    bool CanSwitchToWindowed();
    bool IsWindowedImpossible() const { return m_windowedImpossible; }
    int GetDesktopWidth() const { return m_desktopWidth; }
    int GetDesktopHeight() const { return m_desktopHeight; }
    bool HasFocus() const { return m_hasFocus; }

    CCursor* GetCursor() const { return m_cursor.get(); }
    void SetCursor(const std::shared_ptr<CCursor>& cursor);
    // While the pointer is outside the window (with tracking on) the mode is kept for
    // its return and applied then; outside, the stored mode is 0.
    void SetCursorMode(ECursorDisplayMode mode);
    ECursorDisplayMode GetCursorMode() const { return m_cursorMode; }
    void SetTrackMouseNotOverWindow(bool track) { m_trackMouseOutside = track; }
    bool GetTrackMouseNotOverWindow() const { return m_trackMouseOutside; }

    void Minimize();
    // Opens the web or mail address that is the first word of the text file (relative to
    // the working folder) in the desktop's browser or mail program. Only "http://",
    // "https://" and "mailto:" addresses are opened; anything else is logged and left.
    // A file that cannot be read does nothing.
    void OpenUrlFromFile(const std::string& path);

    std::shared_ptr<CFactoryBase> GetFactory() const { return m_factory; }
    // Takes ownership; the previous factory is released.
    void SetFactory(CFactoryBase* factory) { m_factory.reset(factory); }

    void SetDontSuspend(bool dontSuspend);
    bool GetDontSuspend() const;

    // The first word of a text, and whether it may be handed to the desktop's opener.
    static std::string FirstWord(const std::string& text);
    static bool IsOpenableAddress(const std::string& address);

protected:
    void CheckWindowedMode();
    void TrackMouseOutsideWindow();
    // The platform side of a display mode, applied whatever mode is stored.
    void ApplyCursorMode(ECursorDisplayMode mode);
    void DrawCursor(ECursorDisplayMode mode, const CCursor* cursor, float x, float y);

    bool m_windowedImpossible = false;
    bool m_checkRunning = false;
    bool m_hasFocus = true;
    bool m_trackMouseOutside = true;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    std::shared_ptr<CCursor> m_cursor;
    // The current cursor's animation stays loaded through purges of its group.
    hgeResourceHold m_cursorHold;
    ECursorDisplayMode m_cursorMode = CURSOR_DISPLAY_SYSTEM;
    std::shared_ptr<CFactoryBase> m_factory;

    // The pointer left the window: the mode to bring back on its return.
    bool m_mouseOutside = false;
    ECursorDisplayMode m_savedCursorMode = CURSOR_DISPLAY_NONE;

    // What the focus loss halted, so the focus gain resumes only that.
    QuorFramework::CMusicTrack* m_musicPausedForFocus = nullptr;

private:
    void ReadDesktopSize();
};

// The process-wide engine (the application), or null.
QuorFramework::CEngine* GetEngine();

}  // namespace Tessel
