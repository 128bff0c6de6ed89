-- The small sample: one menu screen with the game's title and an "Exit" button.
-- "GM" (the game manager) is set; "APP" comes once the players are loaded.

dofile("data/Scripts/Menu.lua")

function PreloadSounds()
end

function StartApplication()
    Menu:Open()
end

-- The window's close button ends the game at once.
function IsSampleEdition()
    return false
end

function DisplayMessage(caption, text, number)
    print(caption .. ": " .. text)
end

function AppFocusLost()
end

function AppFocusGain()
end

function FullScreenChange()
end

-- The developer console (the key left of 1) runs what is typed as Lua.
function RegisterConsoleCommands()
end

function ProcessConsoleCommand(line)
    local chunk, err = loadstring(line)
    if not chunk then
        return err
    end
    local ok, result = pcall(chunk)
    return tostring(result or "")
end
