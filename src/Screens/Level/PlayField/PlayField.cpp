/*
 * Runs the scene of a level: it holds the objects, finds the one under the mouse on each update,
 * and passes moves, clicks, finds and tools on to the level's script object. A list keeps the
 * objects in creation order, and a map leads from a name to its place in the list; creating fills
 * both and Forget empties both. An update picks first and sends the button edges afterwards, so a
 * click acts on the object just found. Script handlers can remove objects in the middle of an
 * operation, so several steps look the object up again after a call.
 */
#include "src/Screens/Level/PlayField/PlayField.h"

#include <algorithm>
#include <vector>

#include "Tessel/AppKit/Entities/SoundEntity.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/Application.h"
#include "Tessel/Core/Console.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/SpriteHitTest.h"
#include "engine/Movie/MovieEntity.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Screens/Level/Hint.h"
#include "src/Screens/Level/Inventory.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/Task.h"

namespace {
// Null without an engine; Update then reads no buttons and ShowHint takes the first candidate.
HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}

// Sound and movie children halt and go on with the field.
void StopMedia(QuorFramework::CEntity* child) {
    if (dynamic_cast<Tessel::CSoundEntity*>(child) || dynamic_cast<QuorFramework::CMovieEntity*>(child)) child->Stop();
}
void GoMedia(QuorFramework::CEntity* child) {
    if (dynamic_cast<Tessel::CSoundEntity*>(child) || dynamic_cast<QuorFramework::CMovieEntity*>(child)) child->Go();
}
}  // namespace

bool CPlayField::s_trackObjectUnderMouse = false;

CPlayField::CPlayField(CLevelScreen* levelScreen) : m_levelScreen(levelScreen) {
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(this);
    Tessel::CScriptManager::Instance().SetGlobal("play_field", this);
    m_hint = new Hint();
    m_hint->Hide();
    m_hint->AttachTo(this);
    m_hint->SetZ(kHintZ);
}

CPlayField::~CPlayField() {
    if (Tessel::CSingleton<CGameManager>::HasInstance()) Tessel::CSingleton<CGameManager>::Instance().SavePlayers();
    // Scripts must not reach a deleted field through the global.
    if (lua_State* L = Tessel::CScriptManager::HasInstance() ? Tessel::CScriptManager::GetLuaState() : nullptr) {
        luabind::object global = luabind::globals(L)["play_field"];
        // A script may have put another kind of value into the global; the nothrow cast then gives
        // an empty result instead of an exception in a destructor.
        boost::optional<CPlayField*> field = luabind::object_cast_nothrow<CPlayField*>(global);
        // Cleared only while it still names this field: a newer field sets the global in its
        // constructor, and must not lose it when the older one is deleted.
        if (field && *field == this) luabind::globals(L)["play_field"] = luabind::object();
    }
    // An object deleted after the field would call OnObjectGone through its back pointer, so the
    // pointer is cleared here.
    for (CGameObject* object : m_objects)
        if (object->GetPlayField() == this) object->SetPlayField(nullptr);
}

// The Lua object is fetched anew for each call, and without a level screen the call is dropped. A
// handler reached this way can remove or delete objects, so a pointer held across the call needs a
// new check.
template <class... A>
void CPlayField::CallLevel(const std::string& method, const A&... args) {
    if (!m_levelScreen) return;
    Tessel::CScriptManager::Instance().CallMethod(m_levelScreen->GetLuaObject(), method, args...);
}

// ------------------------------------------------------------------ frame

void CPlayField::Update(float dt) {
    UpdateObjectUnderMouse();
    // Sent on each update while the mouse rests on an object, besides the call made on arrival, so
    // the handler must bear repeats.
    if (m_objectUnderMouse) CallLevel("OnObjectMouseEnter", m_objectUnderMouse);
    CallLevel("OnUpdate", dt);
    if (HGE* hge = Platform()) {
        // Each edge once, in this order; a handler may pause or destroy the field.
        if (hge->Input_KeyDown(HGEK_LBUTTON)) OnMouseButton(HGEK_LBUTTON, true);
        if (hge->Input_KeyUp(HGEK_LBUTTON)) OnMouseButton(HGEK_LBUTTON, false);
        if (hge->Input_KeyDown(HGEK_RBUTTON)) OnMouseButton(HGEK_RBUTTON, true);
        if (hge->Input_KeyUp(HGEK_RBUTTON)) OnMouseButton(HGEK_RBUTTON, false);
    }
    if (!m_timer.IsPaused()) m_timer.Update(dt);
}

