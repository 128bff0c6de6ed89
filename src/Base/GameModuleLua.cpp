// The game's global module as scripts see it: every global function of the module and
// its small classes, registered on the game manager's row. The global "Timer" ends up
// naming the delayed call here: the kit's timer class registered earlier under that
// name, and timer objects handed out by screens keep their class.
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
#include <luabind/return_reference_to_policy.hpp>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/FileUtils.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Core/Timer/Timer.h"
#include "Tessel/Saving/Player.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Effectors/AnimationEffector.h"
#include "engine/Entities/SpriteEntity.h"
#include "hgeparticle.h"
#include "hgerect.h"
#include "hgeresource.h"
#include "hgevector.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Base/GameModule.h"

namespace {

using QuorFramework::AudioManager;
using QuorFramework::CEngine;
using QuorFramework::CEntity;
using StringList = std::vector<std::string>;
using ToolList = std::vector<Tessel::SToolInfo>;

// Bound functions reach the game manager through this one accessor, so they work on the same
// instance, and GetGameManager hands that very object to scripts.
CGameManager& Manager() { return Tessel::CSingleton<CGameManager>::Instance(); }

// Can be null, so the helpers that go through it test the result first and fall back to doing
// nothing or returning an empty value instead of raising a script error.
CEngine* Engine() { return CEngine::Instance(); }

// Null only stands for a missing engine here. With an engine, whatever GetHGE returns is passed
// on, and the input functions below test that as well.
HGE* Platform() { return Engine() ? Engine()->GetHGE() : nullptr; }

// Folds the test for the engine and the fetch of its audio manager into one pointer, so an audio
// function needs a single null check before its call.
AudioManager* Audio() { return Engine() ? Engine()->GetAudioManager() : nullptr; }

// Build flags: the shipped game's.
bool IsDebugMode() { return false; }
// The flags are functions with fixed answers, so a script that branches on one takes the same
// branch on every run. Changing a value here switches all scripts that ask, without touching them.
bool IsSurveyBuild() { return false; }
bool IsBuildForCustomerMode() { return true; }
bool IsReleaseCandidate() { return true; }
bool UnicodeFontsUsed() { return true; }

// Delayed calls and the global timer.
void DelayCall(const std::string& function, float delay, Tessel::Timer* timer) {
    // Scripts reach this as the global "Timer" and pass the name of a function as text, not the
    // function itself.
    Manager().DelayScriptFunctionCall(function, delay, timer);
}
// Differs from DelayCall in what is kept for later: here the text is a piece of script to run,
// there the name of a function to call.
void DelayDoString(const std::string& script, float delay, Tessel::Timer* timer) {
    Manager().DelayScriptDoString(script, delay, timer);
}
void GlobalDelayDoString(const std::string& script, float delay) { Manager().DelayGlobalScriptDoString(script, delay); }
// Pausing and continuing go through the same SetPaused switch. It is a plain flag and not a
// counter at this level: the two functions pass true or false and keep no tally of how often they
// were called.
void GlobalTimerPause() { Manager().GetGlobalTimer().SetPaused(true); }
void GlobalTimerContinue() { Manager().GetGlobalTimer().SetPaused(false); }
bool GlobalTimerPaused() { return Manager().GetGlobalTimer().IsPaused(); }
void GlobalTimerClear() { Manager().GetGlobalTimer().Clear(); }

// A plain pointer, which luabind pushes without taking ownership, so Lua's garbage collector never
// deletes the singleton.
CGameManager* GetGameManager() { return &Manager(); }

// The engine as "Engine". luabind would push it by its dynamic type, and the game
// application's own script class ("GameApp") has none of the engine's methods.
luabind::object GetEngine(lua_State* L) {
    using namespace luabind::detail;
    CEngine* engine = Engine();
    if (!engine) return luabind::object();
    // luabind keeps its table of registered classes in the Lua registry under the address of
    // class_map_tag. The registry still holds the table after the pop, so the reference stays good
    // while the stack returns to its earlier height.
    lua_rawgetp(L, LUA_REGISTRYINDEX, &class_map_tag);
    const class_map& classes = *static_cast<class_map*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // The lookup uses the static type CEngine, which is what gives the script the "Engine"
    // methods. It finds nothing until that class is registered, and the script then gets an empty
    // object.
    class_rep* engineClass = classes.get(registered_class<CEngine>::id);
    if (!engineClass) return luabind::object();
    object_rep* instance = push_new_instance(L, engineClass);
    typedef pointer_holder<CEngine*> Holder;
    // The holder is built inside storage that the new instance provides, so it lives and dies with
    // the Lua object. It wraps a raw pointer: collecting the Lua object destroys the holder but
    // leaves the engine alone.
    void* storage = instance->allocate(sizeof(Holder));
    // The id and the pointer are both given as CEngine, so luabind starts its casts from that
    // class and does not ask for the dynamic type.
    instance->set_instance(new (storage) Holder(engine, registered_class<CEngine>::id, engine));
    // The result takes its own registry reference to the instance before the stack slot is popped.
    // In the other order the new instance could be collected before anything held it.
    luabind::object result(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return result;
}

// Objects and resources.
hgeSprite* GetSprite(const std::string& name) {
    // Either missing piece, the engine or its resource manager, ends in a null pointer, which
    // luabind hands to the script as nil. A script can therefore test the result before using it.
    hgeResourceManager* resources = Engine() ? Engine()->GetResourceManager() : nullptr;
    return resources ? resources->GetSprite(name.c_str()) : nullptr;
}
hgeAnimation* GetAnimation(const std::string& name) {
    hgeResourceManager* resources = Engine() ? Engine()->GetResourceManager() : nullptr;
    return resources ? resources->GetAnimation(name.c_str()) : nullptr;
}

// Input and focus.
hgeVector GetMousePos() {
    // The vector starts at (0, 0) and keeps that value when there is no platform to ask. It is
    // returned by value, so a script may change its copy without moving anything.
    hgeVector pos;
    if (HGE* hge = Platform()) hge->Input_GetMousePos(&pos.x, &pos.y);
    return pos;
}
bool GetKeyState(int key) { return Platform() ? Platform()->Input_GetKeyState(key) : false; }
// Without a platform the answer is 0, just as GetKeyState answers false, so key handling in
// scripts falls through quietly.
int GetKey() { return Platform() ? Platform()->Input_GetKey() : 0; }
void SetFocusTo(CEntity* entity) {
    // The engine can exist without an entity manager, hence the second test. The entity is passed
    // on as the script gave it.
    if (Engine() && Engine()->GetEntityManager()) Engine()->GetEntityManager()->SetFocusTo(entity);
}
void ReleaseFocus(CEntity* entity) {
    if (Engine() && Engine()->GetEntityManager()) Engine()->GetEntityManager()->ReleaseFocus(entity);
}

// Logging and text.
void Log(const std::string& text) { CHtmlLog::Instance().Info("Lua: " + text); }
void LogInt(int value) { CHtmlLog::Instance().Info("Lua: " + std::to_string(value)); }
void LogFloat(float value) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the program's global locale is.
    // The stream's default precision gives six significant digits, so 1234.5678 is logged as
    // 1234.57.
    text.imbue(std::locale::classic());
    text << value;
    CHtmlLog::Instance().Info("Lua: " + text.str());
}
std::string GetString(const std::string& key) { return CLocalization::Instance().GetString(key); }

// Audio. Every call does nothing for a name that is not loaded.
void PlaySound(const std::string& name) {
    if (AudioManager* a = Audio()) a->PlaySound(name, false);
}
void PlaySoundCyclic(const std::string& name) {
    // Shares its path with PlaySound; only the last argument differs, true for cyclic playing and
    // false for a single run.
    if (AudioManager* a = Audio()) a->PlaySound(name, true);
}
void StopSound(const std::string& name) {
    if (AudioManager* a = Audio()) a->StopSound(name);
}
void PlayMusic(const std::string& name, bool fade) {
    if (AudioManager* a = Audio()) a->PlayMusic(name, fade);
}
void StopMusic(const std::string& name, bool fade) {
    AudioManager* a = Audio();
    if (!a) return;
    // The flag picks between two different calls: with a fade the track is asked to stop
    // gradually, without one it is terminated, exactly as TerminateMusic below does.
    if (fade) a->StopMusic(name, true);
    else a->TerminateMusic(name);
}
void TerminateMusic(const std::string& name) {
    if (AudioManager* a = Audio()) a->TerminateMusic(name);
}
void LoadSound(const std::string& name, const std::string& file) {
    AudioManager* a = Audio();
    // A name that is already loaded keeps its sound, even if the script now gives another file.
    // Without an audio device nothing is loaded at all.
    if (a && a->GetDevice() && !a->IsSoundLoaded(name)) a->LoadSound(name, file, 1.0f);
}
void LoadMusic(const std::string& name, const std::string& file) {
    AudioManager* a = Audio();
    // The same rule as for sounds, checked against the music tracks: the first file loaded under a
    // name stays, and repeated calls from several scripts cost only the lookup.
    if (a && a->GetDevice() && !a->IsMusicLoaded(name)) a->LoadMusic(name, file, 1.0f);
}
void SetMusicFadeRate(const std::string& name, float rate) {
    AudioManager* a = Audio();
    // The rate goes straight to the track object and nothing is noted here for a name without one,
    // so a script has to load the music before it sets the rate.
    if (QuorFramework::CMusicTrack* track = a ? a->GetMusic(name) : nullptr) track->SetFadingRate(rate);
}
std::string GetCurrentMusicTrackName() { return Audio() ? Audio()->GetCurrentMusicTrackName() : std::string(); }

// Lists for scripts: 0-based, and an index outside the list is a script error.
size_t CheckedIndex(const char* method, int index, size_t size) {
    // The negative test comes before the cast to the unsigned type. With three entries 0 to 2
    // pass, and 3 throws "get: index 3 is outside 0..2". An empty list has its own wording because
    // size - 1 would wrap round to a huge number. luabind turns the exception into a Lua error.
    if (index < 0 || size_t(index) >= size)
        throw std::out_of_range(std::string(method) + ": index " + std::to_string(index) +
                                (size ? " is outside 0.." + std::to_string(size - 1) : " is outside the empty list"));
    return size_t(index);
}
void StringsPushBack(StringList& list, const std::string& text) { list.push_back(text); }
// Returns a copy, so the text a script holds does not change when the list is later edited.
std::string StringsGet(const StringList& list, int index) { return list[CheckedIndex("get", index, list.size())]; }
void StringsErase(StringList& list, int index) {
    // The index is checked before it is added to the iterator. Later entries move down by one:
    // erasing 1 from {a, b, c} leaves c at index 1, so a script that erases while walking forward
    // must not advance after an erase.
    list.erase(list.begin() + std::ptrdiff_t(CheckedIndex("erase", index, list.size())));
}
int StringsSize(const StringList& list) { return int(list.size()); }
// Takes the list as const because ParseToolsDirectory returns a pointer to a const list, on which
// luabind would refuse a method that needs a changeable one. The record is copied out and does not
// depend on the list afterwards.
Tessel::SToolInfo ToolsGet(const ToolList& list, int index) { return list[CheckedIndex("get", index, list.size())]; }
int ToolsSize(const ToolList& list) { return int(list.size()); }

// Vector methods beyond the platform's own.
hgeVector& RotateVector(hgeVector& v, float angle) {
    // Turns the vector in place, by radians, and returns the same vector. Together with the
    // return_reference_to policy at the registration this lets scripts chain calls without
    // creating a second vector; without the policy the result would not be that same Lua object.
    v.Rotate(angle);
    return v;
}
// The angle from the positive x axis, in radians: (0, 2) gives about 1.571, a quarter turn. A
// separate function is needed because luabind does not see C++ default arguments.
float VectorDirection(const hgeVector& v) { return v.Angle(); }
// nil gives the direction; a vector the signed angle onto it (the platform's Angle
// gives the unsigned one).
float VectorAngle(const hgeVector& v, const hgeVector* to) { return to ? SignedAngle(v, *to) : v.Angle(); }
std::string GetCursor(const CEngine& engine) { return engine.GetCursor(); }
void SetCursor(CEngine& engine, const std::string& name) { engine.SetCursor(name); }

// Both parameters are required from a script. False ends the emission and lets living particles
// run out; true removes them at once.
void StopParticles(hgeParticleSystem& system, bool kill) { system.Stop(kill); }

}  // namespace

