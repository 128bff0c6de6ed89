/*
 * Runs the game's application object: start-up, the work of each frame, reactions to focus, window
 * and exit events, and cursors. The constructor runs the constants script, which decides the
 * edition, and Init then brings up profiles, script globals and fonts before it hands over to the
 * script's StartApplication. Update advances the delayed cursor, the suspend countdown and the
 * timers before the base class takes its turn. Event handlers call script functions only while
 * ScriptsListen allows it. Cursors are built once per name and stay cached until the destructor,
 * which frees the handles made for them.
 */
#include "src/Base/GameApp.h"

#include "Tessel/Core/Console.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/MouseHolder.h"
#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/ScriptGlobals.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Saving/Player.h"
#include "engine/Core/Helpers.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Font/hgefont.h"
#include "hgeanim.h"
#include "hgeresource.h"
#include "qf_os.h"
#include "src/Base/CursorImages.h"
#include "src/Base/Factory.h"
#include "src/Base/GameManager/GameManager.h"

using Tessel::CScriptManager;
typedef Tessel::CSingleton<CGameManager> GameManagerSingleton;

namespace {

const int kGameWidth = 1024;
const int kGameHeight = 768;
const int kVkAlt = 18;
const int kVkF4 = 115;
// Frames keep running this long after a focus loss, so the scripts can react (open a
// pause menu) before the platform suspends the game.
const float kSuspendDelay = 1.0f;
const char* const kTitle = "Velmora - Duskfen";
const char* const kEditionName = "Collector's Edition";

// Runs inside lua_pcall with the name at stack index 1 and the value at 2, so an error raised
// while the global is set comes back as a status. lua_setglobal pops the copy pushed here.
int SetNumberGlobalNamed(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_setglobal(L, lua_tostring(L, 1));
    return 0;
}

void SetNumberGlobal(const char* name, double value) {
    lua_State* L = CScriptManager::GetLuaState();
    lua_pushcfunction(L, &SetNumberGlobalNamed);
    lua_pushstring(L, name);
    lua_pushnumber(L, value);
    if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
        CScriptManager::Instance().ReportLuaError();
        // The error message stays on the stack during the report. Popping it leaves the stack as
        // it was on entry.
        lua_pop(L, 1);
    }
}

// A script object's method "Update"(dt), when the global holds one.
void UpdateScriptTimer(const char* global, float dt) {
    if (!Tessel::IsScriptGlobalSet(global)) return;
    CScriptManager::Instance().CallMethod(Tessel::GetScriptGlobal(global), "Update", dt);
}

// One font's settings, applied by LoadFonts. Scale and spacing use 0 for "leave alone", but 0 is a
// real tracking value and so needs its own flag: options.fnt sets it to 0, main.fnt keeps what the
// font has.
struct SFontSetting {
    const char* file;
    bool colour;  // opaque white
    float scale;  // 0: the font's own
    float tracking;
    bool setTracking;
    float spacing;  // 0: the font's own
};

const SFontSetting kFonts[] = {
    {"data/FontUnicode/default.fnt", true, 0.0f, 2.0f, true, 0.0f},
    {"data/FontUnicode/options.fnt", true, 0.0f, 0.0f, true, 0.0f},
    {"data/FontUnicode/items.fnt", true, 0.85f, 0.0f, true, 0.0f},
    {"data/FontUnicode/items_active.fnt", true, 0.85f, 0.0f, true, 0.0f},
    {"data/FontUnicode/comics.fnt", true, 0.0f, 2.0f, true, 0.9f},
    {"data/FontUnicode/player_name.fnt", false, 0.9f, 3.0f, true, 0.0f},
    {"data/FontUnicode/main.fnt", false, 0.0f, 0.0f, false, 0.0f},
    {"data/FontUnicode/comics_big.fnt", false, 0.9f, 4.0f, true, 1.15f},
};

struct SNamedCursor {
    const char* name;
    int resource;
};

// The program's own cursor pictures by cursor name.
const SNamedCursor kCursorResources[] = {
    {"CursorGlass", 107},     {"CursorLeft", 104},   {"CursorRight", 108},
    {"CursorUp", 111},        {"CursorDown", 102},   {"CursorRightUp", 110},
    {"CursorRightDown", 109}, {"CursorLeftUp", 106}, {"CursorLeftDown", 105},
};

}  // namespace