void CPlayField::Render() {}

void CPlayField::Stop() {
    QuorFramework::CEntity::Stop();
    // Walked by index with the size read on each pass, so a child list that changes during Stop
    // leaves no dead iterator behind.
    for (size_t i = 0; i < m_children.size(); ++i) StopMedia(m_children[i]);
}

void CPlayField::Go() {
    QuorFramework::CEntity::Go();
    for (size_t i = 0; i < m_children.size(); ++i) GoMedia(m_children[i]);
}

// A release is reported whatever is under the mouse, with a null object over empty ground, so a
// script that began something on a press can end it anywhere. A press needs an object. With a tool
// in hand it becomes OnToolApply, which is not told the button; otherwise it becomes
// OnObjectMouseDown, unless the field is paused.
void CPlayField::OnMouseButton(int button, bool down) {
    CGameObject* object = m_objectUnderMouse;
    if (!down) {
        CallLevel("OnObjectMouseUp", object, button);
        return;
    }
    if (!object) return;
    // Pressing the hinted object ends its hint, but m_lastHinted stays set, so the next ShowHint
    // still tries to choose another.
    if (object == m_lastHinted && m_hint) m_hint->Stop();
    if (!m_tool.empty()) CallLevel("OnToolApply", m_tool, object);
    else if (!IsPaused()) CallLevel("OnObjectMouseDown", object, button);
}

// ------------------------------------------------------------------ picking

bool CPlayField::IsPickable(const CGameObject* object) const {
    // The ignore set holds names, not pointers: a name can be ignored before its object exists,
    // and stays ignored when the object is deleted and made again.
    return object->IsVisible() && object->GetScrOpacity() > 0.0f && m_ignored.count(object->GetName()) == 0;
}

// Walks the objects in creation order and keeps the greatest screen depth. With depths 1, 3 and 3
// under the point, the second object replaces the first and the third does not replace the second.
CGameObject* CPlayField::FindTopmostObject(const hgeVector& point) const {
    CGameObject* best = nullptr;
    float bestZ = 0.0f;
    for (CGameObject* object : m_objects) {
        // Skipped before the depth comparison, so a hidden or ignored object does not cover those
        // beneath it.
        if (!IsPickable(object)) continue;
        if (!QuorFramework::IsScreenPointOnSprite(object, &object->GetAnimation(), point)) continue;
        const float z = object->GetScrZ();
        // Strictly greater: of equal z the earlier object stays.
        if (!best || z > bestZ) {
            best = object;
            bestZ = z;
        }
    }
    return best;
}

void CPlayField::UpdateObjectUnderMouse() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    const hgeVector mouse = engine ? hgeVector(engine->m_mouseX, engine->m_mouseY) : m_prevMouse;
    CallLevel("OnMouseMove", m_prevMouse, mouse);
    // Read only after the move handler has run: if that deletes the object, OnObjectGone clears
    // the member and no leave call is made with a dead pointer.
    CGameObject* previous = m_objectUnderMouse;

    CGameObject* now = nullptr;
    CPanel* panel = m_levelScreen ? m_levelScreen->GetPanel() : nullptr;
    CInventory* inventory = m_levelScreen ? m_levelScreen->GetInventory() : nullptr;
    // The panel comes before the inventory, and both before the scene. An object under the mouse
    // on the panel blocks the scene even with a tool in hand.
    if (panel && panel->GetObjectUnderMouse()) {
        now = nullptr;
    } else if (inventory && inventory->GetObjectUnderMouse()) {
        // With a tool in hand only that tool's own picture blocks the scene.
        if (!m_tool.empty() && inventory->GetObjectUnderMouse()->GetName() != m_tool) now = FindTopmostObject(mouse);
    } else {
        now = FindTopmostObject(mouse);
    }
    // Stored before the handlers run, so that a removal made by the leave handler can clear it and
    // the test below notices.
    m_objectUnderMouse = now;

    if (previous != now) {
        if (previous) CallLevel("OnObjectMouseLeave", previous);
        // The leave handler may have removed or deleted the new object.
        if (now && m_objectUnderMouse == now) {
            CallLevel("OnObjectMouseEnter", now);
            if (s_trackObjectUnderMouse) Tessel::ConsolePrint("Obj under mouse:" + now->GetName());
        }
    }
    m_prevMouse = mouse;
}

