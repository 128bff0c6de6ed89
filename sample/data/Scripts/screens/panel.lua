-- The level's panel: the program runs this file for every scene and calls
-- PanelOnSceneLoad, which makes every part the program moves, shows and hides by name.
-- The hint and skip buttons carry their faces and the recharge pictures as children.

local FOLDER = "data/Pictures/Panel/"

-- name, picture, x, y, z (in the panel, or in the parent part when one is named)
local PARTS = {
    {"Shadow", "shadow.png", 512, 652, 99},
    {"background", "background.png", 512, 720, 100},
    {"background_comics", "background_comics.png", 512, 720, 100.5},
    {"drop_curtain", "drop_curtain.png", 512, 686, 104},
    {"left", "left.png", 90, 716, 105},
    {"right", "right.png", 934, 716, 105},
    {"cornice", "cornice.png", 512, 670, 106},
    {"button_l_inventory", "button_inventory.png", 74, 716, 110},
    {"button_l_hint", "button_round.png", 74, 716, 110},
    {"button_l_skip", "button_round.png", 74, 716, 110},
    {"button_r", "button_menu.png", 950, 716, 110},
    {"button_down_l", "button_down.png", 150, 640, 110},
    {"button_down_r", "button_down.png", 930, 640, 110},
    {"button_help", "button_help.png", 150, 672, 112},
    {"timer_back1", "timer_back1.png", 0, 0, 1, "button_l_hint"},
    {"timer_back2", "timer_back2.png", 0, 0, 1.5, "button_l_hint"},
    {"timer_filled", "timer_filled.png", 0, 0, 4, "button_l_hint"},
    {"hint", "hint.png", 0, 0, 3, "button_l_hint"},
    {"hint_mouse_over", "hint_over.png", 0, 0, 3, "button_l_hint"},
    {"hint_mouse_pressed", "hint_pressed.png", 0, 0, 3, "button_l_hint"},
    {"skip", "skip.png", 0, 0, 3, "button_l_skip"},
    {"skip_mouse_over", "skip_over.png", 0, 0, 3, "button_l_skip"},
    {"skip_mouse_pressed", "skip_pressed.png", 0, 0, 3, "button_l_skip"},
}

-- Parts the mouse never picks: the faces and the recharge pictures stand for their button.
local PASSIVE = {"timer_back1", "timer_back2", "timer_filled", "hint", "hint_mouse_over", "hint_mouse_pressed", "skip",
                 "skip_mouse_over", "skip_mouse_pressed", "Shadow", "drop_curtain"}

local CLICKABLE = {button_l_hint = true, button_l_skip = true, button_l_inventory = true, button_r = true,
                   button_down_r = true, button_help = true}

function PanelOnSceneLoad(panel)
    PANEL = panel
    for _, p in ipairs(PARTS) do
        local part = panel:CreateObject(p[1], CreateAnimationByTextureName(FOLDER .. p[2]), p[3], p[4], p[5], 0, 1, 1)
        if p[6] then
            part:AttachTo(panel:GetObject(p[6]))
        end
    end
    for _, name in ipairs(PASSIVE) do
        panel:IgnoreOnTestPoint(name)
    end
    panel:GetObject("background_comics"):SetVisible(false)
    PanelShowFace("hint", "")
    PanelShowFace("skip", "")
end

-- The face of the hint or the skip button: "", "_mouse_over" or "_mouse_pressed".
function PanelShowFace(button, state)
    for _, s in ipairs({"", "_mouse_over", "_mouse_pressed"}) do
        PANEL:GetObject(button .. s):SetVisible(s == state)
    end
end

local function FaceOf(name)
    if name == "button_l_hint" then
        return "hint"
    elseif name == "button_l_skip" then
        return "skip"
    end
    return nil
end

function PanelOnUpdate(dt)
end

function PanelOnObjectMouseEnter(part)
    local name = part:GetName()
    local face = FaceOf(name)
    if face and PANEL:IsHintEnabled() then
        PanelShowFace(face, "_mouse_over")
    end
    APP:SetCustomCursor(CLICKABLE[name] and "CursorActive" or "CursorDefault")
end

function PanelOnObjectMouseLeave(part)
    local face = FaceOf(part:GetName())
    if face then
        PanelShowFace(face, "")
    end
    APP:SetCustomCursor("CursorDefault")
end

function PanelOnObjectMouseDown(part)
    local name = part:GetName()
    local level = Levels.level
    local face = FaceOf(name)
    if face and PANEL:IsHintEnabled() then
        PanelShowFace(face, "_mouse_pressed")
    end
    if not level then
        return
    end
    if name == "button_l_hint" then
        if not PANEL:IsHintEnabled() then
            Log("hint recharging")
        elseif level:CanHint() then
            Log("hint")
            PANEL:ButtonPress("Hint")  -- shows the hint and starts the recharge
        end
    elseif name == "button_l_skip" then
        if PANEL:IsHintEnabled() then
            level:SkipMiniGame()
        else
            Log("skip recharging")
        end
    elseif name == "button_help" then
        level:MiniGameHelp()
    elseif name == "button_down_r" then
        level:CloseCloseUp()
    elseif name == "button_r" then
        StartIngameMenu()
    end
end

function PanelOnObjectMouseUp(part)
    local face = FaceOf(part:GetName())
    if face then
        PanelShowFace(face, PANEL:IsHintEnabled() and "_mouse_over" or "")
    end
end

function PanelOnModeChanged(panel)
    -- The recharge picture that fills up goes with the button in charge.
    local button = panel:IsInMiniGame() and "button_l_skip" or "button_l_hint"
    panel:GetObject("timer_back2"):AttachTo(panel:GetObject(button))
end
