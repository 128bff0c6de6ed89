/*
 * Builds the scene object on the kit's game object and, when it is deleted, makes its holders drop
 * their pointers to it; scripts can also set a clamped maximum opacity.
 */
#include "src/Screens/Level/PlayField/GameObject.h"

#include <algorithm>

#include "src/Screens/Level/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/PlayField.h"

CGameObject::CGameObject(const std::string& name, Tessel::CAnimation* animation, float x, float y, float z, float angle,
                         float scaleX, float scaleY)
    : Tessel::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY) {}

CGameObject::~CGameObject() {
    // Whoever destroyed it (a script, the entity tree), nothing may keep pointing at it.
    if (CPlayField* field = m_playField) {
        // The field may still read the object's name in Forget, because the base part is destroyed
        // only after this body ends.
        m_playField = nullptr;
        field->OnObjectGone(this);
    }
    if (CLevelScreen* screen = m_flightScreen) {
        m_flightScreen = nullptr;
        screen->OnObjectGone(this);
    }
    CInventory::OnObjectGone(this);
}

void CGameObject::SetMaxOpacity(float opacity) { m_maxOpacity = std::min(1.0f, std::max(0.0f, opacity)); }
