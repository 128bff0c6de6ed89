-- The base of the objects of close-ups and mini-games: the program calls all of these
-- methods of a scripted screen's object; a screen's own class keeps the ones it needs.

ScriptedScreenObject = {}
ScriptedScreenObject.__index = ScriptedScreenObject

-- A class of its own, looking up what it lacks here.
function ScriptedScreenObject.Class()
    local class = setmetatable({}, ScriptedScreenObject)
    class.__index = class
    return class
end

function ScriptedScreenObject:OnUpdate(dt) end
function ScriptedScreenObject:OnObjectMouseEnter(object) APP:SetCustomCursor("CursorActive") end
function ScriptedScreenObject:OnObjectMouseLeave(object) APP:SetCustomCursor("CursorDefault") end
function ScriptedScreenObject:OnObjectMouseDown(object) end
function ScriptedScreenObject:OnObjectMouseUp(object) end
function ScriptedScreenObject:OnButtonPress(name) end
function ScriptedScreenObject:OnButtonDepress(name) end
function ScriptedScreenObject:OnButtonMouseEnter(name) PlaySound("BtnOver") end
function ScriptedScreenObject:OnButtonMouseLeave(name) end
function ScriptedScreenObject:OnListboxClicked(name, item) end
function ScriptedScreenObject:OnGainFocus() end
function ScriptedScreenObject:OnLostFocus() end
function ScriptedScreenObject:OnBeforeDestroy() end
