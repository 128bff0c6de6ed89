-- The first scene, the study: twelve tasks (two of them counted), a drawer that opens a
-- close-up with a key in it, and a chest the key opens, with the ring inside.

Level1Data = {
    folder = "data/Pictures/Level1/",
    scene = "scene.png",
    tasks = {
        {key = "TASK_COIN", plural = "TASK_COINS", objects = {"coin1", "coin2", "coin3"}},
        {key = "TASK_FEATHER", plural = "TASK_FEATHERS", objects = {"feather1", "feather2"}},
        {key = "TASK_CANDLE", objects = {"candle"}},
        {key = "TASK_HOURGLASS", objects = {"hourglass"}},
        {key = "TASK_APPLE", objects = {"apple"}},
        {key = "TASK_BOTTLE", objects = {"bottle"}},
        {key = "TASK_COMPASS", objects = {"compass"}},
        {key = "TASK_BELL", objects = {"bell"}},
        {key = "TASK_MASK", objects = {"mask"}},
        {key = "TASK_TEACUP", objects = {"teacup"}},
        {key = "TASK_MAP", objects = {"map"}},
        -- Found only with the key: drawn in the active font.
        {key = "TASK_RING", objects = {"ring"}, active = true},
    },
    -- Centres in screen pixels; angles in degrees.
    objects = {
        {name = "coin1", picture = "coin.png", x = 150, y = 162},
        {name = "coin2", picture = "coin.png", x = 478, y = 378},
        {name = "coin3", picture = "coin.png", x = 705, y = 640},
        {name = "feather1", picture = "feather.png", x = 288, y = 256, angle = 14},
        {name = "feather2", picture = "feather.png", x = 960, y = 596, angle = 76},
        {name = "candle", picture = "candle.png", x = 418, y = 356},
        {name = "hourglass", picture = "hourglass.png", x = 228, y = 265},
        {name = "apple", picture = "apple.png", x = 562, y = 370},
        {name = "bottle", picture = "bottle.png", x = 108, y = 377},
        {name = "compass", picture = "compass.png", x = 690, y = 302},
        {name = "bell", picture = "bell.png", x = 272, y = 150},
        {name = "mask", picture = "mask.png", x = 955, y = 190},
        {name = "teacup", picture = "teacup.png", x = 525, y = 598},
        {name = "map", picture = "map.png", x = 205, y = 626},
        {name = "drawer", picture = "drawer.png", x = 495, y = 450, z = 8},
        {name = "chest", picture = "chest_closed.png", x = 860, y = 575, z = 8},
        {name = "chest_open", picture = "chest_open.png", x = 860, y = 565, z = 8, later = true},
        {name = "ring", picture = "ring.png", x = 860, y = 553, z = 9, later = true},
    },
    places = {
        drawer = {file = "data/Scripts/Levels/CloseUp.lua", class = "DrawerCloseUp"},
    },
    tools = {
        key = {
            target = "chest",
            apply = function(level, chest)
                PlaySound("unlock")
                level:Replace("chest", "chest_open")
                level:MakeObject("ring")
            end,
        },
    },
    particles = {
        {file = "data/ParticleSystem/Dust.psi", sprite = "DustParticle", x = 700, y = 420},
        {file = "data/ParticleSystem/Dust.psi", sprite = "DustParticle", x = 760, y = 520},
        {file = "data/ParticleSystem/Dust.psi", sprite = "DustParticle", x = 820, y = 600},
    },
}

-- The program calls the function named after the scene for its level object.
function Level1(name)
    return HiddenObjectLevel.New(name, Level1Data)
end
