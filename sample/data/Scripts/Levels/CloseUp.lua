-- The close-up of the desk's drawer: papers and, until it is taken, the key.

local CloseUp = {}
CloseUp.__index = CloseUp

-- The program calls the class with its name and the screen, for the screen's object.
function DrawerCloseUp(className, screen)
    local self = setmetatable({screen = screen, level = Levels.level}, CloseUp)
    screen:SetZ(90)
    screen:SetFadeSpeedMultiplier(4)
    screen:SetOpacity(0)
    screen:ScreenShow()
    Ui.Picture(screen, "data/Pictures/Level1/closeup.png", 512, 330)
    if not self.level.keyTaken then
        screen:CreateObject("key", CreateAnimationByTextureName("data/Pictures/Level1/key.png"), 650, 390, 5, -18, 1, 1)
    end
    local close = CreateButton("CloseUp", "CloseOver", "CloseDown", "Close", screen)
    close:AttachTo(screen)
    close:SetXY(810, 132)
    close:SetZ(6)
    return self
end

function CloseUp:OnObjectMouseDown(object)
    if object:GetName() == "key" and not self.level.keyTaken then
        self.level.keyTaken = true
        self.screen:RemoveObject("key")
        PlaySound("pickup")
        APP:SetCustomCursor("CursorDefault")
        self.level:TakeTool("key", object)
    end
end

function CloseUp:OnObjectMouseEnter(object)
    APP:SetCustomCursor("CursorActive")
end

function CloseUp:OnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

function CloseUp:OnButtonPress(name)
    if name == "Close" then
        self.level:CloseCloseUp()
    end
end

function CloseUp:OnButtonMouseEnter(name)
    PlaySound("BtnOver")
end

function CloseUp:OnUpdate(dt) end
function CloseUp:OnObjectMouseUp(object) end
function CloseUp:OnButtonDepress(name) end
function CloseUp:OnButtonMouseLeave(name) end
function CloseUp:OnListboxClicked(name, item) end
function CloseUp:OnGainFocus() end
function CloseUp:OnLostFocus() end
function CloseUp:OnBeforeDestroy() end