// ---------------------------------------------------------------- life

GameApp::GameApp() {
    m_screenWidth = float(kGameWidth);
    m_screenHeight = float(kGameHeight);
    // The first use of the script host: the Lua state and every queued class.
    CScriptManager::Instance().DoFile("data/Scripts/Constants.lua");
    // Needs the constants script to have run. The edition picks the save folder, so the two
    // editions do not share saves, and also the title.
    m_collectorsEdition = Tessel::IsScriptGlobalSet("IS_COLLECTORS_EDITION");
    m_saveFolder =
        FindSaveFolder(m_collectorsEdition ? "Korvane\\Velmora Duskfen\\CE\\" : "Korvane\\Velmora Duskfen\\SE\\", "./");
    SetNumberGlobal("SCR_W", kGameWidth);
    SetNumberGlobal("SCR_H", kGameHeight);
    m_iconId = 101;
    m_title = kTitle;
    if (m_collectorsEdition) m_title += std::string(" ") + kEditionName;
    m_version = "build " + BuildDate();
    m_resourceScript = "data\\Resource\\main.res";
    SetFactory(new Tessel::CFactory());
}

GameApp::~GameApp() {
    // From here on nothing reaches the scripts: the screens the entity manager deletes
    // no longer report to the game manager.
    m_shuttingDown = true;
    // HasInstance keeps the shutdown from creating a game manager just to release its screens.
    if (GameManagerSingleton::HasInstance()) GameManagerSingleton::Instance().ReleaseScreens();
    // The order matters: the cached cursors hold handles from m_cursorImages, so the current
    // cursor and the cache are let go before those handles are freed. System cursors are not in
    // that map and are not freed here.
    SetCursor(nullptr);
    m_cursorCache.clear();
    for (auto& image : m_cursorImages) qf::FreeCursor(image.second);
    m_cursorImages.clear();
}

// Null when there is no engine or when it is of another class.
GameApp* GameApp::Get() { return dynamic_cast<GameApp*>(QuorFramework::CEngine::Instance()); }

std::string GameApp::BuildDate() {
    // __DATE__ is "Mmm dd yyyy", the day padded with a blank.
    const char* date = __DATE__;
    std::string day(date + 4, 2);
    // A day of " 7" becomes "07", so the result always has nine characters: day, month name, year.
    if (day[0] == ' ') day[0] = '0';
    return day + std::string(date, 3) + std::string(date + 7, 4);
}

bool GameApp::Init() {
    CLocalization::Instance().Load("data\\text\\EnglishUnicode.txt");
    if (!CApplication::Init()) return false;
    SetCursorMode(Tessel::CURSOR_DISPLAY_CUSTOM);

    CGameManager& manager = GameManagerSingleton::Instance();
    manager.SetProfilesFile("data\\users.xml");
    manager.LoadProfiles();
    m_initialised = true;

    // The class has to be known to Lua before its object is stored in the global "APP" below.
    RegisterLuaClass();
    CScriptManager::Instance().SetGlobal("APP", this);
    // Hidden and paused, also when an earlier script error showed it; hidden the way
    // the toggle key hides it, so the key can still bring it back.
    if (Tessel::CConsole* console = Tessel::CConsole::Instance()) {
        console->Stop();
        console->SetVisible(false);
    }
    CScriptManager::Instance().SetGlobal("MouseHolder", Tessel::CMouseHolder::Instance());
    LoadFonts();

    CScriptManager::Instance().CallFunction("PreloadSounds");
    // In force from the start. The countdown in Update lifts it after a focus loss, and the next
    // FocusLost sets it again.
    SetDontSuspend(true);
    m_pHGE->System_SetState(HGE_TEXTURECLAMP, false);
    // The application's cursor modes draw the cursor; the engine's sprite never does.
    m_drawCursorSprite = false;
    SetCustomCursor("CursorDefault");
    // Called last, so the script finds "APP", "MouseHolder", the fonts and the cursor ready.
    CScriptManager::Instance().CallFunction("StartApplication");
    return true;
}

