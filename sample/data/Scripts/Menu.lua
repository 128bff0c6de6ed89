-- The menu screen, built from the screen, sprite, text and pointer classes. The pointer is
-- read from "MouseHolder"; the mouse button and the Escape key are polled every frame
-- through "inGameMenuTimer", which the game updates while it is set.

Menu = {}

local VK_LBUTTON = 1
local VK_ESCAPE = 27

local function Picture(screen, file, x, y)
    local sprite = CreateSpriteEntity()
    sprite:SetSprite(file)
    sprite:SetXY(x, y)
    screen:AttachElement(sprite)
    return sprite
end

function Menu:Open()
    self.screen = CreateScreen()
    self.screen:SetName("MainMenu")
    Picture(self.screen, "data/Pictures/background.png", SCR_W / 2, SCR_H / 2)
    Picture(self.screen, "data/Pictures/title.png", SCR_W / 2, 230)
    local subtitle = CreateTextEntity("data/FontUnicode/default.fnt", "MENU_SUBTITLE")
    subtitle:SetXY(SCR_W / 2, 290)
    subtitle:SetColor("0xFFD0D0E0")
    self.screen:AttachElement(subtitle)
    self.exit = Picture(self.screen, "data/Pictures/exit.png", SCR_W / 2, 500)
    self.exitRect = { x1 = SCR_W / 2 - 120, y1 = 500 - 32, x2 = SCR_W / 2 + 120, y2 = 500 + 32 }
    self.screen:SetFadeSpeedMultiplier(4)
    self.screen:ScreenShow()
    self.hover = false
    self.pressed = false
    inGameMenuTimer = self
end

function Menu:IsOverExit()
    local x, y = MouseHolder:GetX(), MouseHolder:GetY()
    local r = self.exitRect
    return x >= r.x1 and x <= r.x2 and y >= r.y1 and y <= r.y2
end

-- Called every frame by the game while inGameMenuTimer is this menu.
function Menu:Update(dt)
    local hover = self:IsOverExit()
    if hover ~= self.hover then
        self.hover = hover
        self.exit:SetColor(hover and 0xFFFFE8A0 or 0xFFFFFFFF)
        APP:SetCustomCursor(hover and "CursorActive" or "CursorDefault")
    end
    -- The input functions come with the game's global module.
    if not Input_GetKeyState then
        return
    end
    if Input_GetKeyState(VK_ESCAPE) then
        self:Leave()
        return
    end
    local down = Input_GetKeyState(VK_LBUTTON)
    if down and not self.pressed then
        self.pressedOnExit = hover
    elseif not down and self.pressed and self.pressedOnExit and hover then
        self:Leave()
    end
    self.pressed = down
end

function Menu:Leave()
    inGameMenuTimer = nil
    APP:PerformExit()
end
