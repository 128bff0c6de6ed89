// The kit's mouse- and key-aware entity: buttons, sliders, check boxes, text fields and
// screens derive from it. Every live control is in one process-wide list; each control
// polls the mouse in its own update and settles against the others which one is on top
// (highest layer, then greatest accumulated z; equal layer and z: both). Controls never
// compete with the engine's GUI entities.
//
// Inside OnMouseLeftButton, OnMouseOver and OnMouseRightButton the flags still hold
// their old values: a press sees "not pressed", a release sees "pressed".
#pragma once

#include <boost/any.hpp>
#include <luabind/object.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tessel/Core/RefCounter.h"
#include "engine/Core/Entity.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {

class CGUIControl : public QuorFramework::CEntity, public CRefCounter {
public:
    // The hit rectangle in screen pixels.
    struct SRect {
        float left;
        float top;
        float width;
        float height;
    };

    // Joins the live list (at its end).
    CGUIControl();
    // Leaves the live list; the others keep their order.
    ~CGUIControl() override;

    // The key equivalent, then the mouse.
    void Update(float dt) override;
    // Children first, then the rect is centred on the new screen position.
    void OnPositionChanged() override;
    // A pause or a resume ends every press in progress (of this control and of the
    // controls below it) without a release, so no click is made up afterwards.
    void Stop() override;
    void Go() override;

    // Press (true) and release (false) of the left button. On a release while pressed
    // and hovered the base runs the action.
    virtual void OnMouseLeftButton(bool pressed);
    virtual void OnMouseOver(bool over);
    virtual void OnMouseRightButton(bool pressed);
    // The rect, inclusive on all four edges.
    virtual bool TestPoint(float x, float y);

    // The contest and the button edges of this frame.
    void UpdateMouse();
    // The action sound (once), then the action object's method or the global function.
    // Nothing while disabled.
    void FireAction();

    // The rect stays where it is put until the entity's position next changes.
    void SetRect(float x, float y, float w, float h);
    const SRect& GetRect() const { return m_rect; }

    // The name alone keeps an action object set before.
    void SetAction(const std::string& name);
    void SetAction(const std::string& name, const luabind::object& object);
    const std::string& GetActionName() const { return m_actionName; }
    void SetActionSound(const std::string& name) { m_actionSound = name; }
    const std::string& GetActionSound() const { return m_actionSound; }
    void SetTag(int32_t tag) { m_tag = tag; }
    int32_t GetTag() const { return m_tag; }
    // 0 or less: none.
    void SetKeyEquivalent(int32_t key) { m_keyEquivalent = key; }
    int32_t GetKeyEquivalent() const { return m_keyEquivalent; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    bool IsHovered() const { return m_hovered; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }

    // Stores the value only when the name is not there yet.
    void SetAttribute(const std::string& name, float value);
    void SetAttribute(const std::string& name, const std::string& value);
    // A missing name leaves out alone; a value of another type too, with an Error row.
    template <class T>
    void GetAttribute(const std::string& name, T& out) const;

    // Every live control, in the order they were made.
    static const std::vector<CGUIControl*>& GetLiveControls();

    // "RefCounter" and "GUIControl".
    static bool RegisterLuaClass();

protected:
    void ClearPresses();

    std::unordered_map<std::string, boost::any> m_attributes;
    bool m_enabled = true;
    bool m_hovered = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    std::string m_actionName;
    luabind::object m_actionObject;
    std::string m_actionSound;
    int32_t m_tag = -1;
    int32_t m_keyEquivalent = -1;
    SRect m_rect = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    // One running walk over the live list. Controls made or deleted by script calls
    // during the walk adjust it (walks nest when a call updates other controls).
    struct Walk {
        size_t next;           // index of the next control to look at
        size_t end;            // one past the last control that existed at the start
        CGUIControl* self;     // the walking control
        CGUIControl* current;  // the control being called
        bool selfGone;         // the walking control was deleted
        bool currentGone;      // the control being called was deleted
        Walk* outer;
    };
    static std::vector<CGUIControl*>& List();
    static Walk*& Walks();
};

template <class T>
void CGUIControl::GetAttribute(const std::string& name, T& out) const {
    const auto it = m_attributes.find(name);
    if (it == m_attributes.end()) return;
    try {
        out = boost::any_cast<T>(it->second);
    } catch (const boost::bad_any_cast& e) {
        CHtmlLog::Instance().Error(e.what());
    }
}

}  // namespace Tessel