void GameApp::LoadFonts() {
    Tessel::CResourceManager& cache = Tessel::CResourceManager::GetInstance();
    // A font that fails to load costs a Warning row and the loop goes on with the next.
    for (const SFontSetting& f : kFonts) {
        Tessel::CResourceManager::FontPtr handle = cache.GetFont(f.file, true, false);
        hgeFont* font = handle.Get();
        if (!font) {
            CHtmlLog::Instance().Warning(std::string("Font ") + f.file +
                                         " cannot be loaded; its settings are not used.");
            continue;
        }
        // On the cached font itself, so every later user sees them.
        if (f.colour) font->SetColor(0xFFFFFFFF);
        // Zero in the table means that the font keeps its own scale; the spacing below works the
        // same way.
        if (f.scale > 0.0f) font->SetScale(f.scale);
        if (f.setTracking) font->SetTracking(f.tracking);
        if (f.spacing > 0.0f) font->SetSpacing(f.spacing);
    }
}

// ---------------------------------------------------------------- frame

bool GameApp::Update(float dt) {
    if (m_pHGE && m_pHGE->Input_KeyDown(Tessel::CConsole::kToggleKey)) {
        if (Tessel::CConsole* console = Tessel::CConsole::Instance()) {
            // Stop goes with hiding and Go with showing, the same pairing Init uses, so a hidden
            // console is always left stopped here.
            if (console->IsVisible()) {
                console->Stop();
                console->SetVisible(false);
            } else {
                console->Go();
                console->SetVisible(true);
            }
        }
    }

    // An empty name means that no change is waiting. With a delay of 0.5 and frames of 0.2 the
    // rest goes 0.3, 0.1, -0.1, and the cursor changes in the third frame.
    if (!m_pendingCursorName.empty()) {
        const float rest = m_pendingCursorDelay - dt;
        if (rest <= 0.0f) {
            m_pendingCursorDelay = 0.0f;
            // Copied because the member is cleared before the name is used.
            const std::string name = m_pendingCursorName;
            m_pendingCursorName.clear();
            SetCustomCursor(name);
        } else {
            m_pendingCursorDelay = rest;
        }
    }

    // Private to the application, so scripts that pause or clear the global timer do
    // not keep the game from ever being suspended.
    if (m_suspendCountdown >= 0.0f) {
        m_suspendCountdown -= dt;
        if (m_suspendCountdown <= 0.0f) {
            m_suspendCountdown = -1.0f;
            SetDontSuspend(false);
        }
    }

    Tessel::Timer& timer = GameManagerSingleton::Instance().GetGlobalTimer();
    // Time that passes during a pause is not handed over later.
    if (!timer.IsPaused()) timer.Update(dt);

    UpdateScriptTimer("subtitles_timer", dt);
    UpdateScriptTimer("inGameMenuTimer", dt);
    // Called in every frame while the global is set, whether or not the name has changed.
    if (Tessel::IsScriptGlobalSet("inputPlayerNameScreen")) {
        static const std::string kInputPlayerNameChanged = "InputPlayerNameChanged";
        CScriptManager::Instance().CallFunction(kInputPlayerNameChanged);
    }
    return CApplication::Update(dt);
}

bool GameApp::Render() {
    // The base class's result is dropped; the answer is false either way.
    CApplication::Render();
    return false;
}

// ---------------------------------------------------------------- focus and window

bool GameApp::FocusLost() {
    CApplication::FocusLost();
    if (ScriptsListen()) {
        CScriptManager::Instance().CallFunction("AppFocusLost");
        // Set again on each loss, because the countdown of an earlier one may have lifted it. The
        // countdown then starts over at its full length.
        SetDontSuspend(true);
        m_suspendCountdown = kSuspendDelay;
    }
    return false;
}

bool GameApp::FocusGain() {
    CApplication::FocusGain();
    // A quick return keeps the game running: the countdown of the loss is over.
    m_suspendCountdown = -1.0f;
    if (ScriptsListen()) CScriptManager::Instance().CallFunction("AppFocusGain");
    return false;
}

void GameApp::FullScreenChange() {
    if (ScriptsListen()) CScriptManager::Instance().CallFunction("FullScreenChange");
    CApplication::OnFullScreenChange();
    // A mode change must not create the game manager, and without a current player there is
    // nowhere to keep the choice. It is only stored in the preferences here; PerformExit saves the
    // players.
    if (GameManagerSingleton::HasInstance())
        if (Tessel::SPlayer* player = GameManagerSingleton::Instance().GetCurrPlayer())
            player->preferences.Fullscreen = IsFullScreen();
}

