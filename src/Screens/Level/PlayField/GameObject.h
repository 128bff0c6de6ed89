// The level's scene object: the kit's game object (animation, particle system, pixel-exact
// hit test) with a maximum opacity that only scripts use. The game's factory makes it. An
// object knows the play field and the level screen that name it, and tells them and the
// inventories when it is deleted, so none is left pointing at it whoever destroyed it.
#pragma once

#include <string>

#include "Tessel/AppKit/Entities/GameObjectBase.h"

class CLevelScreen;
class CPlayField;

class CGameObject : public Tessel::CGameObjectBase {
public:
    // The angle is in radians.
    CGameObject(const std::string& name, Tessel::CAnimation* animation, float x, float y, float z, float angle,
                float scaleX, float scaleY);
    // Tells its play field, its level screen and the inventories that it goes.
    ~CGameObject() override;

    float GetMaxOpacity() const { return m_maxOpacity; }
    // Clamped to [0, 1].
    void SetMaxOpacity(float opacity);

    // The field whose list holds the object; set and cleared by the field.
    CPlayField* GetPlayField() const { return m_playField; }
    void SetPlayField(CPlayField* field) { m_playField = field; }
    // The level screen flying or fading the object out; set and cleared by it.
    void SetFlightScreen(CLevelScreen* screen) { m_flightScreen = screen; }

    // "CGameObject".
    static bool RegisterLuaClass();

private:
    float m_maxOpacity = 1.0f;
    CPlayField* m_playField = nullptr;
    CLevelScreen* m_flightScreen = nullptr;
};
