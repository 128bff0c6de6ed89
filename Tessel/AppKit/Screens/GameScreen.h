// A screen with a registry of its scene objects by name. The registry only names them:
// the entity manager owns the objects, and an object leaves the registry when it is
// deleted.
#pragma once

#include <string>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenEx.h"

namespace Tessel {

class CAnimation;
class CGameObjectBase;

class CGameScreen : public CScreenEx {
public:
    explicit CGameScreen(const std::string& name);
    // Unregisters every object still registered; the objects live on.
    ~CGameScreen() override;

    // Appends the object, records this screen in it and attaches it to the screen. An
    // object registered with another screen leaves that registry first; one registered
    // here already keeps its entry.
    void RegisterGameObject(CGameObjectBase* object);
    // Erases its first occurrence and clears its screen; nothing for an unknown object.
    void UnregisterGameObject(CGameObjectBase* object);

    // The first registered object of exactly that name, or null.
    CGameObjectBase* GetObject(const std::string& name) const;
    bool HasObject(const std::string& name) const;
    // An object made by the application's factory (angle in degrees) and registered. The
    // animation is handed over: the object adopts it, and without a factory it is freed.
    // Null with an Error row when there is no factory or no animation.
    CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angle, float scaleX, float scaleY);
    // Unregistered and detached; it lives on. Nothing for an unknown name.
    void RemoveObject(const std::string& name);
    // As RemoveObject, then destroyed.
    void DeleteObject(const std::string& name);

    const std::vector<CGameObjectBase*>& GetObjects() const { return m_objects; }

    // "CGameScreen".
    static bool RegisterLuaClass();

protected:
    std::vector<CGameObjectBase*> m_objects;
};

}  // namespace Tessel
