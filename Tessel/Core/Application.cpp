#include "Tessel/Core/Application.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Tessel/Core/ExternalProgram.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/RenderContext.h"
#include "Tessel/Core/ResourcePreloadManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Entity.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/FocusPausable.h"
#include "engine/Core/HtmlLog.h"
#include "hgeanim.h"
#include "qf_files.h"
#include "qf_os.h"
#include "qf_text.h"

namespace Tessel {

namespace {

const int kVkAlt = 18;
const int kVkEnter = 13;

CApplication* App() { return dynamic_cast<CApplication*>(QuorFramework::CEngine::Instance()); }

bool FullScreenChangeRouter() {
    if (CApplication* app = App()) app->OnFullScreenChange();
    return false;
}

bool CanToggleRouter() {
    CApplication* app = App();
    return app ? app->CanSwitchToWindowed() : true;
}

// The head of a file, at most limit bytes, read as ReadFile would (through the resolver,
// regular files only); whole tells whether that is all of it. False when it cannot be
// read.
bool ReadFileHead(const std::string& path, size_t limit, std::string& out, bool& whole) {
    const int fd = ::open(qf::ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    whole = st.st_size >= 0 && (unsigned long long)st.st_size <= limit;
    out.assign(limit, '\0');
    size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, &out[got], limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    out.resize(got);
    return true;
}

}  // namespace

QuorFramework::CEngine* GetEngine() { return QuorFramework::CEngine::Instance(); }

// ---------------------------------------------------------------- cursor

CCursor::CCursor() : m_cursorHandle(qf::GetSystemArrowCursor()) {}

void CCursor::Update(float dt) {
    if (m_animation && m_animation->IsPlaying()) m_animation->Update(dt);
}

// ---------------------------------------------------------------- life

CApplication::CApplication() {
    m_iniFile = "app.ini";
    // Lua goes once the entities are gone and before sound, resources and the platform.
    m_afterEntityManagerDestroyed = [] { CScriptManager::Shutdown(); };
}

CApplication::~CApplication() {
    delete GetApplicationRenderContext();
    SetApplicationRenderContext(nullptr);
    // Only a manager that exists is stopped: a failed Init never made one.
    if (CResourcePreloadManager::HasInstance()) {
        CResourcePreloadManager& preload = CResourcePreloadManager::Instance();
        preload.Stop();
        preload.ReleaseAllGroups();  // its textures go while the platform still runs
    }
    m_factory.reset();
    m_cursorHold.Release();
    m_cursor.reset();
}

void CApplication::ReadDesktopSize() {
    qf::DisplayMode desktop;
    if (qf::GetDesktopMode(desktop)) {
        m_desktopWidth = desktop.width;
        m_desktopHeight = desktop.height;
    }
}

bool CApplication::Init() {
    ReadDesktopSize();
    if (!CEngine::Init()) return false;
    if (!GetApplicationRenderContext()) SetApplicationRenderContext(new CRenderContext());
    CheckWindowedMode();
    m_pHGE->System_SetState(HGE_FPS, 0);
    m_pHGE->System_SetState(HGE_FULLSCREENCHANGEFUNC, &FullScreenChangeRouter);
    m_pHGE->System_SetState(HGE_CANTOGGLEFUNC, &CanToggleRouter);
    CResourcePreloadManager::Instance();
    return true;
}

// ---------------------------------------------------------------- window or full screen

bool CApplication::IsFullScreen() const { return m_pHGE && !m_pHGE->System_GetState(HGE_WINDOWED); }

void CApplication::CheckWindowedMode() {
    if (m_checkRunning || !m_pHGE) return;
    // Equal sizes do not fit: a window needs room for its frame.
    m_windowedImpossible = m_screenWidth >= float(m_desktopWidth) || m_screenHeight >= float(m_desktopHeight);
    if (m_windowedImpossible && m_pHGE->System_GetState(HGE_WINDOWED)) {
        m_checkRunning = true;
        CLocalization& loc = CLocalization::Instance();
        qf::ShowMessageBox(loc.GetString("FORCING_FULLSCREEN"), loc.GetString("WARNING"), qf::MB_ICON_WARNING);
        if (m_pHGE->System_GetState(HGE_WINDOWED)) m_pHGE->System_SetState(HGE_WINDOWED, false);
        m_checkRunning = false;
    }
}

bool CApplication::CanSwitchToWindowed() {
    if (!m_pHGE) return false;
    if (m_pHGE->System_GetState(HGE_WINDOWED) || !m_windowedImpossible) return true;
    CLocalization& loc = CLocalization::Instance();
    DisplayMessage(loc.GetString("WARNING"), loc.GetString("CANNOT_SWITCH_WINDOWED"));
    return false;
}

void CApplication::SetFullScreen(bool fullScreen, bool quiet) {
    if (!m_pHGE) return;
    if (IsFullScreen() == fullScreen) return;
    if (fullScreen || !m_windowedImpossible) {
        m_pHGE->System_SetState(HGE_WINDOWED, !fullScreen);
    } else if (!quiet) {
        CLocalization& loc = CLocalization::Instance();
        DisplayMessage(loc.GetString("WARNING"), loc.GetString("CANNOT_SWITCH_WINDOWED"));
    }
}

void CApplication::DisplayMessage(const std::string& caption, const std::string& text) {
    qf::ShowMessageBox(text, caption, qf::MB_ICON_WARNING);
}

void CApplication::Minimize() { qf::MinimizeWindow(); }

void CApplication::SetDontSuspend(bool dontSuspend) {
    if (m_pHGE) m_pHGE->System_SetState(HGE_DONTSUSPEND, dontSuspend);
}

bool CApplication::GetDontSuspend() const { return m_pHGE && m_pHGE->System_GetState(HGE_DONTSUSPEND); }

// ---------------------------------------------------------------- frame

bool CApplication::Update(float dt) {
    if (m_cursor) m_cursor->Update(dt);
    if (m_trackMouseOutside) TrackMouseOutsideWindow();
    if (m_pHGE && m_pHGE->Input_GetKeyState(kVkAlt) && m_pHGE->Input_KeyDown(kVkEnter))
        m_pHGE->System_ToggleWindowed();  // asks CanSwitchToWindowed, then OnFullScreenChange
    return false;
}

bool CApplication::Render() {
    if (CRenderContext* context = GetApplicationRenderContext()) context->NextFrame();
    if (m_hasFocus && m_cursor) DrawCursor(m_cursorMode, m_cursor.get(), m_mouseX, m_mouseY);
    return false;
}

void CApplication::DrawCursor(ECursorDisplayMode mode, const CCursor* cursor, float x, float y) {
    if (!cursor || !cursor->m_animation) return;
    if (mode == CURSOR_DISPLAY_CUSTOM) {
        cursor->m_animation->Render(x, y);
    } else if (mode == CURSOR_DISPLAY_BESIDE_ARROW && cursor->m_showBesideArrow) {
        cursor->m_animation->RenderEx(x + 20.0f, y + 15.0f, 0.0f, 0.7f, 0.7f);
    }
}

// ---------------------------------------------------------------- cursor modes
//
// The platform shows a new cursor shape at once, so no pointer move is needed to make
// the window pick it up (and moving the pointer would pull it into the window).

void CApplication::SetCursor(const std::shared_ptr<CCursor>& cursor) {
    if (cursor == m_cursor) return;
    m_cursor = cursor;
    // A cursor set again after its group was purged gets its picture back here.
    m_cursorHold = m_pResourceManager && m_cursor ? m_pResourceManager->Hold(m_cursor->m_animation) : hgeResourceHold();
    if (!m_pHGE) return;
    if (m_cursor && m_cursor->m_cursorHandle && m_cursorMode == CURSOR_DISPLAY_HANDLE)
        m_pHGE->System_SetCursor(m_cursor->m_cursorHandle);
    else m_pHGE->System_SetCursor(qf::GetSystemArrowCursor());
}

void CApplication::SetCursorMode(ECursorDisplayMode mode) {
    // While the pointer is outside, a new mode is the one to bring back on its return
    // (the latest request wins over the mode from before it left). Until then the custom
    // cursor stays off and the arrow shows, as for any mode.
    if (m_mouseOutside) {
        m_savedCursorMode = mode;
        return;
    }
    if (mode == m_cursorMode) return;
    m_cursorMode = mode;
    ApplyCursorMode(mode);
}

void CApplication::ApplyCursorMode(ECursorDisplayMode mode) {
    if (!m_pHGE) return;
    switch (mode) {
        case CURSOR_DISPLAY_NONE:
            m_pHGE->System_SetState(HGE_HIDEMOUSE, true);
            m_pHGE->System_SetCursor(nullptr);
            break;
        case CURSOR_DISPLAY_CUSTOM: m_pHGE->System_SetState(HGE_HIDEMOUSE, true); break;
        case CURSOR_DISPLAY_HANDLE:
            m_pHGE->System_SetState(HGE_HIDEMOUSE, false);
            m_pHGE->System_SetCursor(m_cursor && m_cursor->m_cursorHandle ? m_cursor->m_cursorHandle
                                                                          : qf::GetSystemArrowCursor());
            break;
        case CURSOR_DISPLAY_SYSTEM:
        case CURSOR_DISPLAY_BESIDE_ARROW:
            m_pHGE->System_SetState(HGE_HIDEMOUSE, false);
            m_pHGE->System_SetCursor(qf::GetSystemArrowCursor());
            break;
        default: break;  // other numbers are only stored
    }
}

void CApplication::TrackMouseOutsideWindow() {
    if (!m_pHGE) return;
    if (m_pHGE->Input_IsMouseOver()) {
        if (m_mouseOutside) {
            m_mouseOutside = false;
            // Applied even when the stored mode equals the saved one: outside, the arrow
            // was shown behind the stored mode's back (mode 0 would keep it otherwise).
            m_cursorMode = m_savedCursorMode;
            ApplyCursorMode(m_savedCursorMode);
        }
        return;
    }
    if (!m_mouseOutside) {
        m_mouseOutside = true;
        m_savedCursorMode = m_cursorMode;
        if (m_cursorMode != CURSOR_DISPLAY_NONE) {
            m_cursorMode = CURSOR_DISPLAY_NONE;
            m_pHGE->System_SetState(HGE_HIDEMOUSE, true);
            m_pHGE->System_SetCursor(nullptr);
        }
    }
    // Outside the picture the pointer is the system arrow. (There is no window frame of
    // our own to test against: outside the window is never the picture.)
    if (m_cursorMode != CURSOR_DISPLAY_SYSTEM) {
        m_pHGE->System_SetState(HGE_HIDEMOUSE, false);
        m_pHGE->System_SetCursor(qf::GetSystemArrowCursor());
    }
}

// ---------------------------------------------------------------- focus

bool CApplication::FocusLost() {
    m_hasFocus = false;
    if (m_pEntityManager) {
        for (QuorFramework::CEntity* entity : m_pEntityManager->GetEntities()) {
            auto* pausable = dynamic_cast<QuorFramework::CFocusPausable*>(entity);
            if (!pausable || pausable->m_stoppedForFocus) continue;
            QuorFramework::CEntity* parent = entity->GetParent();
            // A movie without a parent plays on; one a script stopped stays stopped.
            if (!parent || parent->IsPaused() || entity->IsPaused() || !pausable->IsRunningForFocus()) continue;
            entity->Stop();
            pausable->m_stoppedForFocus = true;
        }
    }
    m_musicPausedForFocus = nullptr;
    if (m_pAudioManager) {
        QuorFramework::CMusicTrack* music = m_pAudioManager->GetCurrentMusic();
        if (music && !music->IsPaused()) {
            m_pAudioManager->PauseMusic();
            if (music->IsPaused()) m_musicPausedForFocus = music;
        }
    }
    return false;
}

bool CApplication::FocusGain() {
    m_hasFocus = true;
    ReadDesktopSize();
    CheckWindowedMode();
    // Only the music the focus loss halted, and only while it is still the current one.
    if (m_pAudioManager && m_musicPausedForFocus && m_pAudioManager->GetCurrentMusic() == m_musicPausedForFocus &&
        m_musicPausedForFocus->IsPaused())
        m_pAudioManager->ResumeMusic();
    m_musicPausedForFocus = nullptr;
    if (m_pEntityManager) {
        for (QuorFramework::CEntity* entity : m_pEntityManager->GetEntities()) {
            auto* pausable = dynamic_cast<QuorFramework::CFocusPausable*>(entity);
            if (!pausable || !pausable->m_stoppedForFocus) continue;
            pausable->m_stoppedForFocus = false;
            entity->Go();
        }
    }
    return false;
}

// ---------------------------------------------------------------- links

std::string CApplication::FirstWord(const std::string& text) {
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // a byte-order mark is no part of the word
    while (start < text.size() && std::isspace((unsigned char)text[start])) ++start;
    size_t end = start;
    while (end < text.size() && !std::isspace((unsigned char)text[end])) ++end;
    return text.substr(start, end - start);
}

bool CApplication::IsOpenableAddress(const std::string& address) {
    static const char* const kSchemes[] = {"http://", "https://", "mailto:"};
    bool known = false;
    for (const char* scheme : kSchemes)
        if (qf::StartsWithCaseBlind(address, scheme) && address.size() > std::strlen(scheme)) known = true;
    if (!known) return false;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

void CApplication::OpenUrlFromFile(const std::string& path) {
    // Only the first word matters: the head of the file is enough. A word that runs to
    // the end of the head of a longer file goes on beyond it, and is not opened cut short.
    const size_t kHead = 65536;
    std::string text;
    bool whole = false;
    if (!ReadFileHead(path, kHead, text, whole)) return;
    const std::string word = FirstWord(text);
    if (!whole && !word.empty() && text.find(word) + word.size() == text.size()) {
        CHtmlLog::Instance().Warning("OpenUrlFromFile: the first word of " + path + " does not end within its first " +
                                     std::to_string(kHead) + " bytes; it was not opened.");
        return;
    }
    if (!IsOpenableAddress(word)) {
        CHtmlLog::Instance().Warning("OpenUrlFromFile: \"" + word + "\" from " + path +
                                     " is not an http, https or mailto address; it was not opened.");
        return;
    }
    // The opener runs on its own; the game does not wait for the browser.
    const std::string opener = FindProgramOnPath("xdg-open");
    if (opener.empty() || !StartProgramDetached({opener, word}))
        CHtmlLog::Instance().Warning("OpenUrlFromFile: xdg-open could not be started for " + word);
}

}  // namespace Tessel
