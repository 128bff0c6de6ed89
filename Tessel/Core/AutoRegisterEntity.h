// Scripts' view of the entity tree ("CEntity") and the entity that hands itself to
// the entity manager when it is made ("CAutoRegisterEntity").
//
// Ownership: an entity that joined the entity manager (made by a "Create..." factory
// or by an auto-registering constructor) belongs to the manager; Lua only points at
// it and its collector never deletes it. An object made by a script constructor
// belongs to Lua and is deleted when collected; the entity's destructor takes it out
// of every list of the manager and of the tree, so nothing is left pointing at it.
#pragma once

#include "engine/Core/Entity.h"

namespace Tessel {
class CGameScreen;

class CAutoRegisterEntity : public QuorFramework::CEntity {
public:
    // Joins the engine's entity manager at once (the entities added this frame).
    CAutoRegisterEntity();
    ~CAutoRegisterEntity() override;

    // The game screen whose registry holds this entity; set and cleared by it.
    CGameScreen* GetOwningScreen() const { return m_owningScreen; }
    void SetOwningScreen(CGameScreen* screen) { m_owningScreen = screen; }

    // "CEntity", "CAutoRegisterEntity" and "CreateAutoRegisterEntity".
    static bool RegisterLuaClass();

private:
    CGameScreen* m_owningScreen;
};

// A new auto-registering entity (owned by the entity manager).
CAutoRegisterEntity* CreateAutoRegisterEntity();
}  // namespace Tessel
