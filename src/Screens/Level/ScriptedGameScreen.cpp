/*
 * Drives one Lua object from the screen's frame, focus, button and list box events, each passed on
 * by method name through CallObject. In a frame the script's own update runs first, then a moved
 * mouse picks an object and reports leave and enter, and last the left button is reported for the
 * object picked. The object under the mouse is kept as a bare pointer between frames, so it is
 * looked up in the registry before it is used. The constructor must have run the script file
 * before it can make the Lua object, and the destructor lets that object go while the screen still
 * exists.
 */
#include "src/Screens/Level/ScriptedGameScreen.h"

#include <algorithm>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "src/Screens/Level/Inventory.h"
#include "src/Screens/Level/PlayField/GameObject.h"

namespace {
// Null while there is no engine; Update then takes the mouse to be at 0,0 and reports no buttons.
HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}
}  // namespace

CScriptedGameScreen::CScriptedGameScreen(const std::string& scriptFile, const std::string& className)
    : Tessel::CGameScreen(className), m_scriptFile(scriptFile), m_className(className) {
    Tessel::CScriptManager& scripts = Tessel::CScriptManager::Instance();
    scripts.DoFile(m_scriptFile);
    // The first name picks the global to call, the second is its first argument. Until the call
    // returns m_object is still empty, so script code run by it cannot yet reach its object
    // through GetAssociatedLuaObject.
    m_object = scripts.CallFunction<luabind::object>(m_className, m_className, this);
}

CScriptedGameScreen::~CScriptedGameScreen() {
    // The order matters: the script needs its object for this last call, and the reference must be
    // dropped before collecting, or the object would stay reachable and survive both passes.
    CallObject("OnBeforeDestroy");
    m_object = luabind::object();
    // Twice: a first pass may only run finalisers that free more.
    Tessel::CScriptManager::Instance().CallFunction("collectgarbage", std::string("collect"));
    Tessel::CScriptManager::Instance().CallFunction("collectgarbage", std::string("collect"));
}

template <class... A>
void CScriptedGameScreen::CallObject(const std::string& method, const A&... args) {
    Tessel::CScriptManager::Instance().CallMethod(m_object, method, args...);
}

// ------------------------------------------------------------------ frame

bool CScriptedGameScreen::IsRegistered(const CGameObject* object) const {
    // Compares addresses only and never reads through the pointer, so it can be asked about an
    // object that has already been deleted.
    return object && std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

bool CScriptedGameScreen::IsPickable(const CGameObject* object) const {
    // The registry test comes first: the calls after it read the object, which may be gone.
    return IsRegistered(object) && object->IsVisible() && object->GetScrOpacity() > 0.0f &&
           m_ignored.count(object->GetName()) == 0;
}

CGameObject* CScriptedGameScreen::GetObjectUnderMouse() const {
    return IsRegistered(m_objectUnderMouse) ? m_objectUnderMouse : nullptr;
}

void CScriptedGameScreen::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    // Script code may delete objects here, which is why the remembered object is checked after
    // this call and not before it.
    CallObject("OnUpdate", dt);

    // A deleted object has left the registry; nothing is said of it any more.
    if (!IsRegistered(m_objectUnderMouse)) m_objectUnderMouse = nullptr;

    HGE* hge = Platform();
    float mx = 0.0f, my = 0.0f;
    if (hge) hge->Input_GetMousePos(&mx, &my);
    // Only a moving mouse picks: an object moving under a resting mouse does not count.
    if (mx != m_lastMouseX || my != m_lastMouseY) {
        CGameObject* previous = m_objectUnderMouse;
        // The cast gives null both when nothing was hit and when the hit is not a CGameObject.
        CGameObject* now = dynamic_cast<CGameObject*>(CInventory::PickObjectUnderMouse(mx, my, m_objects, m_ignored));
        // Stored before the events go out, so a handler asking GetObjectUnderMouse already gets
        // the new object.
        m_objectUnderMouse = now;
        // Moving from A to B gives leave A, then enter B; from A to empty space only leave A;
        // within A nothing.
        if (previous && previous != now) {
            CallObject("OnObjectMouseLeave", previous);
            if (now) CallObject("OnObjectMouseEnter", now);
        } else if (!previous && now) {
            CallObject("OnObjectMouseEnter", now);
        }
        m_lastMouseX = mx;
        m_lastMouseY = my;
    }

    // The object may have been hidden, ignored or taken away since the last pick.
    CGameObject* object = m_objectUnderMouse;
    // The pointer was read again after the handlers ran, and this check covers whatever they
    // changed.
    if (!hge || !IsPickable(object)) return;
    // A press wins when both edges fall in one frame. The release goes to the object under the
    // mouse at that moment, which need not be the one pressed.
    if (hge->Input_KeyDown(HGEK_LBUTTON)) CallObject("OnObjectMouseDown", object);
    else if (hge->Input_KeyUp(HGEK_LBUTTON)) CallObject("OnObjectMouseUp", object);
}

void CScriptedGameScreen::Render() {}

// ------------------------------------------------------------------ focus, buttons, list boxes

void CScriptedGameScreen::OnGainFocus() {
    // The base step runs before the script hears of the focus, here and in OnLostFocus.
    Tessel::CScreenEntity::OnGainFocus();
    CallObject("OnGainFocus");
}

void CScriptedGameScreen::OnLostFocus() {
    Tessel::CScreenEntity::OnLostFocus();
    CallObject("OnLostFocus");
}

// OnButtonPress in the header leads here too, so either entry makes the same script call.
void CScriptedGameScreen::ButtonPress(const std::string& name) { CallObject("OnButtonPress", name); }

void CScriptedGameScreen::OnButtonDepress(const std::string& name) { CallObject("OnButtonDepress", name); }

void CScriptedGameScreen::OnButtonMouseEnter(const std::string& name) { CallObject("OnButtonMouseEnter", name); }

void CScriptedGameScreen::OnButtonMouseLeave(const std::string& name) { CallObject("OnButtonMouseLeave", name); }

void CScriptedGameScreen::OnListboxClicked(const std::string& listboxName, const std::string& itemText) {
    CallObject("OnListboxClicked", listboxName, itemText);
}

CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFile, const std::string& className) {
    // The script file and the Lua constructor have already run when the pointer is returned; the
    // caller must not delete it.
    return new CScriptedGameScreen(scriptFile, className);
}
