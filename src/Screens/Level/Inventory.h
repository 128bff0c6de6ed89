// The level's tool bar: the tools the player found, each with an optional icon that
// stands for it once it rests in the bar, in twelve slots on a circle around an anchor
// object; new tools fly into the first free slot. Its look and most of its behaviour
// come from "data/Scripts/screens/inventory.lua". It also holds the mouse pick over a
// screen's objects that the panel and the scripted screens use. A child of the level
// screen.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Tessel/AppKit/Screens/GameScreen.h"
#include "hgevector.h"

namespace QuorFramework {
class CAnimationEffector;
}
namespace Tessel {
class CGameObjectBase;
class IAction;
}  // namespace Tessel
class CGameObject;
class CLevelScreen;

class CInventory : public Tessel::CGameScreen {
public:
    static constexpr int kSlotCount = 12;
    // The turn from one slot to the next, in radians (about 19.22 degrees).
    static constexpr float kSlotStep = 0.33549598f;
    // The point of the anchor's parent frame that slot 0 stands on.
    static constexpr float kFirstSlotX = 45.0f;
    static constexpr float kFirstSlotY = 473.0f;

    struct ToolInfo {
        ToolInfo() = default;
        ToolInfo(CGameObject* tool, CGameObject* icon) : m_tool(tool), m_icon(icon) {}
        CGameObject* m_tool = nullptr;
        CGameObject* m_icon = nullptr;  // null, or the same as m_tool, when the tool has none
    };
    // Scripts hold the records themselves: a record outlives the entry that it was.
    typedef boost::shared_ptr<ToolInfo> ToolInfoPtr;

    // At (-4, -4); runs "data/Scripts/screens/inventory.lua" and
    // "InventoryOnSceneLoad"(inventory).
    explicit CInventory(CLevelScreen* levelScreen);
    ~CInventory() override;

    // The object under the mouse (every frame), "InventoryOnUpdate", the left button.
    void Update(float dt) override;
    void Render() override;
    void OnGainFocus() override;
    // Clears the object under the mouse.
    void OnLostFocus() override;
    // "InventoryOnButtonPress"; "Pause" then goes to the level screen.
    void ButtonPress(const std::string& name) override;
    void OnButtonPress(const std::string& name) override { ButtonPress(name); }
    void OnButtonDepress(const std::string&) override {}
    void OnButtonMouseEnter(const std::string&) override {}
    void OnButtonMouseLeave(const std::string&) override {}

    // True when the inventory holds no tool at all.
    bool HasTools() const { return m_tools.empty(); }
    void AddTool(const std::string& name, const ToolInfo& info);
    // Frees the tool's slot (the later tools move down at once) and forgets the name;
    // a flight of the tool still under way is called off where it stands.
    void RemoveTool(const std::string& name);
    bool IsTool(const std::string& name) const { return m_tools.count(name) != 0; }
    bool IsTool(const CGameObject* object) const;
    bool IsToolLocked(CGameObject* object) const { return m_lockedTools.count(object) != 0; }
    void UnlockTools() { m_lockedTools.clear(); }
    unsigned int GetNTools() const { return (unsigned int)m_tools.size(); }
    // A missing name gets a new, empty entry.
    ToolInfo& GetToolInfo(const std::string& name) { return *GetToolRecord(name); }
    // The entry itself, shared: writes into it change the entry while the name is held,
    // and a holder keeps it after RemoveTool (or the inventory) lets it go.
    const ToolInfoPtr& GetToolRecord(const std::string& name);
    std::string GetToolName(const CGameObject* object) const;
    // Takes the first slot that is free or holds the name and flies the tool there in
    // the time (at once for 0). A flight of the same tool still under way ends unfinished.
    void MoveToolToFreeSlot(const std::string& name, float time);
    bool IsToolMoving(const std::string& name) const;
    void SetToolsVisible(bool visible, float time);
    bool IsToolsVisible() const { return m_toolsVisible; }
    // Appends twelve slots around the object; null is ignored.
    void SetToolsAnchor(CGameObject* anchor);
    CGameObject* GetToolsAnchor() const { return m_anchor; }
    // The object under the mouse from the last update, or null (also once it is gone).
    CGameObject* GetObjectUnderMouse() const;

    // A game object is being deleted: every live inventory forgets it as a tool, an icon,
    // the anchor, a locked tool and the object under the mouse, and every record a script
    // still holds forgets it too. The tools' names stay held, with null pointers, until the
    // scripts remove them.
    static void OnObjectGone(CGameObject* object);

    // The slots in order: their offsets from the anchor and the tools that hold them.
    struct Slot {
        hgeVector offset;
        std::string tool;  // empty when free
    };
    const std::list<Slot>& GetSlots() const { return m_slots; }

    // Of the objects, those visible, of screen opacity above 0, not named in skip and hit
    // pixel-exactly at the point: the one of greatest screen z, the first on ties.
    static Tessel::CGameObjectBase* PickObjectUnderMouse(float x, float y,
                                                         const std::vector<Tessel::CGameObjectBase*>& objects,
                                                         const std::set<std::string>& skip);

    // "ToolInfo" and "CInventory".
    static bool RegisterLuaClass();

private:
    void OnToolMoveToInventoryFinish(const std::string& name);
    void Forget(CGameObject* object);
    // A record that leaves the tools map while someone else holds it.
    static void Release(const ToolInfoPtr& record);
    // Ends a flight of the name still under way: its end never runs and its effectors
    // stop where they are.
    void CancelFlight(const std::string& name);
    // Without an anchor the inventory itself stands in, so the tools stay in the level.
    QuorFramework::CEntity* Anchor();

    CLevelScreen* m_levelScreen;
    std::map<std::string, ToolInfoPtr> m_tools;
    std::map<std::string, boost::shared_ptr<Tessel::IAction>> m_pendingFinishes;
    std::list<Slot> m_slots;
    CGameObject* m_objectUnderMouse = nullptr;
    CGameObject* m_anchor = nullptr;
    bool m_toolsVisible = false;
    std::set<CGameObject*> m_lockedTools;
    // The effectors of each flight under way, with the object each one moves.
    struct FlightEffector {
        QuorFramework::CEntity* target;
        QuorFramework::CAnimationEffector* effector;
    };
    std::map<std::string, std::vector<FlightEffector>> m_flightEffectors;
    // The flights' effectors hold it weakly, to ask whether the inventory runs: they
    // may outlive the inventory with their tool.
    boost::shared_ptr<CInventory* const> m_self;
};