void GameApp::DisplayMessage(const std::string& caption, const std::string& text) {
    // While the scripts cannot answer, the base class shows the message itself.
    if (!ScriptsListen()) {
        CApplication::DisplayMessage(caption, text);
        return;
    }
    // The message is recognised by its localized text, so the caller must pass exactly that string
    // to get 57. Every other text gets -1.
    const int number = text == CLocalization::Instance().GetString(kLocCannotSwitchWindowedKey) ? 57 : -1;
    // A game without the function goes on without the message.
    if (Tessel::IsScriptGlobalSet("DisplayMessage"))
        CScriptManager::Instance().CallFunction("DisplayMessage", caption, text, number);
}

// ---------------------------------------------------------------- exit

bool GameApp::ExitRequest() {
    // With both keys held the game exits at once, without asking the scripts, even in the sample
    // edition.
    if (m_pHGE && m_pHGE->Input_GetKeyState(kVkAlt) && m_pHGE->Input_GetKeyState(kVkF4)) {
        PerformExit();
        return true;
    }
    // The flag is tested first, so no script is called during shutdown and the exit goes through.
    const bool sample = !m_shuttingDown && CScriptManager::Instance().CallFunction<bool>("IsSampleEdition");
    if (!sample) {
        PerformExit();
        return true;
    }
    // In the sample edition the script is told of the request and nothing is saved or closed here;
    // false turns the request down.
    CScriptManager::Instance().CallFunction("AppExitRequest");
    return false;
}

void GameApp::PerformExit() {
    m_quit = true;
    // Keeps the current window mode in the settings file, as 1 for windowed and 0 for full screen.
    if (m_pHGE) m_pHGE->Ini_SetInt("SYSTEM", "Windowed", m_pHGE->System_GetState(HGE_WINDOWED) ? 1 : 0);
    GameManagerSingleton::Instance().SavePlayers();
}

// ---------------------------------------------------------------- cursors

float GameApp::GetCurrentTime() const { return m_pHGE ? m_pHGE->Timer_GetTime() : 0.0f; }

// Only one change can wait: a later call replaces it and an empty name cancels it. A direct
// SetCustomCursor does not, so the waiting change still comes. With zero seconds it happens in the
// next Update.
void GameApp::SetCustomCursorDelayed(const std::string& name, float seconds) {
    m_pendingCursorName = name;
    m_pendingCursorDelay = seconds;
}

// Gives the system hand, the system arrow or one of the program's own pictures, and the arrow
// again for an unknown name. The flag is false for "CursorDefault" alone. The caller must not free
// the handle, since own pictures stay in m_cursorImages.
HCURSOR GameApp::CursorHandleFor(const std::string& name, bool* showBesideArrow) {
    *showBesideArrow = true;
    if (name == "CursorActive") return qf::GetSystemHandCursor();
    if (name == "CursorDefault") {
        *showBesideArrow = false;
        return qf::GetSystemArrowCursor();
    }
    for (const SNamedCursor& c : kCursorResources) {
        if (name != c.name) continue;
        auto it = m_cursorImages.find(c.resource);
        // Made on first use and kept by resource number. A null result is kept too, so a failed
        // creation is not tried again and the arrow is used instead.
        if (it == m_cursorImages.end()) it = m_cursorImages.emplace(c.resource, CreateGameCursor(c.resource)).first;
        if (it->second) return it->second;
        break;
    }
    return qf::GetSystemArrowCursor();
}

void GameApp::SetCustomCursor(const std::string& name) {
    // Asking for the current cursor again changes nothing, so scripts may call this repeatedly
    // without cost.
    if (m_cursor && m_cursor->m_name == name) return;
    // A new name gets an empty entry that is filled through this reference, so the cursor is in
    // the cache as soon as it is built.
    std::shared_ptr<Tessel::CCursor>& cached = m_cursorCache[name];
    if (!cached) {
        cached = std::make_shared<Tessel::CCursor>();
        cached->m_name = name;
        // The animation has the cursor's own name. If there is none, the cursor is cached without
        // it and not looked up again, leaving only the handle to show.
        if (m_pResourceManager) cached->m_animation = m_pResourceManager->GetAnimation(name.c_str());
        if (cached->m_animation) cached->m_animation->Play();
        cached->m_cursorHandle = CursorHandleFor(name, &cached->m_showBesideArrow);
    }
    SetCursor(cached);
}
