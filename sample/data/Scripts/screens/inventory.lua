-- The level's inventory: the program runs this file for every scene and calls
-- InventoryOnSceneLoad. The bag in the corner is the anchor the tools gather around;
-- the pause button stands at the top right.

function InventoryOnSceneLoad(inventory)
    INVENTORY = inventory
    local bag = inventory:CreateObject("bag", CreateAnimationByTextureName("data/Pictures/Panel/bag.png"), 45, 640,
                                       200, 0, 1, 1)
    inventory:SetToolsAnchor(bag)
    inventory:SetToolsVisible(true, 0)
    local pause = CreateButton("PauseUp", "PauseOver", "PauseDown", "Pause", inventory)
    pause:AttachTo(inventory)
    pause:SetXY(994, 34)
    pause:SetZ(300)
    pause:DisableIfHidden(true)
    INVENTORY_PAUSE = pause
end

function InventoryOnUpdate(dt)
end

function InventoryOnObjectMouseDown(object)
    if Levels.level then
        Levels.level:OnInventoryClick(object)
    end
end

function InventoryOnButtonPress(name)
    if name == "Pause" then
        Log("pause")
    end
end