// ------------------------------------------------------------------ objects

CGameObject* CPlayField::CreateObject(const std::string& name, Tessel::CAnimation* animation, float x, float y, float z,
                                      float angle, float scaleX, float scaleY) {
    // A name stands for one object at a time. For a name in use the existing object comes back
    // unchanged and the other arguments have no effect. The caller gives up the animation in each
    // case, even when no new object results.
    if (CGameObject* existing = GetObject(name)) {
        CHtmlLog::Instance().Error(
            "Trying to create object with dublicating name, \t\t\t\t\t\t "
            "reference to existing object returned instead - " +
            name);
        // The animation was handed over for an object that is not made; one that an
        // object of the field owns already stays with it.
        const bool owned = std::any_of(m_objects.begin(), m_objects.end(),
                                       [&](CGameObject* o) { return &o->GetAnimation() == animation; });
        if (!owned) delete animation;
        return existing;
    }
    Tessel::CApplication* app = dynamic_cast<Tessel::CApplication*>(QuorFramework::CEngine::Instance());
    const std::shared_ptr<Tessel::CFactoryBase> factory = app ? app->GetFactory() : nullptr;
    if (!factory) {
        CHtmlLog::Instance().Error("CPlayField::CreateObject: no game-object factory is installed; \"" + name +
                                   "\" was not made.");
        delete animation;
        return nullptr;
    }
    // The angle arrives in degrees and the object takes radians: 90 becomes about 1.5708.
    Tessel::CGameObjectBase* made =
        factory->CreateObject(name, animation, x, y, z, angle * 3.1415927f / 180.0f, scaleX, scaleY);
    CGameObject* object = dynamic_cast<CGameObject*>(made);
    if (!object) {
        CHtmlLog::Instance().Error("CPlayField::CreateObject: the factory did not make a game object for \"" + name +
                                   "\".");
        if (made) made->Destroy();
        return nullptr;
    }
    if (m_levelScreen) m_levelScreen->RegisterGameObject(object);
    object->AttachTo(this);
    // The list iterator stays valid while other objects come and go, so the map can keep it and
    // Forget can erase without a search.
    m_objectMap[name] = m_objects.insert(m_objects.end(), object);
    object->SetPlayField(this);
    return object;
}

bool CPlayField::HasObject(const std::string& name) const { return m_objectMap.count(name) != 0; }

CGameObject* CPlayField::GetObject(const std::string& name) const {
    const auto it = m_objectMap.find(name);
    return it == m_objectMap.end() ? nullptr : *it->second;
}

// Takes the object out of the field but does not destroy it. It is left without a parent, so the
// caller must destroy it or give it a new place.
void CPlayField::RemoveObject(const std::string& name) {
    CGameObject* object = GetObject(name);
    if (!object) return;
    if (object == m_objectUnderMouse) {
        // Called while the object is still in the list and the map, so the handler can still find
        // it by name.
        CallLevel("OnObjectMouseLeave", object);
        m_objectUnderMouse = nullptr;
    }
    // The leave handler may have removed it already.
    if (GetObject(name) != object) return;
    if (m_levelScreen) m_levelScreen->UnregisterGameObject(object);
    object->Detach();
    Forget(object);
}

