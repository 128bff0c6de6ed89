#include "src/Screens/Level/Inventory.h"

#include <algorithm>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"
#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "engine/Entities/SpriteHitTest.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"

namespace {
using QuorFramework::CAnimationEffector;

HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}

hgeVector Rotated(hgeVector v, float angle) {
    v.Rotate(angle);
    return v;
}

// A self-registering effector on the target, played once forward.
template <class Effector>
Effector* OnceForward(Effector* effector, QuorFramework::CEntity* target) {
    effector->AttachTo(target);
    effector->SetMode(2);
    return effector;
}

Tessel::CAutoRegisterAnimationEffector* StartEffector(QuorFramework::CEntity* target) {
    return OnceForward(new Tessel::CAutoRegisterAnimationEffector(), target);
}

// The effector of a flight into a slot. A tool that flies home from the player's hand has
// no parent, so the inventory's pause does not reach its effector through the tree: it
// waits by itself in every frame that the inventory's update is skipped, as the flight's
// end on the inventory's timer does.
class CFlightEffector : public Tessel::CAutoRegisterAnimationEffector {
public:
    explicit CFlightEffector(const boost::shared_ptr<CInventory* const>& owner) : m_owner(owner) {}

    void Update(float dt) override {
        // An inventory that is gone leaves the flight to run out.
        const boost::shared_ptr<CInventory* const> owner = m_owner.lock();
        if (owner && !(*owner)->IsActive()) return;
        Tessel::CAutoRegisterAnimationEffector::Update(dt);
    }

private:
    boost::weak_ptr<CInventory* const> m_owner;
};

// An icon equal to the tool stands for no icon.
CGameObject* IconOf(const CInventory::ToolInfo& info) { return info.m_icon != info.m_tool ? info.m_icon : nullptr; }

bool IsChildOf(const QuorFramework::CEntity* child, const QuorFramework::CEntity* parent) {
    const std::vector<QuorFramework::CEntity*>& children = parent->GetChildren();
    return std::find(children.begin(), children.end(), child) != children.end();
}

// Every inventory alive: a game object that goes tells each of them, however the
// inventory came to hold it (a tool, an icon, a record the scripts wrote, the anchor).
std::vector<CInventory*>& LiveInventories() {
    static std::vector<CInventory*> live;
    return live;
}

// Records that left their inventory while a script still held them: they forget a game
// object that goes as the held ones do, so a script never reads a deleted object there.
std::vector<boost::weak_ptr<CInventory::ToolInfo>>& ReleasedRecords() {
    static std::vector<boost::weak_ptr<CInventory::ToolInfo>> released;
    return released;
}

void DropExpiredRecords() {
    std::vector<boost::weak_ptr<CInventory::ToolInfo>>& released = ReleasedRecords();
    released.erase(std::remove_if(released.begin(), released.end(),
                                  [](const boost::weak_ptr<CInventory::ToolInfo>& r) { return r.expired(); }),
                   released.end());
}
}  // namespace

CInventory::CInventory(CLevelScreen* levelScreen)
    : Tessel::CGameScreen(""), m_levelScreen(levelScreen), m_self(boost::make_shared<CInventory* const>(this)) {
    LiveInventories().push_back(this);
    SetXY(-4.0f, -4.0f);
    Tessel::CScriptManager& scripts = Tessel::CScriptManager::Instance();
    scripts.DoFile("data/Scripts/screens/inventory.lua");
    scripts.CallFunction("InventoryOnSceneLoad", this);
}

CInventory::~CInventory() {
    std::vector<CInventory*>& live = LiveInventories();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (const auto& entry : m_tools) Release(entry.second);
}

void CInventory::OnObjectGone(CGameObject* object) {
    for (CInventory* inventory : LiveInventories()) inventory->Forget(object);
    DropExpiredRecords();
    for (const boost::weak_ptr<ToolInfo>& released : ReleasedRecords()) {
        const ToolInfoPtr record = released.lock();
        if (!record) continue;
        if (record->m_tool == object) record->m_tool = nullptr;
        if (record->m_icon == object) record->m_icon = nullptr;
    }
}