// The class keeps its result text private; the property is bound from a member.
bool CGameManager::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // module(L) without a name puts the class into Lua's global table. Most entries bind member
    // functions directly, so changing the signature of one of them also changes what scripts must
    // pass.
    module(L)[class_<CGameManager>("CGameManager")
                  .def("GetPlayer", &CGameManager::GetPlayer)
                  .def("GetCurrPlayer", &CGameManager::GetCurrPlayer)
                  .def("SetCurrPlayer", &CGameManager::SetCurrPlayer)
                  .def("AddPlayer", &CGameManager::AddPlayer)
                  .def("DeletePlayer", &CGameManager::DeletePlayer)
                  .def("GetLastPlayer", &CGameManager::GetLastPlayer)
                  .def("GetProfilesCount", &CGameManager::GetProfilesCount)
                  .def("SavePlayers", &CGameManager::SavePlayers)
                  .def("GetMusicVolume", &CGameManager::GetMusicVolume)
                  .def("SetMusicVolume", &CGameManager::SetMusicVolume)
                  .def("GetSoundVolume", &CGameManager::GetSoundVolume)
                  .def("SetSoundVolume", &CGameManager::SetSoundVolume)
                  .def("SetFullScreen", &CGameManager::SetFullScreen)
                  .def("GetFullScreen", &CGameManager::GetFullScreen)
                  .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
                  .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor)
                  .def("IsDebugTasksMode", &CGameManager::IsDebugTasksMode)
                  .def_readwrite("last_players_load_result_", &CGameManager::m_lastPlayersLoadResult)];
    return true;
}

