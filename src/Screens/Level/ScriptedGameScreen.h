// A game screen whose behaviour lives in a Lua class: the close-ups and mini-games that
// open inside a level. The screen runs the class's file, makes one object of the class
// for itself and forwards every event to that object by method name: the frame, the
// mouse over, pressing and releasing its registered objects, buttons, list boxes and
// focus.
#pragma once

#include <set>
#include <string>

#include <luabind/object.hpp>

#include "Tessel/AppKit/Screens/GameScreen.h"

class CGameObject;

class CScriptedGameScreen : public Tessel::CGameScreen {
public:
    // Named after the class; runs the file, then calls the global of the class name with
    // the class name and the screen, and keeps what it returns (nil when that fails).
    CScriptedGameScreen(const std::string& scriptFile, const std::string& className);
    // "OnBeforeDestroy", then the object is let go and collected.
    ~CScriptedGameScreen() override;

    // The screen's own update, "OnUpdate", the object under the mouse when the mouse
    // moved (with its leave and enter), then the left button over it.
    void Update(float dt) override;
    void Render() override;
    void OnGainFocus() override;
    void OnLostFocus() override;
    void ButtonPress(const std::string& name) override;

    void OnButtonPress(const std::string& name) override { ButtonPress(name); }
    void OnButtonDepress(const std::string& name) override;
    // Only to the object: no global of the plain screen is called.
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;
    void OnListboxClicked(const std::string& listboxName, const std::string& itemText) override;

    luabind::object GetAssociatedLuaObject() const { return m_object; }
    const std::string& GetScreenClassName() const { return m_className; }
    const std::string& GetScriptFileName() const { return m_scriptFile; }
    // The object of the last pick, or null (also once it left the screen or was deleted).
    CGameObject* GetObjectUnderMouse() const;
    void IgnoreOnTestPoint(const std::string& name) { m_ignored.insert(name); }

    // "CScriptedGameScreen" and "CreateScriptedScreen".
    static bool RegisterLuaClass();

private:
    template <class... A>
    void CallObject(const std::string& method, const A&... args);
    bool IsRegistered(const CGameObject* object) const;
    // Registered, visible, of screen opacity above 0 and not ignored.
    bool IsPickable(const CGameObject* object) const;

    std::string m_scriptFile;
    std::string m_className;
    luabind::object m_object;
    CGameObject* m_objectUnderMouse = nullptr;
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    std::set<std::string> m_ignored;
};

// A new screen, owned by the entity manager.
CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFile, const std::string& className);
