/*
 * Builds a level around its Lua script, passes input and progress on to the level object, and
 * carries found objects to the task list. OnObjectFound marks the task and starts a flight; when
 * it ends, OnObjectAddToPanel rewrites the task's text and starts the fade that leads to the
 * object's destruction. The sets of flying and fading objects tie these steps together: the
 * delayed timer actions look an object up there before they touch it, so an object deleted early
 * has to leave them through OnObjectGone. The destructor handles whatever is still loose, however
 * the level ended.
 */
#include "src/Screens/Level/LevelScreen.h"

#include <vector>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Core/SplineKeys.h"
#include "Tessel/Saving/Player.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Effectors/AnimationEffector.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Screens/Level/Inventory.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/MenuScreen.h"
#include "src/Screens/PauseScreen.h"

namespace {
using QuorFramework::CAnimationEffector;

// Null while there is no engine; callers then skip the keyboard or do without random values.
HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}

void SavePlayers() { Tessel::CSingleton<CGameManager>::Instance().SavePlayers(); }

// An effector attached to the object, handed to the entity manager and started.
void Start(CAnimationEffector* effector, QuorFramework::CEntity* target) {
    effector->AttachTo(target);
    if (QuorFramework::EntityManager* manager = target->GetManager()) manager->AddEntity(effector);
    effector->Play();
}

// Whether the entity is the screen or below it (and so goes with it).
bool IsWithin(const QuorFramework::CEntity* entity, const QuorFramework::CEntity* screen) {
    // The walk begins at the entity itself, so the screen counts as within itself, and a null
    // entity gives false.
    for (const QuorFramework::CEntity* e = entity; e; e = e->GetParent())
        if (e == screen) return true;
    return false;
}
}  // namespace

CLevelScreen::CLevelScreen(const std::string& name, const std::string& scriptPath) : Tessel::CGameScreen(name) {
    CHtmlLog::Instance().Info("Loading: " + name);
    // The inventory's and the panel's scripts run before the level script.
    m_inventory = new CInventory(this);
    m_inventory->AttachTo(this);
    m_panel = new CPanel(this);
    m_panel->AttachTo(this);
    m_playField = new CPlayField(this);
    m_playField->SetName(scriptPath);
    m_playField->AttachTo(this);

    // The children exist by now, so the script can reach them. The task list is filled last
    // because the tasks come from AddTask calls made while the script runs.
    Tessel::CScriptManager& scripts = Tessel::CScriptManager::Instance();
    scripts.DoFile(scriptPath);
    // The name serves twice, as the global function and as its argument: a level "Attic" is made
    // by Attic("Attic").
    m_levelObject = scripts.CallFunction<luabind::object>(name, name);
    m_panel->FillTaskList();
    SavePlayers();
}

CLevelScreen::~CLevelScreen() {
    // Sent while the level object and the tasks still exist, so the script's handler can still use
    // them.
    CallLevel("OnDestroy");
    // A pause screen still up must not tell a deleted level that it ends.
    if (QuorFramework::EntityManager* manager = GetManager())
        for (const auto* list : {&manager->GetEntities(), &manager->GetAddedThisFrame()})
            for (QuorFramework::CEntity* entity : *list)
                if (CPauseScreen* pause = dynamic_cast<CPauseScreen*>(entity))
                    if (pause->GetOwner() == this) pause->SetOwner(nullptr);
    m_levelObject = luabind::object();
    // However the level went (a fade-out ends it as any screen), what it flies and the tool
    // in hand have no parent in it and go with it.
    DestroyLooseObjects();
    // Objects still in the sets drop their pointer to this screen, which is about to become
    // invalid.
    for (CGameObject* object : m_objectsInFlight) object->SetFlightScreen(nullptr);
    for (CGameObject* object : m_objectsFadingOut) object->SetFlightScreen(nullptr);
    m_objectsInFlight.clear();
    m_objectsFadingOut.clear();
    // The map holds iterators into the task list, so it is emptied before the list.
    m_objectToTask.clear();
    m_tasks.clear();
}

void CLevelScreen::CallLevel(const std::string& method) {
    Tessel::CScriptManager::Instance().CallMethod(m_levelObject, method);
}

