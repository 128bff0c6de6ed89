-- A scene of hidden objects, built from a table of data (see Level1.lua): the picture,
-- the tasks and the objects, places that open a close-up or a mini-game, tools and what
-- they are applied to. The program calls the methods of the object New returns.

HiddenObjectLevel = {}
HiddenObjectLevel.__index = HiddenObjectLevel

function HiddenObjectLevel.New(name, data)
    local self = setmetatable({name = name, data = data}, HiddenObjectLevel)
    self.field = play_field
    self.screen = play_field:GetLevelScreen()
    self.panel = self.screen:GetPanel()
    self.inventory = self.screen:GetInventory()
    Levels.level = self
    self.screen:CreateAnimation(data.folder .. data.scene):SetXY(512, 384)
    for _, t in ipairs(data.tasks) do
        local task = CTask(t.key, t.plural or "", t.active or false)
        for _, object in ipairs(t.objects) do
            task:AddObject(object)
        end
        self.screen:AddTask(task)
    end
    for _, o in ipairs(data.objects) do
        if not o.later then
            self:MakeObject(o.name)
        end
    end
    for _, p in ipairs(data.particles or {}) do
        local system = CreateParticleSystemEntity(p.file, p.sprite)
        system:AttachTo(self.field)
        system:SetXY(p.x, p.y)
        system:SetZ(40)
    end
    self.panel:SetMode(1)
    -- A hint that was recharging when the player left goes on recharging.
    local state = Progress.State()
    if state and state:HasState("HintTimer") then
        self.panel:SetDelayTimer(tonumber(state:GetState("HintTimer"):Get(0)) or 0)
    end
    return self
end

function HiddenObjectLevel:Object(name)
    for _, o in ipairs(self.data.objects) do
        if o.name == name then
            return o
        end
    end
    return nil
end

-- The object of that name from the data, made in the play field.
function HiddenObjectLevel:MakeObject(name)
    local o = self:Object(name)
    local picture = CreateAnimationByTextureName(self.data.folder .. o.picture)
    return self.field:CreateObject(o.name, picture, o.x, o.y, o.z or 10, o.angle or 0, o.scale or 1, o.scale or 1)
end

-- A close-up, a mini-game or a dialog is up: the scene takes no clicks.
function HiddenObjectLevel:IsBusy()
    return self.closeUp ~= nil or self.miniGame ~= nil or self.done == true
end

function HiddenObjectLevel:Leave()
    if self.closeUp then
        self.closeUp:ScreenDestroy()
        self.closeUp = nil
    end
    if self.miniGame then
        self.miniGame:ScreenDestroy()
        self.miniGame = nil
    end
    APP:SetCustomCursor("CursorDefault")
    StopMusic("level", true)
    self.screen:DestroySelf()
end

-- ------------------------------------------------------------------ the program's calls

function HiddenObjectLevel:OnLoaded()
    Log("level loaded: " .. self.name)
    PlayMusic("level", true)
    -- The loading screen goes on top until a key is pressed; the scene waits under it.
    if Levels.loadScreen then
        SetFocusTo(Levels.loadScreen)
        Levels.loadScreen = nil
    end
end

function HiddenObjectLevel:OnDestroy()
    if Levels.level == self then
        Levels.level = nil
    end
end

function HiddenObjectLevel:OnUpdate(dt)
    -- A tool in hand hangs beside the pointer (not under it, where it would hide the scene).
    local tool = self.field:GetTool()
    if tool ~= "" then
        local mouse = GetMousePos()
        self.inventory:GetToolInfo(tool).m_tool:SetXY(mouse.x + 40, mouse.y + 16)
    end
end

function HiddenObjectLevel:OnMouseMove(from, to)
end

function HiddenObjectLevel:OnObjectMouseEnter(object)
    local name = object:GetName()
    local cursor = "CursorDefault"
    if self.data.places and self.data.places[name] then
        cursor = "CursorGlass"
    elseif self.screen:IsTaskObject(name) then
        cursor = "CursorActive"
    end
    APP:SetCustomCursor(cursor)
end

function HiddenObjectLevel:OnObjectMouseLeave(object)
    APP:SetCustomCursor("CursorDefault")
end

function HiddenObjectLevel:OnObjectMouseDown(object, button)
    if button ~= 1 then
        return
    end
    local name = object:GetName()
    if self.screen:IsTaskObject(name) then
        if self.screen:GetTask(name):HasObject(name) then
            PlaySound("found")
            self.field:OnObjectFound(object)
        end
        return
    end
    local place = self.data.places and self.data.places[name]
    if place then
        PlaySound("open")
        if place.miniGame then
            self:OpenMiniGame(place)
        else
            self:OpenCloseUp(place)
        end
    end
end

function HiddenObjectLevel:OnObjectMouseUp(object, button)
    local tool = self.field:GetTool()
    if self.toolJustTaken then
        self.toolJustTaken = false  -- the release of the click that took the tool
    elseif tool ~= "" and not object then
        self:PutToolBack(tool)
    end
end

function HiddenObjectLevel:OnObjectFound(object)
    Log("found: " .. object:GetName())
end

function HiddenObjectLevel:OnObjectReachPanel(object)
end

function HiddenObjectLevel:OnLastItemFound(name)
end

