// The engine's mouse-aware entity: a screen rectangle with hover and button callbacks.
// Among the GUI entities under the mouse only the one on the highest layer, then with
// the greatest accumulated z, reacts (equal layer and z: all of them). Every live GUI
// entity is in one process-wide list.
#pragma once

#include <list>

#include "engine/Core/Entity.h"
#include "hgerect.h"

namespace QuorFramework {

class CGUIEntity : public CEntity {
public:
    CGUIEntity();
    ~CGUIEntity() override;

    // The mouse handling, once per frame while active and running.
    void Update(float dt) override;
    // Children first, then the rectangle is centred on the new screen position.
    void OnPositionChanged() override;

    virtual void OnMouseOver(bool entered) {}
    virtual void OnLeftButton(bool pressed) {}
    virtual void OnRightButton(bool pressed) {}
    // x1 <= x < x2 and y1 <= y < y2.
    virtual bool IsInside(float x, float y);

    // (x, y) to (x + w, y + h), in screen pixels.
    void SetRect(float x, float y, float w, float h);
    const hgeRect& GetRect() const { return m_rect; }
    bool IsHovered() const { return m_hovered; }
    bool IsLeftPressed() const { return m_leftPressed; }
    bool IsRightPressed() const { return m_rightPressed; }

    // Every live GUI entity, in the order they were made.
    static const std::list<CGUIEntity*>& GetAll();

protected:
    // Whether another GUI entity under the mouse is on top of this one.
    bool IsCovered(float mx, float my);

    hgeRect m_rect;
    bool m_hovered = false;
    bool m_leftPressed = false;
    bool m_rightPressed = false;

private:
    static std::list<CGUIEntity*>& List();
    std::list<CGUIEntity*>::iterator m_self;
};

}  // namespace QuorFramework