// ------------------------------------------------------------------ frame, focus, buttons

void CLevelScreen::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    HGE* hge = Platform();
    if (!hge) return;
    // The setting is read at each press, so a change while the level runs counts; the
    // key comes first so the ini file is not looked up in every frame.
    if (hge->Input_KeyDown(kCheatKey) && hge->Ini_GetInt("System", "CheatsEnabled", 0) != 0)
        CallLevel("OnAllItemsFound");
}

void CLevelScreen::Render() {}

// Flying objects have no parent in the screen, so stopping the children does not reach them and
// they are stopped one by one. The timer pauses with them; otherwise the trail and the arrival
// would come due while the object hangs still.
void CLevelScreen::OnLostFocus() {
    if (m_playField) m_playField->Stop();
    if (m_panel) {
        m_panel->OnLostFocus();
        m_panel->Stop();
    }
    if (m_inventory) {
        m_inventory->OnLostFocus();
        m_inventory->Stop();
    }
    for (CGameObject* object : m_objectsInFlight) object->Stop();
    m_timer.SetPaused(true);
    Tessel::CScreenEntity::OnLostFocus();
}

void CLevelScreen::OnGainFocus() {
    Tessel::CScreenEntity::OnGainFocus();
    m_timer.SetPaused(false);
    if (m_playField) m_playField->Go();
    if (m_panel) m_panel->Go();
    if (m_inventory) m_inventory->Go();
    for (CGameObject* object : m_objectsInFlight) object->Go();
}

void CLevelScreen::ButtonPress(const std::string& name) {
    if (name != "Pause") {
        Tessel::CScriptManager::Instance().CallMethod(m_levelObject, "OnButtonPress", name);
        return;
    }
    CPauseScreen* pause = new CPauseScreen(this);
    pause->SetLayer(kPauseLayer);
    // The pause screen holds the focus while it is up, so the level stops under it; its
    // deletion takes it off the focus stack, which gives the focus back.
    if (QuorFramework::EntityManager* manager = GetManager()) manager->SetFocusTo(pause);
}

void CLevelScreen::OnNotify(const std::string& notice, int) {
    if (notice == "Resume") Go();
}

void CLevelScreen::OnClose() { CallLevel("OnClose"); }

// ------------------------------------------------------------------ tasks

void CLevelScreen::AddTask(const CTask& task) {
    // A list keeps its iterators valid as it grows, so the map can point straight at the stored
    // copy. When two tasks list the same object name, the later one takes the map entry and gets
    // the find.
    const auto added = m_tasks.insert(m_tasks.end(), task);
    for (const std::string& name : added->GetObjects()) m_objectToTask[name] = added;
}

// Finding an object does not remove its map entry, so this stays true for objects already found.
bool CLevelScreen::IsTaskObject(const std::string& name) const { return m_objectToTask.count(name) != 0; }

// A level without tasks also gives false, and so counts as having nothing left to find.
bool CLevelScreen::HasTaskObjects() const {
    for (const CTask& task : m_tasks)
        if (task.GetNumberOfObjects() > 0) return true;
    return false;
}

// The pointer leads to the list's own task, so changes through it are kept; it holds until the
// destructor clears the list.
CTask* CLevelScreen::GetTask(const std::string& objectName) {
    const auto it = m_objectToTask.find(objectName);
    return it == m_objectToTask.end() ? nullptr : &*it->second;
}

bool CLevelScreen::HasTask(const std::string& key) const {
    for (const CTask& task : m_tasks)
        if (task.GetTextSingular() == key) return true;
    return false;
}

void CLevelScreen::RemoveTasksActiveStates(const std::string& tag) {
    // Asks for the instance first, so that a missing game manager is not created just to clean up
    // states.
    if (!Tessel::CSingleton<CGameManager>::HasInstance()) return;
    Tessel::SPlayer* player = Tessel::CSingleton<CGameManager>::Instance().GetCurrPlayer();
    if (!player) return;
    Tessel::CGameState& state = player->gameState;
    if (!state.HasState("TaskIsActive", tag)) return;
    // Each value joins level and task key: level "Attic" with key "KEY" removes "Attic(KEY)" under
    // the tag.
    for (const CTask& task : m_tasks)
        state.RemoveStateValue("TaskIsActive", GetName() + "(" + task.GetTextSingular() + ")", tag);
}