-- Every object found and arrived at the panel (or F10 with cheats on).
function HiddenObjectLevel:OnAllItemsFound()
    if self.done then
        return
    end
    self.done = true
    Log("level done: " .. self.name)
    Progress.MarkDone(self.name)
    PlaySound("level_done")
    self.field:Stop()
    local burst = CreateParticleSystemEntity("data/ParticleSystem/Sparkle.psi", "SparkleParticle")
    burst:AttachTo(self.screen)
    burst:SetXY(512, 300)
    burst:SetZ(80)
    Timer("ShowLevelEnd", 1.2, nil)
end

function ShowLevelEnd()
    if Levels.level then
        LevelEnd.Open(Levels.level.name)
    end
end

function HiddenObjectLevel:OnButtonPress(name)
end

function HiddenObjectLevel:OnClose()
end

-- ------------------------------------------------------------------ tools

-- A tool found in a close-up: it flies from where it was into the inventory. The close-up
-- has let it go; the inventory takes it as one of its own objects (the scene's tools it
-- takes from the scene's screen itself).
function HiddenObjectLevel:TakeTool(name, object)
    local x, y = object:GetScrX(), object:GetScrY()
    self.inventory:RegisterGameObject(object)
    self.field:OnToolFound(name, object, nil)
    local anchor = self.inventory:GetObject("bag")
    object:SetXY(x - anchor:GetScrX(), y - anchor:GetScrY())
    self.inventory:MoveToolToFreeSlot(name, 0.6)
end

function HiddenObjectLevel:OnToolFound(tool)
    Log("tool found: " .. tool:GetName())
    tool:SetScale(0.6)
end

-- A click on a tool in the inventory takes it in hand.
function HiddenObjectLevel:OnInventoryClick(object)
    local name = self.inventory:GetToolName(object)
    if name == "" or self:IsBusy() or self.field:GetTool() ~= "" or self.inventory:IsToolLocked(object) then
        return
    end
    PlaySound("pickup")
    self.toolJustTaken = true
    self.field:SetTool(name)
end

function HiddenObjectLevel:OnSetTool(name)
    Log("tool in hand: " .. name)
end

function HiddenObjectLevel:OnToolApply(name, object)
    local use = self.data.tools and self.data.tools[name]
    if use and use.target == object:GetName() then
        Log("tool used: " .. name .. " on " .. object:GetName())
        local tool = self.inventory:GetToolInfo(name).m_tool
        self.field:SetTool("")
        self.inventory:RemoveTool(name)
        tool:Destroy()
        use.apply(self, object)
    else
        PlaySound("wrong")
        self:PutToolBack(name)
    end
end

function HiddenObjectLevel:PutToolBack(name)
    self.field:SetTool("")
    self.inventory:MoveToolToFreeSlot(name, 0.3)
end

-- The object of the data that takes the place of another (a chest opened, a door).
function HiddenObjectLevel:Replace(old, new)
    self.field:DeleteObject(old)
    return self:MakeObject(new)
end

-- ------------------------------------------------------------------ close-ups and mini-games

-- A close-up or a mini-game is a screen of its own over the scene: while a dialog is up
-- it is held too (the scene itself stops as the dialog takes the focus).
function HiddenObjectLevel:Hold(held)
    for _, screen in pairs({closeUp = self.closeUp, miniGame = self.miniGame}) do
        if held then
            screen:Stop()
        else
            screen:Go()
        end
    end
end

-- While a close-up or a mini-game is up the pause button is away: the pause would not
-- hold that screen.
function HiddenObjectLevel:ShowPauseButton(shown)
    local button = INVENTORY_PAUSE
    if shown then
        button:Show()
    else
        button:Hide()
    end
end

function HiddenObjectLevel:OpenCloseUp(place)
    self.field:Stop()
    self:ShowPauseButton(false)
    self.closeUp = CreateScriptedScreen(place.file, place.class)
    self.panel:GetObject("button_down_r"):Show()  -- the panel's "Back" leaves the close-up
    Log("close-up opened")
end

function HiddenObjectLevel:CloseCloseUp()
    if not self.closeUp then
        return
    end
    self.closeUp:ScreenDestroy()
    self.closeUp = nil
    self.panel:GetObject("button_down_r"):Hide()
    self.field:Go()
    self:ShowPauseButton(true)
    APP:SetCustomCursor("CursorDefault")
    Log("close-up closed")
end

-- The panel shows the skip button, which recharges, in place of the hint.
function HiddenObjectLevel:OpenMiniGame(place)
    self.field:Stop()
    self:ShowPauseButton(false)
    self.place = place
    self.panel:SetMode(3)
    self.miniGame = CreateScriptedScreen(place.file, place.class)
    Log("mini-game opened")
end

function HiddenObjectLevel:SkipMiniGame()
    if self.miniGame then
        Log("mini-game skipped")
        self.miniGame:GetAssociatedLuaObject():Solve()
    end
end

function HiddenObjectLevel:MiniGameHelp()
    if self.miniGame then
        self.miniGame:GetAssociatedLuaObject():ShowHelp()
    end
end

-- Called by the mini-game once it is solved.
function HiddenObjectLevel:MiniGameDone()
    Log("mini-game solved")
    self.miniGame:ScreenDestroy()
    self.miniGame = nil
    self.panel:SetMode(1)
    self.field:Go()
    self:ShowPauseButton(true)
    APP:SetCustomCursor("CursorDefault")
    self.place.solved(self)
end

-- ------------------------------------------------------------------ hints

function HiddenObjectLevel:CanHint()
    return not self:IsBusy()
end

function HiddenObjectLevel:HintFallbacks()
    local names = {}
    for name, place in pairs(self.data.places or {}) do
        if self.field:HasObject(name) then
            names[#names + 1] = name
        end
    end
    table.sort(names)
    return names
end
