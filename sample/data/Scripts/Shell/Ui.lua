-- Small helpers that put pictures, texts and buttons on a screen.

Ui = {
    FONT_TEXT = "data/FontUnicode/default.fnt",
    FONT_BUTTON = "data/FontUnicode/options.fnt",
    FONT_TITLE = "data/FontUnicode/comics_big.fnt",
    FONT_STORY = "data/FontUnicode/comics.fnt",
    GOLD = "0xFFF2E2B0",
}

-- A picture of a whole texture, attached to the screen.
function Ui.Picture(screen, file, x, y, z)
    local picture = screen:CreateAnimation(file)
    picture:SetXY(x, y)
    picture:SetZ(z or 0)
    return picture
end

-- A text from the string table (Ui.Label takes the text itself).
function Ui.Text(screen, font, key, x, y, colour)
    return Ui.Place(screen, CreateTextEntity(font, key), x, y, colour)
end

function Ui.Label(screen, font, text, x, y, colour)
    return Ui.Place(screen, CreateTextEntityWOLocalization(font, text), x, y, colour)
end

function Ui.Place(screen, text, x, y, colour)
    text:AttachTo(screen)
    text:SetXY(x, y)
    text:SetZ(2)
    if colour then
        text:SetColor(colour)
    end
    return text
end

-- A button with a caption; its action calls target:method() on release.
function Ui.Button(screen, name, key, x, y, target, method)
    local button = CreateButton("BtnUp", "BtnOver", "BtnDown", name, screen)
    button:AttachTo(screen)
    button:SetXY(x, y)
    button:SetZ(5)
    button:DisableIfHidden(true)
    local caption = button:GetCaption()
    caption:SetFont(Ui.FONT_BUTTON)
    caption:SetHighlightColor("0xFFFFE9A8")
    button:SetTitle(GetString(key))
    button:SetAction(method, target)
    button:SetActionSound("BtnPress")
    return button
end
