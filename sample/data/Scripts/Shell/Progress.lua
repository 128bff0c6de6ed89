-- The player's progress: the scenes done, kept in the current player's game state (the
-- state "LevelDone" under the tag "Default", one value per scene), which the game manager
-- saves in the player's checksummed state file.

Progress = {levels = {"Level1", "Level2"}}

local STATE = "LevelDone"

function Progress.State()
    local player = GM:GetCurrPlayer()
    return player and player.gameState
end

function Progress.IsDone(level)
    local state = Progress.State()
    return state ~= nil and state:HasState(STATE) and state:GetState(STATE):HasValue(level)
end

function Progress.Count()
    local n = 0
    for _, level in ipairs(Progress.levels) do
        if Progress.IsDone(level) then
            n = n + 1
        end
    end
    return n
end

-- The first scene not done yet, or nil when all are.
function Progress.Next()
    for _, level in ipairs(Progress.levels) do
        if not Progress.IsDone(level) then
            return level
        end
    end
    return nil
end

function Progress.MarkDone(level)
    local state = Progress.State()
    if state and not Progress.IsDone(level) then
        state:AddState(STATE, level)
    end
    GM:SavePlayers()
end

function Progress.Reset()
    local state = Progress.State()
    if state then
        state:RemoveState(STATE)
        state:RemoveState("HintTimer")
    end
end
