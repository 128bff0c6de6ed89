-- The players screen: the program's list of players, a field for a new name and the
-- buttons to add, select and delete a player.

Players = {}

function Players:Open()
    local screen = CreatePlayersScreen()
    self.screen = screen
    screen:SetFadeSpeedMultiplier(3)
    Ui.Picture(screen, "data/Pictures/Backgrounds/menu.png", 512, 384, -10)
    Ui.Picture(screen, "data/Pictures/UI/list.png", 512, 384, -5)
    Ui.Text(screen, Ui.FONT_TITLE, "PLAYERS_TITLE", 512, 120, Ui.GOLD)
    Ui.Text(screen, Ui.FONT_TEXT, "PLAYERS_NAME", 160, 640, Ui.GOLD)
    Ui.Picture(screen, "data/Pictures/UI/field.png", 452, 640, 1)
    local field = CreateTextField()
    field:SetAttribute("Font name", "data/FontUnicode/player_name.fnt")
    field:AttachTo(screen)
    field:SetRect(0, 0, 340, 44)
    field:SetXY(452, 640)
    field:SetZ(3)
    field:SetMaxLength(14)
    field:SetEditable(true)
    field:SetAction("OnAdd", self)  -- Enter adds the player
    self.field = field
    self.add = Ui.Button(screen, "Add", "PLAYERS_ADD", 772, 640, self, "OnAdd")
    self.select = Ui.Button(screen, "Select", "PLAYERS_SELECT", 262, 716, self, "OnSelect")
    self.delete = Ui.Button(screen, "Delete", "PLAYERS_DELETE", 512, 716, self, "OnDelete")
    Ui.Button(screen, "Back", "BUTTON_BACK", 762, 716, self, "OnBack")
    inputPlayerNameScreen = self
    self:Refresh()
    SetFocusTo(screen)
    Log("players")
end

function Players:Close()
    inputPlayerNameScreen = nil
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
    self.screen = nil
end

function Players:NewName()
    return (self.field:GetText():gsub("^%s+", ""):gsub("%s+$", ""))
end

-- Only a new, non-empty name can be added; with nobody there, nobody can be picked.
function Players:Refresh()
    self.add:SetEnabled(self:NewName() ~= "")
    local any = GM:GetProfilesCount() > 0
    self.select:SetEnabled(any)
    self.delete:SetEnabled(any)
end

function Players:OnAdd()
    local name = self:NewName()
    if name == "" then
        return
    end
    if GM:AddPlayer(name) then
        GM:SetCurrPlayer(name, true)
        GM:SavePlayers()
        Log("player added: " .. name)
    end
    self.field:SetText("")
    self.screen:ReloadData()
    self:Refresh()
end

function Players:OnSelect()
    local name = self.screen:GetSelectedPlayer()
    if name == "" then
        return
    end
    self.screen:PerformOK()
    GM:SavePlayers()
    Log("player selected: " .. name)
    self:Close()
    Menu:Open()
end

function Players:OnDelete()
    local name = self.screen:GetSelectedPlayer()
    if name ~= "" and GM:DeletePlayer(name) then
        GM:SavePlayers()
        Log("player deleted: " .. name)
        self.screen:ReloadData()
        self:Refresh()
    end
end

function Players:OnBack()
    self:Close()
    Menu:Open()
end

-- Every frame while the players screen is up.
function InputPlayerNameChanged()
    Players:Refresh()
end