void CPlayField::DeleteObject(const std::string& name) {
    CGameObject* object = GetObject(name);
    if (!object) return;
    // The pointer was fetched beforehand because the name no longer leads to the object after
    // this.
    RemoveObject(name);
    object->Destroy();
}

void CPlayField::Forget(CGameObject* object) {
    const auto it = m_objectMap.find(object->GetName());
    // The name may lead to another object or to none; then this one is taken out of the list by
    // address and the map is left alone.
    if (it != m_objectMap.end() && *it->second == object) {
        m_objects.erase(it->second);
        m_objectMap.erase(it);
    } else {
        m_objects.remove(object);
    }
    object->SetPlayField(nullptr);
    // Nothing can match it any more; a later object may be made at the same address.
    if (m_lastHinted == object) m_lastHinted = nullptr;
}

// Called from the object's destructor, so unlike RemoveObject it makes no leave call: a script
// must not be handed an object that is being destroyed.
void CPlayField::OnObjectGone(CGameObject* object) {
    if (m_objectUnderMouse == object) m_objectUnderMouse = nullptr;
    if (m_lastHinted == object) m_lastHinted = nullptr;
    if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end()) Forget(object);
}

// ------------------------------------------------------------------ found objects and tools

void CPlayField::OnObjectFound(CGameObject* object) {
    // Only an object the field holds: a second call would start a second flight.
    if (!object || object->GetPlayField() != this || GetObject(object->GetName()) != object) return;
    // Copied because the handlers may delete the object; the check after them then needs only the
    // name and the old address.
    const std::string name = object->GetName();
    CallLevel("OnObjectMouseLeave", object);
    CallLevel("OnObjectFound", object);
    // The handlers may have taken it out of the field (or found it already).
    if (GetObject(name) != object) return;
    if (m_levelScreen) {
        m_levelScreen->OnObjectFound(object);
        // No flight (no task lists it): out of the field it would have no parent and
        // outlive the level.
        if (!m_levelScreen->GetObjectsInFlight().count(object)) return;
    }
    // From here on the object cannot be picked, hinted or found again, as those look only at what
    // the field holds.
    RemoveObject(name);
}

void CPlayField::OnToolFound(const std::string& name, CGameObject* tool, CGameObject* icon) {
    CInventory* inventory = m_levelScreen ? m_levelScreen->GetInventory() : nullptr;
    if (inventory) {
        // Put into the inventory before the script is told, so an OnToolFound handler can already
        // look the tool up there.
        inventory->AddTool(name, CInventory::ToolInfo(tool, icon));
        inventory->MoveToolToFreeSlot(name, 0.0f);
    }
    if (!m_levelScreen) return;
    const luabind::object level = m_levelScreen->GetLuaObject();
    if (level.is_valid() && luabind::type(level) != LUA_TNIL) {
        CallLevel("OnToolFound", tool);
        return;
    }
    // Found while the level object is being made: tell it once it exists. The tool is
    // asked for by name then, so a tool deleted meanwhile is not reached.
    m_timer.Add(
        [this, name]() {
            CInventory* inv = m_levelScreen ? m_levelScreen->GetInventory() : nullptr;
            CGameObject* t = inv && inv->IsTool(name) ? inv->GetToolInfo(name).m_tool : nullptr;
            // A tool that has left the inventory by then is passed as null, so the handler must
            // accept nil.
            CallLevel("OnToolFound", t);
        },
        0.0f, TESSEL_ACTION_HERE + "the level object hears of a tool found while it was made");
}

