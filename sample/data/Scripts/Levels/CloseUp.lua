-- The close-up of the desk's drawer: papers and, until it is taken, the key.

local CloseUp = ScriptedScreenObject.Class()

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

function CloseUp:OnButtonPress(name)
    if name == "Close" then
        self.level:CloseCloseUp()
    end
end
