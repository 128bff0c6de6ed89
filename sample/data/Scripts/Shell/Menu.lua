-- The main menu: the greeting and the player's progress, and the way to everything else.

Menu = {}

function Menu:Open()
    local screen = CreateMenuScreen("MainMenu")
    self.screen = screen
    screen:SetFadeSpeedMultiplier(3)
    Ui.Picture(screen, "data/Pictures/Backgrounds/menu.png", 512, 384, -10)
    Ui.Picture(screen, "data/Pictures/UI/title.png", 512, 96)
    local player = GM:GetCurrPlayer()
    if player then
        Ui.Label(screen, Ui.FONT_TEXT, string.format(GetString("MENU_WELCOME"), player.name), 512, 180, Ui.GOLD)
        Ui.Label(screen, Ui.FONT_TEXT, string.format(GetString("MENU_PROGRESS"), Progress.Count(), #Progress.levels),
                 512, 212, "0xFFC8B8D8")
    else
        Ui.Text(screen, Ui.FONT_TEXT, "MENU_NO_PLAYER", 512, 196, Ui.GOLD)
    end
    local buttons = {}
    if player and Progress.Count() > 0 and Progress.Next() then
        buttons[#buttons + 1] = {"Continue", "MENU_CONTINUE", "OnContinue"}
    end
    buttons[#buttons + 1] = {"NewGame", "MENU_NEW_GAME", "OnNewGame"}
    buttons[#buttons + 1] = {"Players", "MENU_PLAYERS", "OnPlayers"}
    buttons[#buttons + 1] = {"Options", "MENU_OPTIONS", "OnOptions"}
    buttons[#buttons + 1] = {"Credits", "MENU_CREDITS", "OnCredits"}
    buttons[#buttons + 1] = {"Exit", "MENU_EXIT", "OnExit"}
    for i, b in ipairs(buttons) do
        Ui.Button(screen, b[1], b[2], 512, 270 + 66 * (i - 1), self, b[3])
    end
    SetFocusTo(screen)
    if GetCurrentMusicTrackName() ~= "menu" then
        PlayMusic("menu", true)
    end
    Log("menu")
end

function Menu:Close()
    if not self.screen then
        return
    end
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
    self.screen = nil
end

function Menu:OnContinue()
    Levels.Start(Progress.Next())
end

function Menu:OnNewGame()
    if not GM:GetCurrPlayer() then
        self:Close()
        Players:Open()
        return
    end
    Progress.Reset()
    Levels.Start(Progress.levels[1])
end

function Menu:OnPlayers()
    self:Close()
    Players:Open()
end

function Menu:OnOptions()
    self:Close()
    Options:Open()
end

-- The credits roll over the hidden menu, which shows itself again when they end and give
-- the focus back.
function Menu:OnCredits()
    Dialogs.Credits()
end

function Menu:OnExit()
    Log("exit")
    APP:PerformExit()
end
