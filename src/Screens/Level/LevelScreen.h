// The screen that holds one level: the play field with the scene objects, the panel with
// the task list and the inventory with the tools (its three children), the level's tasks,
// and the level object, the Lua object that the level script makes and that hears every
// event of the level by method name. It also flies found objects from the scene to their
// task's line on the panel.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>

#include <luabind/object.hpp>

#include "Tessel/AppKit/Screens/GameScreen.h"
#include "src/Base/QuestionListener.h"
#include "src/Screens/Level/Task.h"

class CGameObject;
class CInventory;
class CPanel;
class CPlayField;

class CLevelScreen : public Tessel::CGameScreen, public CQuestionListener {
public:
    // Times of a found object's flight, from the find.
    static constexpr float kTrailTime = 1.1f;     // the trail starts, the path begins
    static constexpr float kArrivalTime = 1.85f;  // at the task's text
    static constexpr float kFadeTime = 0.3f;      // after the arrival, then destroyed
    static constexpr float kPauseLayer = 50000.0f;
    static constexpr int kCheatKey = 0x79;  // F10

    // Logs "Loading: <name>", makes the inventory, the panel and the play field (named
    // after the script) in that order, runs the level script, asks the global function
    // of the level's name for the level object, fills the panel's task list and saves
    // the players.
    CLevelScreen(const std::string& name, const std::string& scriptPath);
    // "OnDestroy" first, then the level object and the tasks go.
    ~CLevelScreen() override;

    // The screen's update (fades, timer), then the F10 cheat when the ini enables it.
    void Update(float dt) override;
    // The children draw; the screen itself nothing.
    void Render() override;
    void OnGainFocus() override;
    void OnLostFocus() override;
    // "Pause" opens the pause screen; every other name goes to the level object.
    void ButtonPress(const std::string& name) override;
    // Destroys the screen with its children, the particle systems of the scene objects,
    // the objects in flight or fading out, and the tool in hand.
    virtual void DestroyLevel();

    void OnButtonPress(const std::string& name) override { ButtonPress(name); }
    void OnButtonDepress(const std::string&) override {}
    void OnButtonMouseEnter(const std::string&) override {}
    void OnButtonMouseLeave(const std::string&) override {}

    void OnAnswer(const std::string& answer, int value) override {}
    // "Resume" resumes the screen; every other notice is ignored.
    void OnNotify(const std::string& notice, int value) override;

    // The task list and its object-to-task map.
    void AddTask(const CTask& task);
    bool IsTaskObject(const std::string& name) const;
    // Whether a task still has remaining objects (objects in flight do not count).
    bool HasTaskObjects() const;
    int GetNTasks() const { return (int)m_tasks.size(); }
    // The task that lists the object; null when none does.
    CTask* GetTask(const std::string& objectName);
    bool HasTask(const CTask& task) const { return HasTask(task.GetTextSingular()); }
    bool HasTask(const std::string& key) const;
    const std::list<CTask>& GetTasks() const { return m_tasks; }
    // Removes "<level>(<task key>)" from the current player's state "TaskIsActive" under
    // the tag, for each task; nothing without a current player or such a state.
    void RemoveTasksActiveStates(const std::string& tag);

    CPanel* GetPanel() const { return m_panel; }
    CInventory* GetInventory() const { return m_inventory; }
    CPlayField* GetPlayField() const { return m_playField; }
    // A new reference to the level object (nil when the level script gave none).
    luabind::object GetLuaObject() const { return m_levelObject; }

    // Starts the flight of a found task object to its task's text (the play field calls
    // it and detaches the object right after). Ignored for an object that no task lists
    // or that is flying already.
    void OnObjectFound(CGameObject* object);
    // The end of a flight: the task's text is rewritten, the object fades out and goes.
    void OnObjectAddToPanel(CGameObject* object);
    // "OnAllItemsFound" when nothing is flying and no task has a remaining object.
    void CheckAllItemsFound();
    // The panel's "Close" button: the level object's "OnClose".
    void OnClose();
    // A menu screen fading in from 0.2, the level destroyed, the play field stopped.
    void ExitToMenu();

    // Objects found and not yet at the panel.
    const std::set<CGameObject*>& GetObjectsInFlight() const { return m_objectsInFlight; }
    int GetInFlightCount() const { return (int)m_objectsInFlight.size(); }
    // A flying or fading object is being deleted: it leaves both sets.
    void OnObjectGone(CGameObject* object);

    // "CLevelScreen" and "QuestionListener".
    static bool RegisterLuaClass();

private:
    void CallLevel(const std::string& method);
    // Destroys the objects in flight or fading out and the tool in hand.
    void DestroyLooseObjects();
    void FadeOutAndDestroy(CGameObject* object);

    CPlayField* m_playField = nullptr;
    CPanel* m_panel = nullptr;
    CInventory* m_inventory = nullptr;
    std::list<CTask> m_tasks;
    std::map<std::string, std::list<CTask>::iterator> m_objectToTask;
    std::set<CGameObject*> m_objectsInFlight;
    std::set<CGameObject*> m_objectsFadingOut;
    luabind::object m_levelObject;
};
