#include "engine/Core/Engine.h"

#include <cerrno>
#include <string>

#include "engine/Audio/AudioManager.h"
#include "engine/Core/CountBase.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Font/hgefont.h"
#include "hgeresource.h"
#include "hgesprite.h"
#include "qf_files.h"
#include "qf_os.h"
#include "xml/XMLDocument.h"

namespace QuorFramework {

namespace {

bool GfxRestoreRouter() { return g_pEngine ? g_pEngine->GfxRestore() : false; }
bool FocusLostRouter() { return g_pEngine ? g_pEngine->FocusLost() : false; }
bool FocusGainRouter() { return g_pEngine ? g_pEngine->FocusGain() : false; }
bool ExitRouter() { return g_pEngine ? g_pEngine->Exit() : true; }

CHtmlLog& Html() { return CHtmlLog::Instance(); }

void XmlErrorRow(const std::string& message) { Html().Error(message); }

}  // namespace

CEngine::CEngine() {
    m_pHGE = hgeCreate(HGE_VERSION);
    g_pEngine = this;
    // Rows written before start-up opened the log go to the save folder at exit at the latest.
    Html().SetFallbackFolderSource([] { return g_pEngine ? g_pEngine->m_saveFolder : std::string(); });
    // The XML document stands below the engine and cannot write rows itself. The log
    // outlives every engine, so the sink stays installed.
    Tessel::XMLDocument::SetErrorSink(&XmlErrorRow);
}

bool CEngine::Init() {
    HGE* hge = m_pHGE;
    if (!hge) return false;

    // 1. Sound: without a device the game goes on silently.
    m_pAudioManager = new AudioManager();
    m_pAudioManager->SetDevice(qfal::OpenDevice("", "global=false"));
    if (!m_pAudioManager->GetDevice())
        qf::ShowMessageBox("Sound Card not detected. The game will continue without audio.", "Warning",
                           qf::MB_ICON_NONE);

    // 2. The HTML log in the save folder.
    Html().SetPath(m_saveFolder + "Log.html");
    Html().Open();

    // 3. The program's own path.
    std::string exe = qf::ExecutablePath();
    if (!exe.empty()) Html().Info("Executable file path: " + exe);
    else Html().Info("Error GetModuleFileName(). GetLastError() returns " + std::to_string(errno));

    // 4. The platform's callbacks.
    hge->System_SetState(HGE_FRAMEFUNC, &CEngine::FrameCallback);
    hge->System_SetState(HGE_RENDERFUNC, &CEngine::RenderCallback);
    hge->System_SetState(HGE_GFXRESTOREFUNC, &GfxRestoreRouter);
    hge->System_SetState(HGE_FOCUSLOSTFUNC, &FocusLostRouter);
    hge->System_SetState(HGE_FOCUSGAINFUNC, &FocusGainRouter);
    hge->System_SetState(HGE_EXITFUNC, &ExitRouter);

    // 5. The ini file is seeded once into the save folder; later edits beside the
    // program no longer count. A failed copy is not reported.
    const std::string ini = m_saveFolder + m_iniFile;
    if (!qf::FileExists(ini)) {
        std::string seed;
        if (qf::ReadFile(m_iniFile, seed)) qf::WriteFileAtomic(ini, seed);
    }
    hge->System_SetState(HGE_INIFILE, ini.c_str());
    hge->System_SetState(HGE_LOGFILE, (m_saveFolder + m_logFile).c_str());

    // 6.
    hge->System_Log("Production name: %s ( version: %s )", m_title.c_str(), m_version.c_str());
    Html().Info("Production name: " + m_title + " ( version: " + m_version + " )");

    // 7. Platform states.
    const int icon = m_iconId & 0xFFFF;
    const std::string iconName = std::to_string(icon);
    hge->System_SetState(HGE_ICON, icon ? iconName.c_str() : nullptr);
    hge->System_SetState(HGE_TITLE, m_title.c_str());
    hge->System_SetState(HGE_SCREENWIDTH, (int)m_screenWidth);
    hge->System_SetState(HGE_SCREENHEIGHT, (int)m_screenHeight);
    hge->System_SetState(HGE_WINDOWED, hge->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
    hge->System_SetState(HGE_HIDEMOUSE, hge->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);
    hge->System_SetState(HGE_FPS, (int)m_fps);
    hge->System_SetState(HGE_SHOWSPLASH, false);
    hge->System_SetState(HGE_USESOUND, false);

    // 8. The platform itself.
    if (!hge->System_Initiate()) {
        hge->System_Log("ERORR: Error HGE creating.");
        Html().Error("Error HGE creating.");
        return false;
    }
    hge->System_Log("----HINT: HGE is created.");
    Html().Info("HGE is created.");

    // 9. The master volumes come from the ini file.
    if (m_pAudioManager) {
        hge->System_Log("----HINT: AudioManager is created.");
        Html().Info("AudioManager is created.");
        if (m_pAudioManager->GetDevice()) {
            m_pAudioManager->SetSoundVolume(hge->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
            m_pAudioManager->SetMusicVolume(hge->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f));
            hge->System_Log("----HINT: Audio device is created.");
            Html().Info("Audio device is created.");
        } else {
            hge->System_Log("-WARNING: Audio device is NOT created.");
            Html().Warning("Audio device is NOT created.");
        }
    }

    // 10. An optional resource pack.
    if (!m_resourcePack.empty()) {
        if (!hge->Resource_AttachPack(m_resourcePack.c_str(), m_resourcePackPassword.c_str())) {
            hge->System_Log("ERORR: Error ResPack attaching.");
            Html().Error("Error ResPack attaching.");
            return false;
        }
    }

    // 11. The resource script, with group 1 loaded now.
    if (!m_resourceScript.empty()) {
        // Font blocks load through the engine's bitmap font.
        hgeFont::InstallResourceLoader();
        m_pResourceManager = new hgeResourceManager(m_resourceScript.c_str());
        hge->System_Log("----HINT: ResourceManager is created. Resource file: %s", m_resourceScript.c_str());
        Html().Info("ResourceManager is created. Resource file: " + m_resourceScript);
        if (m_pResourceManager->Precache(1)) {
            hge->System_Log("----HINT: Init resource group is loaded.");
            Html().Info("Init resource group is loaded.");
        } else {
            hge->System_Log("-WARNING: Init resource group is NOT loaded.");
            Html().Warning("Init resource group is NOT loaded.");
        }
    } else {
        hge->System_Log("-WARNING: Resource file is not used.");
        Html().Warning("Resource file is not used.");
    }

    // 12.
    m_pEntityManager = new EntityManager();
    hge->System_Log("----HINT: EntityManager is created.");
    Html().Info("EntityManager is created.");
    return true;
}

void CEngine::Run() {
    if (!m_pHGE) return;
    m_pHGE->Random_Seed(0);
    m_pHGE->System_Start();
}

CEngine::~CEngine() {
    HGE* hge = m_pHGE;

    // 1. Every remaining entity; the count says how many outlived the manager.
    EntityManager* manager = m_pEntityManager;
    delete manager;
    m_pEntityManager = nullptr;
    const int liveEntities = CCountBase::GetLiveCount();
    if (hge) hge->System_Log("----HINT: EntityManager is destroyed (%d).", liveEntities);
    Html().Info("EntityManager is destroyed: " + std::to_string(liveEntities));
    if (m_afterEntityManagerDestroyed) m_afterEntityManagerDestroyed();

    // 2. Sound.
    delete m_pAudioManager;
    m_pAudioManager = nullptr;
    const int liveTracks = CTrack::GetLiveCount();
    if (hge) hge->System_Log("----HINT: AudioManager is destroyed (%d).", liveTracks);
    Html().Info("AudioManager is destroyed: " + std::to_string(liveTracks));

    // 3. Resources.
    if (m_pResourceManager) {
        m_pResourceManager->Purge(0);
        delete m_pResourceManager;
        m_pResourceManager = nullptr;
        if (hge) hge->System_Log("----HINT: ResourceManager is destroyed.");
        Html().Info("ResourceManager is destroyed.");
    }

    // 4. and 5. The platform.
    if (hge) {
        hge->System_Shutdown();
        hge->System_Log("----HINT: HGE is destroyed.");
    }
    Html().Info("HGE is destroyed.");
    if (hge) hge->Release();
    m_pHGE = nullptr;
    // Rows held for a log that start-up never opened go to this engine's save folder
    // now, while it can still be asked for it.
    if (g_pEngine == this) Html().FlushPending();
    // Nothing may reach a destroyed engine through the process-wide pointer.
    if (g_pEngine == this) g_pEngine = nullptr;
}

bool CEngine::Update(float) { return false; }
bool CEngine::Render() { return false; }
bool CEngine::GfxRestore() { return false; }
bool CEngine::FocusLost() { return false; }
bool CEngine::FocusGain() { return false; }
bool CEngine::Exit() { return true; }

bool CEngine::FrameCallback() { return g_pEngine ? g_pEngine->DoFrame() : true; }

bool CEngine::RenderCallback() {
    if (g_pEngine) g_pEngine->DoRender();
    return false;
}

bool CEngine::DoFrame() {
    HGE* hge = m_pHGE;
    const float dt = hge->Timer_GetDelta() * m_timeScale;
    hge->Input_GetMousePos(&m_mouseX, &m_mouseY);
    if (m_pEntityManager) m_pEntityManager->Update(dt);
    if (m_pAudioManager) m_pAudioManager->Update(dt);
    Update(dt);  // the application's result does not end the loop; the quit flag does
    return m_quit;
}

void CEngine::DoRender() {
    HGE* hge = m_pHGE;
    if (!hge->Gfx_BeginScene(0)) return;
    hge->Gfx_Clear(0xFF000000);
    if (m_pEntityManager) m_pEntityManager->Render();
    Render();
    if (m_drawCursorSprite && m_pResourceManager && hge->System_GetState(HGE_HIDEMOUSE) && hge->Input_IsMouseOver()) {
        if (hgeSprite* cursor = m_pResourceManager->GetSprite(m_cursorSprite.c_str()))
            cursor->Render(m_mouseX, m_mouseY);
    }
    hge->Gfx_EndScene();
}

}  // namespace QuorFramework
