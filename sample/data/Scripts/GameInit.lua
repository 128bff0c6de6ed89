-- The sample game: from the studio's logo and the intro movie through the menu, the
-- players and the options to two scenes of hidden objects and the credits. This file
-- runs while the game manager is made ("GM" is set; "APP" and "MouseHolder" come once the
-- players are loaded) and defines the global functions the program calls by name.
-- Scripts change screens only through the global functions and the screens' own calls.

dofile("data/Scripts/Shell/Ui.lua")
dofile("data/Scripts/Shell/Progress.lua")
dofile("data/Scripts/Shell/Intro.lua")
dofile("data/Scripts/Shell/Menu.lua")
dofile("data/Scripts/Shell/Players.lua")
dofile("data/Scripts/Shell/Options.lua")
dofile("data/Scripts/Shell/Dialogs.lua")
dofile("data/Scripts/Levels/Levels.lua")
dofile("data/Scripts/Levels/HiddenObjectLevel.lua")
dofile("data/Scripts/Levels/ScriptedScreen.lua")

-- Sounds by the names the program and the scripts play them under.
SOUNDS = {
    {"BtnOver", "data/Sounds/btn_over.ogg"},
    {"BtnPress", "data/Sounds/btn_press.ogg"},
    {"MouseOver", "data/Sounds/mouse_over.ogg"},
    {"hint", "data/Sounds/hint.ogg"},
    {"found", "data/Sounds/found.ogg"},
    {"pickup", "data/Sounds/pickup.ogg"},
    {"wrong", "data/Sounds/wrong.ogg"},
    {"unlock", "data/Sounds/unlock.ogg"},
    {"open", "data/Sounds/open.ogg"},
    {"level_done", "data/Sounds/level_done.ogg"},
}

-- ------------------------------------------------------------------ called by the program

function PreloadSounds()
    for _, sound in ipairs(SOUNDS) do
        LoadSound(sound[1], sound[2])
    end
    LoadMusic("menu", "data/Music/menu.ogg")
    LoadMusic("level", "data/Music/level.ogg")
end

function StartApplication()
    Log("start")
    local damaged = GM.last_players_load_result_
    if damaged ~= "" then
        Log("players: " .. damaged)
        Intro.afterwards = function()
            Dialogs.Message(GetString(damaged == "profiles list corrupted" and "PROFILES_DAMAGED" or "PROFILE_DAMAGED"))
        end
    end
    Intro.Start()
end

-- The window's close button ends the game at once (the players are saved on the way out).
function IsSampleEdition()
    return false
end

function AppExitRequest()
    APP:PerformExit()
end

-- A lost focus in a scene opens the in-game menu, as Escape does.
function AppFocusLost()
    if Levels.level and not Levels.level:IsBusy() then
        StartIngameMenu()
    end
end

function AppFocusGain()
end

function FullScreenChange()
    Options:Refresh()
end

-- Messages of the program once the game is up (57: the window cannot be used).
function DisplayMessage(caption, text, number)
    Log("message: " .. caption .. ": " .. text)
    Dialogs.Message(text)
end

-- The last screen made current (a scene or its loader) has ended; what follows is
-- decided where the screens are closed, so nothing is done here.
function ScreenDidFinish(screen)
end

-- Buttons of plain screens (players, options, credits) as the mouse comes over them.
function ScreenButtonMouseEnter(name)
    PlaySound("BtnOver")
end

function ScreenButtonMouseLeave(name)
end

-- The developer console (the key left of 1) runs what is typed as Lua.
function RegisterConsoleCommands()
    Console:RegisterCommand("Levels.Start(\"Level1\")")
    Console:RegisterCommand("Levels.Start(\"Level2\")")
end

function ProcessConsoleCommand(line)
    local compile = loadstring or load
    local chunk, err = compile(line)
    if not chunk then
        return err
    end
    local ok, result = pcall(chunk)
    if result == nil then
        return ""
    end
    return tostring(result)
end

-- Pop-up movie screens stand on this stack while they run.
PopUpScreensMgr = {stack = {}}

function PopUpScreensMgr:Push(screen)
    table.insert(self.stack, screen)
end

function PopUpScreensMgr:GetTop()
    return self.stack[#self.stack]
end

function PopUpScreensMgr:Pop()
    table.remove(self.stack)
end