void CInventory::Release(const ToolInfoPtr& record) {
    // Only the map holds it: it goes with the entry.
    if (!record || record.use_count() <= 1) return;
    DropExpiredRecords();
    ReleasedRecords().push_back(record);
}

void CInventory::Forget(CGameObject* object) {
    if (m_objectUnderMouse == object) m_objectUnderMouse = nullptr;
    if (m_anchor == object) m_anchor = nullptr;
    m_lockedTools.erase(object);
    for (auto& entry : m_tools) {
        if (entry.second->m_tool == object) entry.second->m_tool = nullptr;
        if (entry.second->m_icon == object) entry.second->m_icon = nullptr;
    }
    // Its effectors go with it; a later cancel must not look at its children.
    for (auto& flight : m_flightEffectors) {
        std::vector<FlightEffector>& effectors = flight.second;
        effectors.erase(std::remove_if(effectors.begin(), effectors.end(),
                                       [object](const FlightEffector& e) { return e.target == object; }),
                        effectors.end());
    }
}

QuorFramework::CEntity* CInventory::Anchor() {
    if (m_anchor) return m_anchor;
    return this;
}

// ------------------------------------------------------------------ frame, focus, buttons

void CInventory::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    HGE* hge = Platform();
    float mx = 0.0f, my = 0.0f;
    if (hge) hge->Input_GetMousePos(&mx, &my);
    // Every frame, moved or not: the play field asks for it in the same frame.
    m_objectUnderMouse = dynamic_cast<CGameObject*>(PickObjectUnderMouse(mx, my, m_objects, std::set<std::string>()));
    Tessel::CScriptManager::Instance().CallFunction("InventoryOnUpdate", dt);
    if (hge && hge->Input_KeyDown(HGEK_LBUTTON))
        if (CGameObject* object = GetObjectUnderMouse())
            Tessel::CScriptManager::Instance().CallFunction("InventoryOnObjectMouseDown", object);
}

void CInventory::Render() {}

void CInventory::OnGainFocus() {}

void CInventory::OnLostFocus() { m_objectUnderMouse = nullptr; }

void CInventory::ButtonPress(const std::string& name) {
    Tessel::CScriptManager::Instance().CallFunction("InventoryOnButtonPress", name);
    if (name == "Pause" && m_levelScreen) m_levelScreen->ButtonPress("Pause");
}

CGameObject* CInventory::GetObjectUnderMouse() const {
    // A registered object leaves the registry when it is deleted; until the next
    // update the stored pick may name one that is gone.
    if (!m_objectUnderMouse) return nullptr;
    const auto it = std::find(m_objects.begin(), m_objects.end(), m_objectUnderMouse);
    return it == m_objects.end() ? nullptr : m_objectUnderMouse;
}

// ------------------------------------------------------------------ the pick

Tessel::CGameObjectBase* CInventory::PickObjectUnderMouse(float x, float y,
                                                          const std::vector<Tessel::CGameObjectBase*>& objects,
                                                          const std::set<std::string>& skip) {
    Tessel::CGameObjectBase* best = nullptr;
    float bestZ = 0.0f;
    for (Tessel::CGameObjectBase* object : objects) {
        if (!object || !object->IsVisible() || object->GetScrOpacity() <= 0.0f) continue;
        if (!skip.empty() && skip.count(object->GetName())) continue;
        if (!QuorFramework::IsScreenPointOnSprite(object, &object->GetAnimation(), x, y)) continue;
        const float z = object->GetScrZ();
        // Strictly greater: of equal z the one registered first stays.
        if (!best || z > bestZ) {
            best = object;
            bestZ = z;
        }
    }
    return best;
}

// ------------------------------------------------------------------ tools

bool CInventory::IsTool(const CGameObject* object) const {
    if (!object) return false;
    for (const auto& entry : m_tools)
        if (entry.second->m_tool == object || entry.second->m_icon == object) return true;
    return false;
}

