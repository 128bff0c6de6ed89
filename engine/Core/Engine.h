// The engine object: owns the platform interface, the platform's resource manager, the
// entity manager and the audio manager, starts the platform from the ini file and routes
// the platform's callbacks to its own virtual operations. One per process; the
// application object derives from it.
#pragma once

#include <functional>
#include <string>

#include "hge.h"

class hgeResourceManager;

namespace QuorFramework {

class EntityManager;
class AudioManager;
class CEngine;

// The engine constructed last in this process (never cleared).
inline CEngine* g_pEngine = nullptr;

class CEngine {
public:
    CEngine();
    virtual ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Start-up: audio, logs, callbacks, ini, platform states, platform, resources and
    // entity manager. False ends the program before any main loop.
    bool Init();
    // Seeds the platform's random numbers from the time and runs the main loop.
    void Run();

    std::string GetSaveFolder() const { return m_saveFolder; }
    void SetCursor(const std::string& name) { m_cursorSprite = name; }
    std::string GetCursor() const { return m_cursorSprite; }

    HGE* GetHGE() const { return m_pHGE; }
    EntityManager* GetEntityManager() const { return m_pEntityManager; }
    AudioManager* GetAudioManager() const { return m_pAudioManager; }
    hgeResourceManager* GetResourceManager() const { return m_pResourceManager; }

    static CEngine* Instance() { return g_pEngine; }

    // The application's overrides; the engine's own do nothing.
    virtual bool Update(float dt);
    virtual bool Render();
    virtual bool GfxRestore();
    virtual bool FocusLost();
    virtual bool FocusGain();
    virtual bool Exit();  // true lets the window close

    // Installed as the platform's frame and render functions.
    static bool FrameCallback();
    static bool RenderCallback();

    // Fields, read and set directly by the rest of the system.
    int m_iconId = 0;
    std::string m_iniFile = "app.ini";
    std::string m_logFile = "app.log";
    std::string m_resourceScript;
    std::string m_resourcePack;
    std::string m_resourcePackPassword;
    std::string m_cursorSprite = "Cursor";
    std::string m_title = "KRV Application";
    std::string m_version;
    std::string m_saveFolder;  // ends in a separator; set before Init
    bool m_quit = false;       // ends the main loop at the end of the frame
    bool m_drawCursorSprite = true;
    HGE* m_pHGE = nullptr;
    float m_fps = 300.0f;
    float m_screenWidth = 800.0f;
    float m_screenHeight = 600.0f;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    float m_timeScale = 1.0f;
    hgeResourceManager* m_pResourceManager = nullptr;
    EntityManager* m_pEntityManager = nullptr;
    AudioManager* m_pAudioManager = nullptr;

    // Runs during shut-down right after the entity manager is gone and before audio,
    // resources and the platform are released (the script host closes Lua here, so
    // script-owned entities die while everything they use still exists).
    std::function<void()> m_afterEntityManagerDestroyed;

private:
    bool DoFrame();
    void DoRender();
};

}  // namespace QuorFramework
