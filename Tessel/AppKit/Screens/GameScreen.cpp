/*
 * Keeps a screen's list of game objects in step with the owning-screen pointer held in each
 * object. Creation goes from the application's factory into RegisterGameObject, which updates both
 * sides and attaches the object; removal by name looks the object up, unregisters it and then
 * detaches it. The list holds plain pointers, so an entry must be gone before its object is freed.
 */
#include "Tessel/AppKit/Screens/GameScreen.h"

#include <algorithm>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/Application.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {

CGameScreen::CGameScreen(const std::string& name) : CScreenEx(name) { m_objects.reserve(100); }

// The objects can outlive the screen, so their pointers back to it are cleared before it goes.
CGameScreen::~CGameScreen() {
    for (CGameObjectBase* object : m_objects)
        if (object->GetOwningScreen() == this) object->SetOwningScreen(nullptr);
    m_objects.clear();
}

void CGameScreen::RegisterGameObject(CGameObjectBase* object) {
    if (!object) return;
    // An object's deletion takes it out of its owning screen's registry once, so it is
    // named by one entry at most: a second one, here or in the screen it came from,
    // would go on pointing at it after it is deleted.
    CGameScreen* previous = object->GetOwningScreen();
    if (previous != this) {
        if (previous) previous->UnregisterGameObject(object);
        m_objects.push_back(object);
        object->SetOwningScreen(this);
    }
    // Runs for an object already registered here too, so registering it again attaches it again.
    object->AttachTo(this);
}

void CGameScreen::UnregisterGameObject(CGameObjectBase* object) {
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) return;
    m_objects.erase(it);
    object->SetOwningScreen(nullptr);
}

CGameObjectBase* CGameScreen::GetObject(const std::string& name) const {
    // Names are not checked for duplicates. With two objects called "door" the earlier one is
    // found, and the second only after the first has been unregistered.
    for (CGameObjectBase* object : m_objects)
        if (object->GetName() == name) return object;
    return nullptr;
}

bool CGameScreen::HasObject(const std::string& name) const { return GetObject(name) != nullptr; }

CGameObjectBase* CGameScreen::CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                           float angle, float scaleX, float scaleY) {
    CApplication* app = dynamic_cast<CApplication*>(QuorFramework::CEngine::Instance());
    const std::shared_ptr<CFactoryBase> factory = app ? app->GetFactory() : nullptr;
    if (!factory) {
        CHtmlLog::Instance().Error("CGameScreen::CreateObject: no game-object factory is installed; \"" + name +
                                   "\" was not made.");
        delete animation;  // handed over for the object that is not made
        return nullptr;
    }
    if (!animation) {
        CHtmlLog::Instance().Error("CGameScreen::CreateObject: \"" + name + "\" has no animation and was not made.");
        return nullptr;
    }
    // The factory is given radians: 90 degrees becomes about 1.5708.
    const float radians = angle * 3.1415927f / 180.0f;
    CGameObjectBase* object = factory->CreateObject(name, animation, x, y, z, radians, scaleX, scaleY);
    // A null result from the factory is ignored by the registration and returned to the caller as
    // null.
    RegisterGameObject(object);
    return object;
}

void CGameScreen::RemoveObject(const std::string& name) {
    CGameObjectBase* object = GetObject(name);
    if (!object) return;
    UnregisterGameObject(object);
    object->Detach();
}

void CGameScreen::DeleteObject(const std::string& name) {
    CGameObjectBase* object = GetObject(name);
    if (!object) return;
    // Unregistering comes first, while the pointer is still good, so neither the list nor the
    // object's owner pointer is left behind when it is destroyed.
    UnregisterGameObject(object);
    object->Detach();
    object->Destroy();
}

}  // namespace Tessel
