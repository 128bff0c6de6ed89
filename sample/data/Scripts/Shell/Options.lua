-- The options: sound and music volume on sliders, full screen on a check box. The game
-- manager keeps them in the current player's preferences.

Options = {}

local function Slider(screen, x, y, value, method)
    local slider = CreateSlider()
    slider:AttachTo(screen)
    slider:SetRect(0, 0, 320, 40)
    slider:SetXY(x, y)
    slider:SetZ(3)
    slider:SetBackgroundTexture("data/Pictures/UI/slider_back.png")
    slider:SetFillTexture("data/Pictures/UI/slider_fill.png")
    slider:SetKnobTexture("data/Pictures/UI/slider_knob.png")
    slider:SetKnobSize(26)
    slider:SetValue(value)
    slider:SetAction(method, Options)
    return slider
end

function Options:Open()
    local screen = CreateMenuScreen("Options")
    self.screen = screen
    screen:SetFadeSpeedMultiplier(3)
    Ui.Picture(screen, "data/Pictures/Backgrounds/menu.png", 512, 384, -10)
    Ui.Picture(screen, "data/Pictures/UI/dialog.png", 512, 384, -5)
    Ui.Text(screen, Ui.FONT_TITLE, "OPTIONS_TITLE", 512, 220, Ui.GOLD)
    local left = 270
    for i, key in ipairs({"OPTIONS_SOUND", "OPTIONS_MUSIC", "OPTIONS_FULL_SCREEN"}) do
        Ui.Text(screen, Ui.FONT_BUTTON, key, left, 240 + 70 * i, Ui.GOLD):SetTextAlignment(0)
    end
    self.sound = Slider(screen, 600, 310, GM:GetSoundVolume(), "OnSound")
    self.music = Slider(screen, 600, 380, GM:GetMusicVolume(), "OnMusic")
    local box = CreateCheckBox()
    box:AttachTo(screen)
    box:SetRect(0, 0, 40, 40)
    box:SetXY(472, 450)
    box:SetZ(3)
    box:SetOnTexture("data/Pictures/UI/check_on.png")
    box:SetOffTexture("data/Pictures/UI/check_off.png")
    box:SetAction("OnFullScreen", self)
    box:SetActionSound("BtnPress")
    self.fullScreen = box
    self:Refresh()
    Ui.Button(screen, "Back", "BUTTON_BACK", 512, 548, self, "OnBack")
    SetFocusTo(screen)
    Log("options")
end

function Options:Refresh()
    if self.screen then
        self.fullScreen:SetState(APP:IsFullScreen() and 1 or 0)
    end
end

function Options:OnSound()
    GM:SetSoundVolume(self.sound:GetValue())
end

function Options:OnMusic()
    GM:SetMusicVolume(self.music:GetValue())
end

function Options:OnFullScreen()
    GM:SetFullScreen(self.fullScreen:GetState() ~= 0)
    self:Refresh()
end

function Options:OnBack()
    GM:SavePlayers()
    Log(string.format("options: sound %.2f, music %.2f, full screen %s", GM:GetSoundVolume(), GM:GetMusicVolume(),
                      tostring(APP:IsFullScreen())))
    ReleaseFocus(self.screen)
    self.screen:ScreenDestroy()
    self.screen = nil
    Menu:Open()
end
