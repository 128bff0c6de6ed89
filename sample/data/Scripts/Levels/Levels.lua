-- Starting and leaving a scene. The program's level loader builds the scene while the
-- loading screen fills its bar; the scene then waits under the loading screen (which
-- holds the focus) until a key is pressed.

Levels = {}

function Levels.Start(name)
    Menu:Close()
    StopMusic("menu", true)
    Levels.loadScreen = Levels.LoadScreen(name)
    StartLevelLoading(name, "data/Scripts/Levels/" .. name .. ".lua", true, "", 0, 1)
    Log("loading: " .. name)
end

function Levels.LoadScreen(name)
    local screen = CreateLoadScreen("LoadScreen")
    screen:SetLayer(8)
    Ui.Picture(screen, "data/Pictures/Backgrounds/loading.png", 512, 384, -10)
    Ui.Text(screen, Ui.FONT_TITLE, name .. "_NAME", 512, 300, Ui.GOLD)
    local bar = CreateProgressBar()
    bar:SetBackgroundTexture("data/Pictures/UI/progress_back.png")
    bar:SetProgressTexture("data/Pictures/UI/progress_fill.png")
    bar:SetHorizontalMargin(12)
    bar:SetVerticalMargin(11)
    screen:SetProgressBar(bar)
    bar:SetRect(0, 0, 640, 44)
    bar:SetXY(512, 600)
    screen:Show()  -- puts its prompt ("Loading...", then "Press any key") on it
    return screen
end

-- Called by the level loader before it builds the next scene.
function DestroyCurrentLevel()
    if Levels.level then
        Levels.Leave()
    end
end

function Levels.Leave()
    local level = Levels.level
    if not level then
        return
    end
    Levels.level = nil
    level:Leave()
end

-- The hint's particles stand above the scene's objects.
function GetHintZ(target)
    return 70
end

-- Where the hint points when no object of a task is left to show.
function GetAdditionalHintObjects()
    if Levels.level then
        return Levels.level:HintFallbacks()
    end
    return {}
end
