-- The cabinet's lock: five lamps; a click switches a lamp and its neighbours. All lit opens
-- the door. The panel's skip button (it recharges) solves it at once.

local Lamps = ScriptedScreenObject.Class()

local COUNT = 5

function LampsMiniGame(className, screen)
    local self = setmetatable({screen = screen, level = Levels.level, lit = {}}, Lamps)
    screen:SetZ(90)
    Ui.Picture(screen, "data/Pictures/Level2/board.png", 512, 330)
    Ui.Text(screen, Ui.FONT_TITLE, "MINIGAME_TITLE", 512, 232, Ui.GOLD)
    self.help = Ui.Text(screen, Ui.FONT_TEXT, "MINIGAME_HELP", 512, 440)
    self.help:SetVisible(false)
    -- Only the middle lamp is lit: two clicks (the second and the fourth lamp) solve it.
    for i = 1, COUNT do
        self.lit[i] = i == 3
        local x = 512 + (i - 3) * 96
        for _, on in ipairs({true, false}) do
            local picture = CreateAnimationByTextureName(on and "data/Pictures/Level2/lamp_on.png" or
                                                             "data/Pictures/Level2/lamp_off.png")
            screen:CreateObject((on and "on" or "off") .. i, picture, x, 334, 3, 0, 1, 1)
        end
    end
    self:Show()
    return self
end

function Lamps:Show()
    for i = 1, COUNT do
        self.screen:GetObject("on" .. i):SetVisible(self.lit[i])
        self.screen:GetObject("off" .. i):SetVisible(not self.lit[i])
    end
end

function Lamps:Solved()
    for i = 1, COUNT do
        if not self.lit[i] then
            return false
        end
    end
    return true
end

function Lamps:OnObjectMouseDown(object)
    if self.finished then
        return
    end
    local i = tonumber(object:GetName():match("%d+"))
    for j = i - 1, i + 1 do
        if j >= 1 and j <= COUNT then
            self.lit[j] = not self.lit[j]
        end
    end
    PlaySound("BtnPress")
    self:Show()
    if self:Solved() then
        self:Finish()
    end
end

function Lamps:Solve()
    for i = 1, COUNT do
        self.lit[i] = true
    end
    self:Show()
    self:Finish()
end

function Lamps:Finish()
    self.finished = true
    self.level:MiniGameDone()
end

function Lamps:ShowHelp()
    self.help:SetVisible(true)
end