bool RegisterGameManagerModule() {
    using namespace luabind;
    using QuorFramework::CAnimationEffector;
    using Tessel::SToolInfo;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    // Registers the manager's class first, so it is known before GetGameManager can return a
    // pointer of that type to a script.
    CGameManager::RegisterLuaClass();
    // Definitions sharing a name within this call become overloads chosen by their arguments, as
    // with "Angle" and "ParseToolsDirectory"; the casts there select which C++ function is meant.
    // Vector scaling is registered with the vector on the left only, so v * 2 matches and 2 * v
    // does not. "info" is handed out by reference, so writing system.info.fDirection changes the
    // system itself.
    module(L)[
        // Classes.
        class_<hgeVector>("Vector")
            .def(constructor<>())
            .def(constructor<float, float>())
            .def_readwrite("x", &hgeVector::x)
            .def_readwrite("y", &hgeVector::y)
            .def("Length", &hgeVector::Length)
            .def("Rotate", &RotateVector, return_reference_to(_1))
            .def("Angle", &VectorDirection)
            .def("Angle", &VectorAngle)
            .def(-self)
            .def(self + self)
            .def(self - self)
            .def(self * float())
            .def(self / float())
            .def(self == self),
        class_<hgeRect>("Rect")
            .def(constructor<>())
            .def(constructor<float, float, float, float>())
            .def_readwrite("x1", &hgeRect::x1)
            .def_readwrite("y1", &hgeRect::y1)
            .def_readwrite("x2", &hgeRect::x2)
            .def_readwrite("y2", &hgeRect::y2),
        class_<CEngine>("Engine").def("GetCursor", &GetCursor).def("SetCursor", &SetCursor),
        class_<QuorFramework::CSpriteEntity>("SpriteEntity"),
        class_<hgeParticleSystemInfo>("hgeParticleSystemInfo")
            .def_readwrite("fDirection", &hgeParticleSystemInfo::fDirection),
        class_<hgeParticleSystem>("hgeParticleSystem")
            .def("Fire", &hgeParticleSystem::Fire)
            .def("Stop", &StopParticles)
            .def_readwrite("info", &hgeParticleSystem::info),
        class_<SToolInfo>("ToolInfo")
            .def_readonly("toolName", &SToolInfo::toolName)
            .def_readonly("toolInvPath", &SToolInfo::toolInvPath)
            .def_readonly("toolWindowPath", &SToolInfo::toolWindowPath),
        class_<ToolList>("vector_tool_info").def("get", &ToolsGet).def("size", &ToolsSize),
        class_<StringList>("vector_string")
            .def("push_back", &StringsPushBack)
            .def("get", &StringsGet)
            .def("erase", &StringsErase)
            .def("size", &StringsSize),

        // Build flags.
        def("IsDebugMode", &IsDebugMode), def("IsSurveyBuild", &IsSurveyBuild),
        def("IsBuildForCustomerMode", &IsBuildForCustomerMode), def("IsReleaseCandidate", &IsReleaseCandidate),
        def("UnicodeFontsUsed", &UnicodeFontsUsed),

        // Delayed calls and the global timer.
        def("Timer", &DelayCall), def("TimerDoString", &DelayDoString), def("GTimerDoString", &GlobalDelayDoString),
        def("GTimerPause", &GlobalTimerPause), def("GTimerContinue", &GlobalTimerContinue),
        def("GTimerPaused", &GlobalTimerPaused), def("GTimerClear", &GlobalTimerClear),

        // Objects and resources. The game manager and the engine are the program's.
        def("GetGameManager", &GetGameManager), def("GetEngine", &GetEngine), def("GetSprite", &GetSprite),
        def("GetAnimation", &GetAnimation),
        // A plain pointer: the object the script hands it to takes it over.
        def("CreateAnimation", &CreateAnimation),

        // Input and focus.
        def("GetMousePos", &GetMousePos), def("Input_GetKeyState", &GetKeyState), def("Input_GetKey", &GetKey),
        def("SetFocusTo", &SetFocusTo), def("ReleaseFocus", &ReleaseFocus),

        // Logging and text.
        def("Log", &Log), def("LogInt", &LogInt), def("LogFloat", &LogFloat), def("GetString", &GetString),

        // Audio.
        def("PlaySound", &PlaySound), def("PlaySoundCyclic", &PlaySoundCyclic), def("StopSound", &StopSound),
        def("PlayMusic", &PlayMusic), def("StopMusic", &StopMusic), def("RestartMusic", &RestartMusic),
        def("TerminateMusic", &TerminateMusic), def("LoadSound", &LoadSound), def("LoadMusic", &LoadMusic),
        def("SetMusicFadeRate", &SetMusicFadeRate), def("GetCurrentMusicTrackName", &GetCurrentMusicTrackName),
        def("GetCurrentMusicTrackDuration", &GetCurrentMusicTrackDuration),

        // Maths.
        def("MakePositionKeysBySpline", &MakePositionKeysBySplineChecked), def("fix_angle", &fix_angle),

        // Files and strings.
        def("ExplodeString", &ExplodeString), def("IsFileExists", &IsFileExists),
        def("ExtractFileExtention", &ExtractFileExtention), def("ExtractFileName", &ExtractFileName),
        def("ExtractFilePath", &ExtractFilePath), def("ParseDirectory", &ParseDirectory),
        def("ParseToolsDirectory", static_cast<const ToolList* (*)(const std::string&)>(&ParseToolsDirectory)),
        def("ParseToolsDirectory", static_cast<const ToolList* (*)(const std::string&, const std::string&,
                                                                   const std::string&)>(&ParseToolsDirectory))];
    return true;
}

// One row covers the manager's class too, because the function calls
// CGameManager::RegisterLuaClass itself. A row of its own for that class would register it twice.
QF_LUA_REGISTRATION(GameManager, &RegisterGameManagerModule);
