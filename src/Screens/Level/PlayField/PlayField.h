// The scene of a level: its game objects by name, the object under the mouse found every
// frame by the pick rule, the mouse, click and tool events reported to the level object,
// found objects handed to the level screen for their flight, found tools handed to the
// inventory, and the choice of the hinted object. A child of the level screen; the entity
// tree owns the objects, the field only names them.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>

#include "Tessel/Core/Timer/Timer.h"
#include "engine/Core/Entity.h"
#include "hgevector.h"

namespace Tessel {
class CAnimation;
}
class CGameObject;
class CLevelScreen;
class CTask;
class Hint;

class CPlayField : public QuorFramework::CEntity {
public:
    static constexpr float kHintZ = 120.0f;

    // Joins the entity manager, becomes the script global "play_field" and makes its
    // hint (hidden, a child at z 120).
    explicit CPlayField(CLevelScreen* levelScreen);
    // Saves the players; "play_field" is cleared when it still names this field, and
    // the objects still listed forget the field.
    ~CPlayField() override;

    // The hover step, "OnObjectMouseEnter" again for the object under the mouse,
    // "OnUpdate", the mouse buttons, then the own timer.
    void Update(float dt) override;
    void Render() override;
    // Paused, and the sound and movie children with it (Go resumes them).
    void Stop() override;
    void Go() override;
    void OnGainFocus() override {}
    void OnLostFocus() override {}
    // A button edge: "OnToolApply" or "OnObjectMouseDown" on a press over an object,
    // "OnObjectMouseUp" on every release.
    virtual void OnMouseButton(int button, bool down);

    // A new object from the application's factory (angle in degrees), registered with
    // the level screen and attached; an existing name gives the existing object and an
    // Error row.
    CGameObject* CreateObject(const std::string& name, Tessel::CAnimation* animation, float x, float y, float z,
                              float angle, float scaleX, float scaleY);
    bool HasObject(const std::string& name) const;
    // Null when the field has no object of that name.
    CGameObject* GetObject(const std::string& name) const;
    // RemoveObject, then destroyed.
    void DeleteObject(const std::string& name);
    // Out of the field and the level screen's registry, detached; the object lives on.
    void RemoveObject(const std::string& name);
    // The topmost pickable object at the screen point, or null.
    CGameObject* FindObjectByPos(const hgeVector& point) const { return FindTopmostObject(point); }
    CGameObject* FindTopmostObject(const hgeVector& point) const;
    CLevelScreen* GetLevelScreen() const { return m_levelScreen; }

    // "" puts the tool in hand back.
    void SetTool(const std::string& name);
    const std::string& GetTool() const { return m_tool; }

    // The scripts declare a task object found: leave, "OnObjectFound", the flight, and
    // the object leaves the field. Ignored for an object the field does not hold; one
    // that no task lists gets no flight and stays.
    void OnObjectFound(CGameObject* object);
    // A found tool goes to the inventory and flies into a free slot.
    void OnToolFound(const std::string& name, CGameObject* tool, CGameObject* icon);

    void IgnoreOnTestPoint(const std::string& name) { m_ignored.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { m_ignored.erase(name); }
    void IgnoreTaskObjectsOnTestPoint(const CTask& task);
    void DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task);

    // The hover step: "OnMouseMove", then the leave and enter events of a change.
    void UpdateObjectUnderMouse();
    CGameObject* GetObjectUnderMouse() const { return m_objectUnderMouse; }

    // The panel's hint button: picks a task object (never the same twice in a row while
    // another is there), shows the hint on it and plays "hint".
    void ShowHint();
    Hint* GetHint() const { return m_hint; }
    CGameObject* GetLastHintedObject() const { return m_lastHinted; }

    Tessel::Timer& GetTimer() { return m_timer; }
    const std::list<CGameObject*>& GetObjects() const { return m_objects; }

    // One of the field's objects is being deleted: it leaves the list, the map, and the
    // object under the mouse and the last hinted object when it is either.
    void OnObjectGone(CGameObject* object);

    // Shared by all play fields: "Obj under mouse:<name>" on the console at each enter.
    static void SetTrackObjectUnderMouse(bool track) { s_trackObjectUnderMouse = track; }
    static bool GetTrackObjectUnderMouse() { return s_trackObjectUnderMouse; }

    // "CPlayField", "SetTrackObjectUnderMouse" and "GetTrackObjectUnderMouse".
    static bool RegisterLuaClass();

private:
    typedef std::list<CGameObject*> ObjectList;

    // Takes the object out of the list and the map.
    void Forget(CGameObject* object);
    // Whether the object passes the pick's first test (visible, opaque, not ignored).
    bool IsPickable(const CGameObject* object) const;
    template <class... A>
    void CallLevel(const std::string& method, const A&... args);

    ObjectList m_objects;
    std::map<std::string, ObjectList::iterator> m_objectMap;
    CLevelScreen* m_levelScreen;
    CGameObject* m_objectUnderMouse = nullptr;
    hgeVector m_prevMouse{0.0f, 0.0f};
    std::string m_tool;
    Hint* m_hint = nullptr;
    CGameObject* m_lastHinted = nullptr;
    std::set<std::string> m_ignored;
    Tessel::Timer m_timer;

    static bool s_trackObjectUnderMouse;
};
