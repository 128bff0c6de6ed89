// The Lua registration queue.
//
// Every scriptable class (or module of global functions) has one registration
// function that binds its Lua names. Registrations do not run at a fixed place in
// the start-up code: they are queued before main() and the script host drains the
// queue at every entry into Lua, so every class is known before the first script
// line runs.
//
// The order in which they run is fixed by one table, QF_LUA_REGISTRATION_ROWS
// below, and is the same in every build, whatever the link order or the order of
// static initialisers. Each queued registration carries its row's rank and the
// queue runs them by rank.
//
// How a class file queues its registration
// -----------------------------------------
//   1. Find the class's row in QF_LUA_REGISTRATION_ROWS (the middle column is its
//      id). A registration that has no row yet gets one there, at its place in
//      the order, in the same change that adds the registration.
//   2. In the class's .cpp, write the registration function. It fetches the state
//      through CScriptManager::GetLuaState(), binds with luabind and returns true:
//
//        #include "Tessel/Core/ScriptManager.h"
//
//        bool CGameState::RegisterLuaClass()
//        {
//            lua_State* L = Tessel::CScriptManager::GetLuaState();
//            luabind::module(L)
//            [
//                luabind::class_<CGameState>("CGameState")
//                    .def("GetValue", &CGameState::GetValue)
//            ];
//            return true;
//        }
//
//   3. At global scope (outside every namespace) in the same .cpp:
//
//        QF_LUA_REGISTRATION(GameState, &Tessel::CGameState::RegisterLuaClass);
//
//      This queues the function with its row's rank from a static initialiser and
//      defines the row's anchor symbol qf_lua_registration_<id>. Every program
//      that links qf_kit asks the linker for all anchors (Tessel/CMakeLists.txt
//      reads the ids from this file), so the object file is never dropped from a
//      static library, in whatever library it lives. A row may be defined once
//      only: a second definition is a duplicate-symbol link error.
//
//   A registration that belongs to no row (none is planned) can still be queued
//   with QueueLuaRegistration(callback): it runs after all rows, in queue order,
//   and nothing keeps its object file in the link.
//
// A registration queued after the first drain (a late initialiser, or one queued
// from inside a registration function) runs once, at the next entry into Lua.
#pragma once

#include <functional>
#include <string>
#include <vector>

// rank, id, the Lua names the registration adds (first one is a global).
#define QF_LUA_REGISTRATION_ROWS(ROW)                                                                            \
    ROW(1, Timer, "Timer")                                                                                       \
    ROW(2, Animation,                                                                                            \
        "spr Animation CAnimation CreateAnimationByTextureName SetSpriteColor GetSpriteColorStr CloneAnimation") \
    ROW(3, RenderClipper, "CRenderClipper")                                                                      \
    ROW(4, Entity, "CEntity CAutoRegisterEntity CreateAutoRegisterEntity")                                       \
    ROW(5, SpriteEntity, "Sprite CreateSpriteEntity")                                                            \
    ROW(6, CompositionElement, "CompositionElement CreateCompositionElement")                                    \
    ROW(7, CompositionSequence, "CompositionSequence CreateCompositionSequence")                                 \
    ROW(8, MouseHolder, "CMouseHolder")                                                                          \
    ROW(9, AnimationEffector, "AnimationEffector QuorAnimationEffector")                                         \
    ROW(10, AutoRegAnimationEffector, "AutoRegAnimationEffector CreateAnimationEffector")                        \
    ROW(11, FramesEffector, "FramesEffector CreateFramesEffector")                                               \
    ROW(12, AnimEntity, "AnimEntity CreateAnimationEntity")                                                      \
    ROW(13, GUIControl, "GUIControl RefCounter")                                                                 \
    ROW(14, Slider, "Slider CreateSlider")                                                                       \
    ROW(15, CheckBox, "CheckBox CreateCheckBox")                                                                 \
    ROW(16, ProgressBar, "ProgressBar CreateProgressBar")                                                        \
    ROW(17, TextField, "Text CreateTextField")                                                                   \
    ROW(18, TextEntity, "CTextEntity CreateTextEntity CreateTextEntityWOLocalization")                           \
    ROW(19, ButtonEntity, "CButtonEntity CreateButton")                                                          \
    ROW(20, ScreenEntity, "ScreenEntity")                                                                        \
    ROW(21, ScreenEx, "CScreenEx ListboxListener ButtonListener CreateScreen")                                   \
    ROW(22, Console, "Console")                                                                                  \
    ROW(23, MovieScreen, "MovieScreen CreateMovieScreen")                                                        \
    ROW(24, LogoScreen, "LogoScreen CreateLogoScreen")                                                           \
    ROW(25, ScreenController, "ScreentController")                                                               \
    ROW(26, MenuScreen, "CMenuScreen CreateMenuScreen")                                                          \
    ROW(27, CreditsScreen, "CreditsScreen CreateCreditsScreen")                                                  \
    ROW(28, LoadScreen, "LoadScreen CreateLoadScreen")                                                           \
    ROW(29, PlayersScreen, "PlayersScreen CreatePlayersScreen")                                                  \
    ROW(30, XMLDocument, "XMLDocument XMLElement XMLAttribute vector_XMLElement vector_XMLAttribute")            \
    ROW(31, Player, "SPlayer")                                                                                   \
    ROW(32, GameScreen, "CGameScreen")                                                                           \
    ROW(33, ScriptedGameScreen, "CScriptedGameScreen CreateScriptedScreen")                                      \
    ROW(34, LevelScreen, "CLevelScreen QuestionListener")                                                        \
    ROW(35, LevelLoading, "StartLevelLoading CLevelLoader")                                                      \
    ROW(36, Panel, "CPanel GetStartHintTimer GetStartMiniGameTimer PANEL_BACK_HIDDEN_Y")                         \
    ROW(37, Task, "CTask")                                                                                       \
    ROW(38, Inventory, "ToolInfo CInventory")                                                                    \
    ROW(39, GameState, "CGameStateRecord CGameState")                                                            \
    ROW(40, PlayField, "CPlayField")                                                                             \
    ROW(41, GameObjectBase, "CGameObjectBase IsIntersect")                                                       \
    ROW(42, GameObject, "CGameObject")                                                                           \
    ROW(43, SoundEntity, "SoundEntity CreateSoundEntity")                                                        \
    ROW(44, MusicEntity, "MusicEntity CreateMusicEntity")                                                        \
    ROW(45, ParticleSystemEntity, "CParticleSystemEntity CreateParticleSystemEntity")                            \
    ROW(46, GameManager,                                                                                         \
        "CGameManager Vector Rect Engine SpriteEntity hgeParticleSystem hgeParticleSystemInfo ToolInfo "         \
        "vector_tool_info vector_string")                                                                        \
    ROW(47, ResourcePreloadManager, "CResourcePreloadManager IsPreloadManagerEnabled")                           \
    ROW(48, MovieEntity, "MovieEntity CreateMovieEntity")                                                        \
    ROW(49, FlashEntity, "CFlashEntity CreateFlashEntity")                                                       \
    ROW(50, DesktopExtras, "SetSystemWallpaper SetSystemScreenSaver SaveResourceIntoMyDocumetsFolder")

