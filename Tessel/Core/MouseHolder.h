// An entity that stands for the mouse pointer: it follows the pointer every frame, and
// when a script or an effector moves it, the pointer moves with it. Scripts reach it as
// the global "MouseHolder".
#pragma once

#include "engine/Core/Entity.h"

namespace Tessel {

class CMouseHolder : public QuorFramework::CEntity {
public:
    // The holder, made on first use and handed to the entity manager, which owns it.
    // Null when there is no engine with an entity manager.
    static CMouseHolder* Instance();
    // Whether it exists now (makes nothing).
    static bool HasInstance();

    ~CMouseHolder() override;

    // Reads the pointer position into the holder.
    void Update(float dt) override;
    // A move made from outside goes to the system pointer (while the window is active)
    // and to the engine's mouse position, so the rest of the frame sees it.
    void OnPositionChanged() override;

    // "CMouseHolder".
    static bool RegisterLuaClass();

private:
    CMouseHolder();

    bool m_followSystemMouse = true;  // false only while copying the pointer position in
};

}  // namespace Tessel