std::string CInventory::GetToolName(const CGameObject* object) const {
    if (!object) return "";
    for (const auto& entry : m_tools)
        if (entry.second->m_tool == object || entry.second->m_icon == object) return entry.first;
    return "";
}

void CInventory::AddTool(const std::string& name, const ToolInfo& info) {
    CGameObject* tool = info.m_tool;
    CGameObject* icon = info.m_icon;
    CPlayField* field = m_levelScreen ? m_levelScreen->GetPlayField() : nullptr;
    const float opacity = m_toolsVisible ? 1.0f : 0.0f;
    if (tool) {
        if (m_levelScreen && m_levelScreen->HasObject(tool->GetName())) {
            m_levelScreen->UnregisterGameObject(tool);
            RegisterGameObject(tool);
        }
        if (field) field->IgnoreOnTestPoint(tool->GetName());
        tool->AttachTo(Anchor());
        tool->SetVisible(true);
        tool->SetOpacity(opacity);
    }
    if (icon && icon != tool) {
        if (m_levelScreen) m_levelScreen->UnregisterGameObject(icon);
        if (field) field->IgnoreOnTestPoint(icon->GetName());
        RegisterGameObject(icon);
        icon->AttachTo(this);
        icon->SetVisible(false);
        icon->SetOpacity(opacity);
    }
    // Written into the entry of that name when there is one, so a script that holds it
    // sees the new tool.
    ToolInfoPtr& record = m_tools[name];
    if (record) *record = info;
    else record = boost::make_shared<ToolInfo>(info);
}

void CInventory::RemoveTool(const std::string& name) {
    // Its end would bring the name back as an empty entry.
    CancelFlight(name);
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (it->tool != name) continue;
        it->tool.clear();
        for (auto later = std::next(it); later != m_slots.end(); ++later) {
            if (later->tool.empty()) continue;
            const std::string moved = later->tool;
            later->tool.clear();
            MoveToolToFreeSlot(moved, 0.0f);
        }
        break;
    }
    const auto entry = m_tools.find(name);
    if (entry != m_tools.end()) {
        m_lockedTools.erase(entry->second->m_tool);
        Release(entry->second);
        m_tools.erase(entry);
    }
}

const CInventory::ToolInfoPtr& CInventory::GetToolRecord(const std::string& name) {
    ToolInfoPtr& record = m_tools[name];
    if (!record) record = boost::make_shared<ToolInfo>();
    return record;
}

bool CInventory::IsToolMoving(const std::string& name) const {
    const auto it = m_pendingFinishes.find(name);
    return it != m_pendingFinishes.end() && it->second;
}

void CInventory::CancelFlight(const std::string& name) {
    const auto pending = m_pendingFinishes.find(name);
    if (pending != m_pendingFinishes.end() && pending->second) {
        pending->second->Finish();
        pending->second.reset();
    }
    const auto flight = m_flightEffectors.find(name);
    if (flight == m_flightEffectors.end()) return;
    for (const FlightEffector& e : flight->second) {
        // One that went with its object (or alone) is not touched.
        if (!IsChildOf(e.effector, e.target)) continue;
        e.effector->Stop();
        e.effector->Destroy();
    }
    m_flightEffectors.erase(flight);
}

void CInventory::SetToolsAnchor(CGameObject* anchor) {
    if (!anchor) return;
    m_anchor = anchor;
    const hgeVector v(kFirstSlotX - anchor->GetX(), kFirstSlotY - anchor->GetY());
    for (int i = 0; i < kSlotCount; ++i) m_slots.push_back(Slot{Rotated(v, float(i) * kSlotStep), std::string()});
}

