-- The second scene, the lighthouse room: seven tasks (the shells counted) and a cabinet
-- whose lock is a mini-game of lamps; the pearl waits behind its door.

Level2Data = {
    folder = "data/Pictures/Level2/",
    scene = "scene.png",
    tasks = {
        {key = "TASK_SHELL", plural = "TASK_SHELLS", objects = {"shell1", "shell2"}},
        {key = "TASK_STARFISH", objects = {"starfish"}},
        {key = "TASK_LANTERN", objects = {"lantern"}},
        {key = "TASK_ANCHOR", objects = {"anchor"}},
        {key = "TASK_FISH", objects = {"fish"}},
        {key = "TASK_TELESCOPE", objects = {"telescope"}},
        {key = "TASK_PEARL", objects = {"pearl"}, active = true},
    },
    objects = {
        {name = "shell1", picture = "shell.png", x = 262, y = 410},
        {name = "shell2", picture = "shell.png", x = 600, y = 640, angle = -20},
        {name = "starfish", picture = "starfish.png", x = 90, y = 600},
        {name = "lantern", picture = "lantern.png", x = 360, y = 392},
        {name = "anchor", picture = "anchor.png", x = 640, y = 470},
        {name = "fish", picture = "fish.png", x = 460, y = 616},
        {name = "telescope", picture = "telescope.png", x = 226, y = 250, angle = -12},
        {name = "door", picture = "door_closed.png", x = 830, y = 390, z = 8},
        {name = "door_open", picture = "door_open.png", x = 740, y = 390, z = 8, later = true},
        {name = "pearl", picture = "pearl.png", x = 830, y = 434, z = 9, later = true},
    },
    places = {
        door = {
            miniGame = true,
            file = "data/Scripts/Levels/MiniGame.lua",
            class = "LampsMiniGame",
            solved = function(level)
                PlaySound("unlock")
                level:Replace("door", "door_open")
                level:MakeObject("pearl")
            end,
        },
    },
    particles = {
        {file = "data/ParticleSystem/Dust.psi", sprite = "DustParticle", x = 460, y = 300},
        {file = "data/ParticleSystem/Dust.psi", sprite = "DustParticle", x = 560, y = 360},
    },
}

function Level2(name)
    return HiddenObjectLevel.New(name, Level2Data)
end
