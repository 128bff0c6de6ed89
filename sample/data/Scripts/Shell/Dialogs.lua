-- Screens over the others: a message, the in-game menu, the end of a scene, the credits.
-- Each takes the focus while it is up, so the scene under it stops.

Dialogs = {}

-- A dialog: a menu screen above everything with a panel, a title and a text.
local function Dialog(name, title, text)
    local screen = CreateMenuScreen(name)
    screen:SetLayer(10)
    screen:SetFadeSpeedMultiplier(4)
    Ui.Picture(screen, "data/Pictures/UI/dialog.png", 512, 360, -5)
    if title then
        Ui.Text(screen, Ui.FONT_TITLE, title, 512, 220, Ui.GOLD)
    end
    if text then
        local line = Ui.Label(screen, Ui.FONT_TEXT, text, 512, 320)
        line:SetBorderSize(440, 120)
    end
    SetFocusTo(screen)
    return screen
end

local function Close(screen)
    ReleaseFocus(screen)
    screen:ScreenDestroy()
end

-- ------------------------------------------------------------------ a message

Message = {}

function Dialogs.Message(text)
    if Message.screen then
        Close(Message.screen)
    end
    Message.screen = Dialog("Message", nil, text)
    Ui.Button(Message.screen, "OK", "BUTTON_OK", 512, 480, Message, "OnOK")
end

function Message:OnOK()
    Close(self.screen)
    self.screen = nil
end

-- ------------------------------------------------------------------ the in-game menu

IngameMenu = {}

-- Escape in a scene (the panel calls this) and the panel's menu button.
function StartIngameMenu()
    if IngameMenu.screen or not Levels.level then
        return
    end
    local screen = Dialog("IngameMenu", "INGAME_TITLE", nil)
    IngameMenu.screen = screen
    IngameMenu.armed = false
    Ui.Button(screen, "Resume", "INGAME_RESUME", 512, 330, IngameMenu, "OnResume")
    Ui.Button(screen, "MainMenu", "INGAME_MAIN_MENU", 512, 410, IngameMenu, "OnMainMenu")
    inGameMenuTimer = IngameMenu
    Levels.level:Hold(true)
    Log("in-game menu")
end

-- Every frame while the menu is up: Escape closes it again (not the press that opened it).
function IngameMenu:Update(dt)
    if self.armed and Input_GetKey() == 27 then
        self:OnResume()
    end
    self.armed = true
end

function IngameMenu:Close()
    inGameMenuTimer = nil
    Close(self.screen)
    self.screen = nil
    if Levels.level then
        Levels.level:Hold(false)
    end
end

function IngameMenu:OnResume()
    self:Close()
end

function IngameMenu:OnMainMenu()
    self:Close()
    Levels.Leave()
    Menu:Open()
end

-- ------------------------------------------------------------------ the end of a scene

LevelEnd = {}

function LevelEnd.Open(name)
    local last = Progress.Next() == nil
    local text = last and GetString("GAME_DONE_TEXT") or string.format(GetString("LEVEL_DONE_TEXT"),
                                                                          GetString(name .. "_NAME"))
    LevelEnd.screen = Dialog("LevelEnd", "LEVEL_DONE_TITLE", text)
    LevelEnd.last = last
    Ui.Button(LevelEnd.screen, "Continue", "LEVEL_DONE_CONTINUE", 512, 480, LevelEnd, "OnContinue")
end

function LevelEnd:OnContinue()
    Close(self.screen)
    self.screen = nil
    Levels.Leave()
    Menu:Open()
    if self.last then
        Dialogs.Credits()
    end
end

-- ------------------------------------------------------------------ the credits

-- Over the menu, which hides until the credits give the focus back.
function Dialogs.Credits()
    if Menu.screen then
        Menu.screen:ScreenHide()
    end
    local credits = CreateCreditsScreen()
    credits:SetLayer(2)
    Ui.Picture(credits, "data/Pictures/Backgrounds/credits.png", 512, 384, -10)
    local back = CreateButton("BtnUp", "BtnOver", "BtnDown", "Back", credits)
    back:AttachTo(credits)
    back:SetXY(880, 720)
    back:SetZ(5)
    back:GetCaption():SetFont(Ui.FONT_BUTTON)
    back:SetTitle(GetString("BUTTON_BACK"))
    SetFocusTo(credits)
    Log("credits")
end