void CInventory::MoveToolToFreeSlot(const std::string& name, float time) {
    // A flight still under way would pull the tool back and end it a second time.
    CancelFlight(name);

    hgeVector offset(0.0f, 0.0f);
    for (Slot& slot : m_slots) {
        if (slot.tool.empty() || slot.tool == name) {
            slot.tool = name;
            offset = slot.offset;
            break;
        }
    }
    const ToolInfo info = GetToolInfo(name);
    CGameObject* tool = info.m_tool;
    if (tool) m_lockedTools.insert(tool);

    QuorFramework::CEntity* anchor = Anchor();
    const hgeVector w = Rotated(offset, anchor->GetAngle());
    const hgeVector target(anchor->GetX() + w.x, anchor->GetY() + w.y);

    if (time == 0.0f) {
        if (tool) tool->SetXY(target.x, target.y);
        if (CGameObject* icon = IconOf(info)) icon->SetXY(target.x, target.y);
        OnToolMoveToInventoryFinish(name);
        return;
    }

    std::vector<FlightEffector>& effectors = m_flightEffectors[name];
    if (tool) {
        CFlightEffector* flight = OnceForward(new CFlightEffector(m_self), tool);
        flight->SetKey(CAnimationEffector::TRACK_X, 0.0f, tool->GetX());
        flight->SetKey(CAnimationEffector::TRACK_Y, 0.0f, tool->GetY());
        flight->SetKey(CAnimationEffector::TRACK_X, time, target.x);
        flight->SetKey(CAnimationEffector::TRACK_Y, time, target.y);
        flight->Play();
        effectors.push_back(FlightEffector{tool, flight});
    }
    if (CGameObject* icon = IconOf(info)) {
        CFlightEffector* flight = OnceForward(new CFlightEffector(m_self), icon);
        flight->SetKey(CAnimationEffector::TRACK_X, 0.0f, icon->GetScrX() - GetScrX());
        flight->SetKey(CAnimationEffector::TRACK_Y, 0.0f, icon->GetScrY() - GetScrY());
        flight->SetKey(CAnimationEffector::TRACK_X, time, target.x);
        flight->SetKey(CAnimationEffector::TRACK_Y, time, target.y);
        flight->Play();
        effectors.push_back(FlightEffector{icon, flight});
    }
    m_pendingFinishes[name] = m_timer.Add([this, name]() { OnToolMoveToInventoryFinish(name); }, time,
                                          TESSEL_ACTION_HERE + "a tool ends its flight into a slot");
}

void CInventory::OnToolMoveToInventoryFinish(const std::string& name) {
    m_pendingFinishes[name].reset();
    m_flightEffectors.erase(name);
    const ToolInfo info = GetToolInfo(name);
    CGameObject* tool = info.m_tool;
    if (!tool) return;
    m_lockedTools.erase(tool);
    QuorFramework::CEntity* anchor = Anchor();
    tool->AttachTo(anchor);
    if (CGameObject* icon = IconOf(info)) {
        tool->SetVisible(false);
        icon->SetVisible(true);
    }
    const hgeVector d =
        Rotated(hgeVector(tool->GetX() - anchor->GetX(), tool->GetY() - anchor->GetY()), -anchor->GetAngle());
    tool->SetXY(d.x, d.y);
    // Once more at the timer's next update, after the flight's effector wrote its end.
    m_timer.Add(
        [this, name, tool, d]() {
            const auto it = m_tools.find(name);
            if (it != m_tools.end() && it->second->m_tool == tool) tool->SetXY(d.x, d.y);
        },
        0.0f, TESSEL_ACTION_HERE + "a tool rests in its slot");
}

void CInventory::SetToolsVisible(bool visible, float time) {
    if (visible == m_toolsVisible) return;
    m_toolsVisible = visible;
    for (const auto& entry : m_tools) {
        QuorFramework::CEntity* target = entry.second->m_icon ? entry.second->m_icon : entry.second->m_tool;
        if (!target) continue;
        Tessel::CAutoRegisterAnimationEffector* fade = StartEffector(target);
        fade->SetKey(CAnimationEffector::TRACK_OPACITY, 0.0f, visible ? 0.0f : 1.0f);
        fade->SetKey(CAnimationEffector::TRACK_OPACITY, time, visible ? 1.0f : 0.0f);
        fade->Play();
    }
}