namespace Tessel {
// Takes nothing, returns true (nobody reads the result).
typedef std::function<bool()> LuaRegistrationCallback;

enum class LuaRegistrationRank : int {
#define QF_LUA_REGISTRATION_RANK_(rank, id, names) id = rank,
    QF_LUA_REGISTRATION_ROWS(QF_LUA_REGISTRATION_RANK_)
#undef QF_LUA_REGISTRATION_RANK_
    // Registrations without a row run after every row.
    Unranked = 1000
};

struct LuaRegistrationRow {
    int rank;
    const char* id;
    const char* luaNames;  // blank-separated
};

// The rows in order.
const std::vector<LuaRegistrationRow>& LuaRegistrationRows();

class LuaRegistrationRegistry {
public:
    static LuaRegistrationRegistry& Instance();

    // Appends an unranked callback (after every row).
    void Add(const LuaRegistrationCallback& callback);
    // Queues a callback at its row's place.
    void Add(LuaRegistrationRank rank, const LuaRegistrationCallback& callback);
    // Runs once, at the next entry into Lua, and is not repeated for a later Lua
    // state (for callbacks that live shorter than the program, as in tests).
    void AddTransient(LuaRegistrationRank rank, const LuaRegistrationCallback& callback);

    bool IsEmpty() const { return m_pending.empty(); }
    // Runs and removes every queued callback, by rank; callbacks queued meanwhile
    // stay for the next call.
    void RunPending();

    // A new Lua state needs every class again: queues every callback ever added
    // (the pending ones are not doubled) and starts a new run order.
    void RequeueAll();

    // For diagnostics and the order check: whether the row was ever queued, and
    // the ranks in the order their callbacks ran for the current state (Unranked
    // for the others).
    bool WasQueued(LuaRegistrationRank rank) const;
    const std::vector<int>& RunOrder() const { return m_ran; }

private:
    LuaRegistrationRegistry() = default;
    LuaRegistrationRegistry(const LuaRegistrationRegistry&) = delete;
    LuaRegistrationRegistry& operator=(const LuaRegistrationRegistry&) = delete;

    struct Entry {
        int rank;
        LuaRegistrationCallback callback;
    };
    void Insert(const Entry& e);

    std::vector<Entry> m_pending;  // kept sorted by rank, stable
    std::vector<Entry> m_all;      // every callback ever added, in queue order
    std::vector<int> m_ran;
};

// Both return true, for the static flag of the initialiser.
bool QueueLuaRegistration(const LuaRegistrationCallback& callback);
bool QueueLuaRegistration(LuaRegistrationRank rank, const LuaRegistrationCallback& callback);

void RunPendingRegistrations();
}  // namespace Tessel

// Use at global scope in the .cpp that defines the registration function.
#define QF_LUA_REGISTRATION(id, function)     \
    extern "C" bool qf_lua_registration_##id; \
    bool qf_lua_registration_##id =           \
        ::Tessel::QueueLuaRegistration(::Tessel::LuaRegistrationRank::id, ::Tessel::LuaRegistrationCallback(function))
