-- The studio's logo, then the intro movie with its sound and subtitles. A key or a click
-- skips either. Then the menu, or the players screen when nobody has played yet.

Intro = {}

function Intro.Start()
    local logo = CreateLogoScreen("logo")
    logo:SetLogo("data/Pictures/UI/logo_studio.png")
    logo:SetDuration(2.5)
    logo:Show()  -- the logo's fade follows the duration
end

function Intro.Movie()
    local screen = CreateMovieScreen("intro", false)
    screen:SetDuration(3.0)
    local movie = CreateMovieEntity()
    movie:AttachTo(screen)
    movie:SetXY(512, 330)
    movie:SetScale(2.4)
    movie:SetDestroyOnEnd(false)  -- the last picture stays until the screen ends
    movie:PlayMovie("data/Movies/intro.ogv", "data/Movies/intro.ogg")
    local line = Ui.Label(screen, Ui.FONT_STORY, "", 512, 660, Ui.GOLD)
    subtitles_timer = {time = 0, line = line, shown = 0, lines = {{0.2, "INTRO_LINE1"}, {1.6, "INTRO_LINE2"}},
                       Update = Intro.Subtitles}
end

-- The program calls this every frame while the global is set.
function Intro.Subtitles(self, dt)
    self.time = self.time + dt
    local next = self.lines[self.shown + 1]
    if next and self.time >= next[1] then
        self.shown = self.shown + 1
        self.line:SetText(GetString(next[2]))
    end
end

-- After the logo and after the movie.
function OnMovieScreenFinish(name)
    if name == "logo" then
        Intro.Movie()
    elseif name == "intro" then
        subtitles_timer = nil  -- its text goes with the screen
        if GM:GetCurrPlayer() then
            Menu:Open()
        else
            Players:Open()
        end
        if Intro.afterwards then
            Intro.afterwards()
            Intro.afterwards = nil
        end
    end
end