// An unknown name is logged and leaves the tool in hand as it was. An empty name puts the tool
// away, without an OnSetTool call.
void CPlayField::SetTool(const std::string& name) {
    CInventory* inventory = m_levelScreen ? m_levelScreen->GetInventory() : nullptr;
    if (!name.empty()) {
        CGameObject* tool = inventory && inventory->IsTool(name) ? inventory->GetToolInfo(name).m_tool : nullptr;
        if (!tool) {
            CHtmlLog::Instance().Warning("CPlayField::SetTool: there is no tool \"" + name + "\".");
            return;
        }
        // Raised by one while in hand and lowered by one on the empty name: a layer of 5 becomes
        // 6, then 5 again.
        tool->SetLayer(tool->GetLayer() + 1.0f);
        m_tool = name;
        tool->Detach();
        CallLevel("OnSetTool", name);
        return;
    }
    // The tool in hand may have been removed from the inventory meanwhile.
    CGameObject* held =
        inventory && !m_tool.empty() && inventory->IsTool(m_tool) ? inventory->GetToolInfo(m_tool).m_tool : nullptr;
    if (held) held->SetLayer(held->GetLayer() - 1.0f);
    m_tool.clear();
}

void CPlayField::IgnoreTaskObjectsOnTestPoint(const CTask& task) {
    for (const std::string& name : task.GetObjects()) m_ignored.insert(name);
}

// Ignoring is not counted: one call here undoes any number of earlier ones, also for a name that
// was ignored on behalf of another task.
void CPlayField::DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task) {
    for (const std::string& name : task.GetObjects()) m_ignored.erase(name);
}

// ------------------------------------------------------------------ hint

void CPlayField::ShowHint() {
    std::vector<CGameObject*> candidates;
    for (CGameObject* object : m_objects) {
        if (!m_levelScreen || !m_levelScreen->IsTaskObject(object->GetName())) continue;
        if (!object->IsVisible()) continue;
        // An object whose own opacity is 0 still counts, but one that has opacity of its own and
        // is 0 on screen does not. As own and screen opacity: 0 and 0 is in, 1 and 1 is in, 1 and
        // 0 is out.
        if (object->GetOpacity() == 0.0f || object->GetScrOpacity() != 0.0f) candidates.push_back(object);
    }

    std::vector<std::string> extra;
    const luabind::object list =
        Tessel::CScriptManager::Instance().CallFunction<luabind::object>("GetAdditionalHintObjects");
    if (list.is_valid() && luabind::type(list) == LUA_TTABLE) {
        for (luabind::iterator it(list), end; it != end; ++it) {
            boost::optional<std::string> name = luabind::object_cast_nothrow<std::string>(*it);
            if (name) extra.push_back(*name);
        }
    }
    // The script's names are a last resort: they are struck from the candidates and come back only
    // when nothing else is left. With candidates a and b and the extra name b, only a remains.
    // With b alone and the extras b and c, both are candidates if the field holds them, without
    // the task and visibility tests above.
    if (!extra.empty()) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](CGameObject* o) {
                                            return std::find(extra.begin(), extra.end(), o->GetName()) != extra.end();
                                        }),
                         candidates.end());
        if (candidates.empty()) {
            // A name that is no object of the field gives no candidate.
            for (const std::string& name : extra)
                if (CGameObject* object = GetObject(name)) candidates.push_back(object);
        }
    }
    // With nothing to point at, a hint already shown, the last hinted object and the sound are all
    // left alone.
    if (candidates.empty()) return;

    CGameObject* target = candidates.front();
    HGE* hge = Platform();
    if (candidates.size() > 1 && hge) {
        size_t pick = size_t(hge->Random_Int(0, int(candidates.size()) - 1));
        // Keeps the index inside the list whatever the generator returns; a negative number turns
        // into a huge size_t and is caught here too.
        if (pick >= candidates.size()) pick = candidates.size() - 1;
        // Avoids hinting the same object twice running while there is another choice. With a, b
        // and c, and b hinted last, drawing index 1 strikes b out and the second draw is between a
        // and c. A lone candidate never gets here and is hinted again.
        if (candidates[pick] == m_lastHinted) {
            candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
            pick = candidates.size() > 1 ? size_t(hge->Random_Int(0, int(candidates.size()) - 1)) : 0;
            if (pick >= candidates.size()) pick = candidates.size() - 1;
        }
        target = candidates[pick];
    }
    m_lastHinted = target;
    if (m_hint) m_hint->Show(target);
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (QuorFramework::AudioManager* audio = engine ? engine->GetAudioManager() : nullptr)
        audio->PlaySound("hint", false);
}