// ------------------------------------------------------------------ the flight

void CLevelScreen::OnObjectFound(CGameObject* object) {
    // Checking both sets keeps a second report of the same object from counting twice, whether it
    // is still flying or already fading.
    if (!object || m_objectsInFlight.count(object) || m_objectsFadingOut.count(object)) return;
    CTask* task = GetTask(object->GetName());
    if (!task) {
        CHtmlLog::Instance().Warning("CLevelScreen::OnObjectFound: no task lists \"" + object->GetName() + "\".");
        return;
    }
    // The task is told at the find, not at the arrival, so the HasTaskObjects test at the end of
    // this method already leaves this object out.
    task->OnObjectFound(object->GetName());

    // Above the panel.
    if (m_panel) {
        if (Tessel::CGameObjectBase* background = m_panel->GetObject("background"))
            object->SetLayer(background->GetLayer());
        if (Tessel::CGameObjectBase* cornice = m_panel->GetObject("cornice")) object->SetZ(cornice->GetScrZ() + 10.0f);
    }

    // Two pulses in place, then a shrinking flight along a curve to the task's text.
    CAnimationEffector* flight = new CAnimationEffector();
    const float s = object->GetScale();
    // The scales are relative to the object's own: from 0.8 the keys are 0.8, 1.2, 0.8, 1.2, 0.8
    // and 0.24. The last shrink runs from 1.1 s to 1.85 s, the same 0.75 s in which the object
    // travels.
    const float times[] = {0.0f, 0.3f, 0.6f, 0.9f, kTrailTime, kArrivalTime};
    const float scales[] = {s, 1.5f * s, s, 1.5f * s, s, 0.3f * s};
    for (int i = 0; i < 6; ++i) flight->SetKey(CAnimationEffector::TRACK_SCALE, times[i], scales[i]);

    const hgeVector start(object->GetScrX(), object->GetScrY());
    const hgeVector target = m_panel ? m_panel->GetTaskTextPos(task->GetTextSingular()) : hgeVector(0.0f, 0.0f);
    HGE* hge = Platform();
    // The random offsets bend each flight differently. The first control point lies up to 256
    // units from the start on each axis, the second up to 256 to the side of the target and 200
    // above it. Without the platform the offsets are 0 and the flight still works.
    const float r1 = hge ? hge->Random_Float(-256.0f, 256.0f) : 0.0f;
    const float r2 = hge ? hge->Random_Float(-256.0f, 256.0f) : 0.0f;
    const float r3 = hge ? hge->Random_Float(-256.0f, 256.0f) : 0.0f;
    const hgeVector control1(start.x + r3, start.y + r2);
    const hgeVector control2(target.x + r1, target.y - 200.0f);
    MakePositionKeysBySpline(flight, start, control1, target, control2, 20, kArrivalTime - kTrailTime, kTrailTime);
    Start(flight, object);

    // Both actions hold a bare pointer, and the object may be deleted before they run. The lookup
    // compares only the address, so nothing is called on an object that has left the set.
    m_timer.Add(
        [this, object]() {
            if (m_objectsInFlight.count(object))
                object->AddParticleSystem("data/ParticleSystem/ObjectMoveTail.psi", "ZoneHighlightParticle", true);
        },
        kTrailTime, TESSEL_ACTION_HERE + "the trail of a found object");
    m_timer.Add(
        [this, object]() {
            if (m_objectsInFlight.count(object)) OnObjectAddToPanel(object);
        },
        kArrivalTime, TESSEL_ACTION_HERE + "a found object reaches the panel");
    m_objectsInFlight.insert(object);
    // Tells the object which screen is flying it; the end of the fade and the destructor take this
    // back.
    object->SetFlightScreen(this);

    // Sent at the find, while the last object is still on its way; "OnAllItemsFound" waits until
    // it has arrived.
    if (!HasTaskObjects())
        Tessel::CScriptManager::Instance().CallMethod(m_levelObject, "OnLastItemFound", object->GetName());
}

