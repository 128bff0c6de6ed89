// "CButtonEntity": a push button drawn from its own copies of an up, an over and a down
// picture, with an optional caption. It reports press, release, enter and leave to its
// listener (a screen) by its name, calls named script functions when the mouse comes
// over it and leaves, and runs the control's action on a click. Disabled, it shows the
// down picture in grey and runs no action; its listener still hears everything.
//
// The listener is not owned: a listener that is destroyed is never called again.
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "engine/Entities/Listeners.h"

class hgeSprite;

namespace Tessel {

class CTextEntity;

class CButtonEntity : public CGUIControl {
public:
    // Shared with scripts that keep one (boost's, which the script binding can hand out).
    typedef boost::shared_ptr<hgeSprite> SpritePtr;

    // The pictures by sprite resource name (an empty name sets none) or as copies of the
    // given sprites. The button stands at (0, 0) with z 1 and joins the entity manager,
    // which owns it however it was made.
    CButtonEntity(const std::string& up, const std::string& over, const std::string& down, const std::string& name,
                  QuorFramework::CButtonListener* listener);
    CButtonEntity(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down, const std::string& name,
                  QuorFramework::CButtonListener* listener);
    ~CButtonEntity() override;

    // Disabled if hidden: nothing while not visible. Otherwise the key equivalent and
    // the mouse.
    void Update(float dt) override;
    // Nothing unless all three pictures are set.
    void Render() override;
    // A leave first, then paused.
    void Stop() override;
    // Resumed; an enter when the mouse is over the button; not pressed.
    void Go() override;
    // Nothing while paused (here or above).
    void OnMouseLeftButton(bool pressed) override;
    void OnMouseOver(bool over) override;
    // Not while hidden or nearly transparent. The picture decides, pixel-exact in the
    // button's own frame; the rect instead without a picture or when asked to.
    bool TestPoint(float x, float y) override;

    // Made on first use: a text entity named "", attached at (0, 0) with z 1, owned by
    // the entity manager; it has no font until a script sets one.
    CTextEntity* GetCaption();
    void SetTitle(const std::string& text);
    std::string GetTitle() const;

    void SetMouseOverScale(float scale) { m_mouseOverScale = scale; }
    float GetMouseOverScale() const { return m_mouseOverScale; }

    // By sprite resource name (a name that names none leaves the picture empty), or a
    // copy of the given sprite (none: empty).
    void SetSpriteUp(const std::string& name);
    void SetSpriteOver(const std::string& name);
    void SetSpriteDown(const std::string& name);
    void SetSpriteUp(const hgeSprite* sprite);
    void SetSpriteOver(const hgeSprite* sprite);
    void SetSpriteDown(const hgeSprite* sprite);
    SpritePtr GetSpriteUp() const { return m_up; }
    SpritePtr GetSpriteOver() const { return m_over; }
    SpritePtr GetSpriteDown() const { return m_down; }

    void SetPressed(bool pressed) { m_pressed = pressed; }
    bool IsPressed() const { return m_pressed; }
    bool IsMouseOver() const { return m_isOver; }
    void UseRectAndTextureTestpoint(bool use) { m_rectAndTextureTest = use; }
    void UseRectTestpointOnly(bool use) { m_rectTestOnly = use; }
    void DisableIfHidden(bool disable) { m_disableIfHidden = disable; }
    // Global script functions called with no arguments; "" for none.
    void SetEventHandlerOnEnter(const std::string& function) { m_enterHandler = function; }
    void SetEventHandlerOnLeave(const std::string& function) { m_leaveHandler = function; }

    // The listener, or null once it is gone.
    QuorFramework::CButtonListener* GetListener() const;

    // "CButtonEntity" and "CreateButton".
    static bool RegisterLuaClass();

    static constexpr uint32_t kDisabledGrey = 0xA5A5A5;

private:
    void Place(const std::string& name, QuorFramework::CButtonListener* listener);
    SpritePtr SpriteByName(const std::string& name) const;
    // The caption while it is still this button's child.
    CTextEntity* Caption() const;

    QuorFramework::CButtonListener* m_listener = nullptr;
    std::weak_ptr<const void> m_listenerLife;
    CTextEntity* m_caption = nullptr;
    SpritePtr m_up;
    SpritePtr m_over;
    SpritePtr m_down;
    SpritePtr m_current;  // shared: a replaced picture stays valid until the next draw
    float m_mouseOverScale = 1.0f;
    bool m_isOver = false;
    bool m_pressed = false;
    // Set by a press of the mouse, so a press the base drops unreleased still ends.
    bool m_mousePress = false;
    bool m_disableIfHidden = false;
    bool m_rectAndTextureTest = false;
    bool m_rectTestOnly = false;
    std::string m_enterHandler;
    std::string m_leaveHandler;
};

// As the constructors; the entity manager owns the button.
CButtonEntity* CreateButton(const std::string& up, const std::string& over, const std::string& down,
                            const std::string& name, QuorFramework::CButtonListener* listener);
CButtonEntity* CreateButton(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down, const std::string& name,
                            QuorFramework::CButtonListener* listener);

}  // namespace Tessel