void CLevelScreen::OnObjectAddToPanel(CGameObject* object) {
    if (!object || !m_objectsInFlight.count(object)) return;
    if (CTask* task = GetTask(object->GetName())) {
        task->OnObjectAddToPanel(object->GetName());
        if (m_panel) m_panel->RefreshTaskText(*task);
    }
    // This moves the object out of the flying set before the script call and the test below, so
    // the last arrival finds that set empty. The object itself lives on for the fade, so the
    // script gets a live one.
    FadeOutAndDestroy(object);
    Tessel::CScriptManager::Instance().CallMethod(m_levelObject, "OnObjectReachPanel", object);
    // With two objects in the air and no others left, the first arrival stops here and the second
    // one completes the level.
    if (!HasTaskObjects() && m_objectsInFlight.empty()) {
        if (m_panel)
            if (Tessel::CGameObjectBase* button = m_panel->GetObject("button_down_r")) button->Hide();
        CheckAllItemsFound();
    }
}

void CLevelScreen::FadeOutAndDestroy(CGameObject* object) {
    CAnimationEffector* fade = new CAnimationEffector();
    // The fade begins at the current opacity, so an object that is already half transparent does
    // not flash up first.
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, 0.0f, object->GetOpacity());
    fade->SetKey(CAnimationEffector::TRACK_OPACITY, kFadeTime, 0.0f);
    Start(fade, object);
    m_objectsInFlight.erase(object);
    m_objectsFadingOut.insert(object);
    m_timer.Add(
        [this, object]() {
            // Erasing doubles as the test: it returns 0 when the object has already left the set,
            // and then the pointer is not used.
            if (!m_objectsFadingOut.erase(object)) return;
            object->SetFlightScreen(nullptr);
            object->Destroy();
        },
        kFadeTime, TESSEL_ACTION_HERE + "a found object goes after its fade");
}

void CLevelScreen::CheckAllItemsFound() {
    if (m_objectsInFlight.empty() && !HasTaskObjects()) CallLevel("OnAllItemsFound");
}

// The pointer serves only as a key, so an object in the middle of its destruction can be passed,
// and one in neither set changes nothing.
void CLevelScreen::OnObjectGone(CGameObject* object) {
    m_objectsInFlight.erase(object);
    m_objectsFadingOut.erase(object);
}

// ------------------------------------------------------------------ leaving

void CLevelScreen::ExitToMenu() {
    CMenuScreen* menu = new CMenuScreen("MenuScreen");
    menu->ScreenShow();
    menu->SetOpacity(0.2f);
    DestroyLevel();
    if (m_playField) m_playField->Stop();
}

void CLevelScreen::DestroyLevel() {
    // The members are still read after this call, here and in ExitToMenu, so both count on the
    // screen being deleted later and not inside Destroy().
    Destroy();
    if (m_playField)
        for (CGameObject* object : m_playField->GetObjects()) object->ResetParticleSystem();
    DestroyLooseObjects();
}

void CLevelScreen::DestroyLooseObjects() {
    // Found objects have no parent during their flight and their fade: they would
    // outlive the level, and so would the tool in hand, which is detached too.
    std::vector<CGameObject*> loose(m_objectsInFlight.begin(), m_objectsInFlight.end());
    loose.insert(loose.end(), m_objectsFadingOut.begin(), m_objectsFadingOut.end());
    // The loop runs over a copy, because an object that leaves the sets meanwhile would invalidate
    // an iterator into them.
    for (CGameObject* object : loose) {
        // Makes the object invisible at once, whenever its deletion follows.
        object->SetOpacity(0.0f);
        object->ResetParticleSystem();
        object->Destroy();
    }
    const std::string tool = m_playField ? m_playField->GetTool() : std::string();
    if (!tool.empty() && m_inventory && m_inventory->IsTool(tool)) {
        CGameObject* held = m_inventory->GetToolInfo(tool).m_tool;
        // A tool still below the screen goes with its parent; only a detached one has to be
        // destroyed here.
        if (held && !IsWithin(held, this)) {
            held->ResetParticleSystem();
            held->Destroy();
        }
    }
}
