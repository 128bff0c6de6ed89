/*
 * Draws, measures, shrinks and paginates text with a font that other entities may be using too.
 * The setters for text, box and auto-scale end in FitToBorder, which may lower m_textScale, and
 * Render multiplies that scale into the size it draws at. Code that changes the shared font first
 * puts a guard object on the stack, whose destructor restores the old settings on leaving the
 * scope. Cutting into pages is layered: ExplodeText works on sentences and calls PaginateWords,
 * which fills lines by asking GetStringWidth about each next word. Both factories go through one
 * helper that sets the font, then the text, then hands the entity to its manager.
 */
#include "Tessel/AppKit/Entities/TextEntity.h"

#include "Tessel/Core/Animation.h"
#include "Tessel/Core/FileUtils.h"
#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/Localization.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/DrawHelpers.h"
#include "engine/Font/hgefont.h"

namespace Tessel {

namespace {

// The font's settings that a draw or a measurement changes, put back when it ends.
class CFontSettings {
public:
    // The values are read at construction, so the guard must be made before the first setter is
    // called on the font; made later, it would put the changed values back.
    explicit CFontSettings(hgeFont& font)
        : m_font(font),
          m_scale(font.GetScale()),
          m_color(font.GetColor()),
          m_blend(font.GetBlendMode()),
          m_tracking(font.GetTracking()),
          m_spacing(font.GetSpacing()),
          m_rotation(font.GetRotation()) {}
    ~CFontSettings() {
        // The colour and the blend mode go to every glyph: only touched when changed.
        if (m_font.GetBlendMode() != m_blend) m_font.SetBlendMode(m_blend);
        if (m_font.GetColor() != m_color) m_font.SetColor(m_color);
        m_font.SetScale(m_scale);
        m_font.SetTracking(m_tracking);
        m_font.SetSpacing(m_spacing);
        m_font.SetRotation(m_rotation);
    }
    // A copy would restore the same font a second time, possibly over settings made in between.
    CFontSettings(const CFontSettings&) = delete;
    CFontSettings& operator=(const CFontSettings&) = delete;

private:
    hgeFont& m_font;
    const float m_scale;
    const DWORD m_color;
    const int m_blend;
    const float m_tracking;
    const float m_spacing;
    const float m_rotation;
};

// An empty range gives an empty string, which is how PaginateWords gets its one empty page for a
// text without words.
std::string JoinWithBlanks(std::vector<std::string>::const_iterator begin,
                           std::vector<std::string>::const_iterator end) {
    std::string out;
    for (auto it = begin; it != end; ++it) {
        if (it != begin) out += ' ';
        out += *it;
    }
    return out;
}

// Thirty-one steps of 0.02 take off at most 0.62 in one run, so a text scale of 1.0 ends no lower
// than about 0.38.
const float kFitStep = 0.02f;
const int kFitSteps = 31;

// A new entity has auto-scale off, so the fit run by SetText returns at once and the text scale
// stays 1. Without a manager the entity is still returned, after a warning that carries the name
// of the calling factory.
CTextEntity* MakeManagedText(const std::string& fontName, const std::string& text, const char* factory) {
    CTextEntity* entity = new CTextEntity("");
    entity->SetFontByName(fontName, false);
    entity->SetText(text);
    if (QuorFramework::EntityManager* manager = entity->GetManager()) manager->AddEntity(entity);
    else
        CHtmlLog::Instance().Warning(std::string(factory) + ": there is no entity manager; the entity is not managed.");
    return entity;
}

}  // namespace

CTextEntity::CTextEntity(const std::string& name) { SetName(name); }

CTextEntity::~CTextEntity() = default;

// The font's own scale is a factor here, so this must be read before SetScale is called on the
// font. With font 0.5, screen 2 and text 0.9 the result is 0.9; asked again after that was set, it
// would give 1.62.
float CTextEntity::DrawingScale(const hgeFont& font) const { return font.GetScale() * GetScrScale() * m_textScale; }

// ---------------------------------------------------------------- font and colours

void CTextEntity::SetFontByName(const std::string& name, bool formatted) {
    m_font = CResourceManager::GetInstance().GetFont(name, true, formatted);
    // Render draws with m_currentColor, which is left alone here, so the font's colour shows only
    // after OnMouseOver(false) copies the normal colour over. If no font was found, the colours
    // keep their old values.
    if (hgeFont* font = m_font.Get()) m_normalColor = font->GetColor();
}

void CTextEntity::SetFontHandle(const FontPtr& font) {
    m_font = font;
    if (hgeFont* f = m_font.Get()) m_normalColor = m_highlightColor = m_currentColor = f->GetColor();
}

void CTextEntity::SetFont(const std::string& name) { SetFontHandle(CResourceManager::GetInstance().GetFont(name)); }

// Called while the mouse is over the text, this replaces the highlight on screen until the next
// OnMouseOver(true).
void CTextEntity::SetTextColor(uint32_t color) { m_normalColor = m_currentColor = color; }

void CTextEntity::SetColor(const std::string& color) { SetTextColor(ParseColor(color)); }

void CTextEntity::SetHighlightColor(const std::string& color) { m_highlightColor = ParseColor(color); }

void CTextEntity::OnMouseOver(bool over) {
    // A text paused while highlighted keeps that colour even if the mouse leaves in the meantime.
    if (IsPaused()) return;
    m_currentColor = over ? m_highlightColor : m_normalColor;
}

// ---------------------------------------------------------------- text and layout

void CTextEntity::SetText(const std::string& text) {
    m_text = text;
    FitToBorder();
}

void CTextEntity::SetBorderSize(float width, float height) {
    m_borderWidth = width;
    m_borderHeight = height;
    FitToBorder();
}

void CTextEntity::SetAutoScale(bool autoScale) {
    m_autoScale = autoScale;
    FitToBorder();
}

void CTextEntity::SetTracking(float tracking) {
    m_tracking = tracking;
    // The flag tells a tracking of 0 that was asked for from one never set; without it the font's
    // own tracking applies. Neither this nor SetSpacing runs the auto-fit, so a new spacing counts
    // in the fit only from its next run.
    m_trackingSet = true;
}

void CTextEntity::SetSpacing(float spacing) {
    m_spacing = spacing;
    m_spacingSet = true;
}

float CTextEntity::GetSpacing() const {
    if (m_spacingSet) return m_spacing;
    const hgeFont* font = m_font.Get();
    return font ? font->GetSpacing() : 1.0f;
}

void CTextEntity::EnableClipping(float x, float y, float width, float height) {
    // The parent's position is read once, at this call. If the parent moves later, the rectangle
    // has to be set again to follow it.
    const CEntity* parent = GetParent();
    const float left = (parent ? parent->GetScrX() : 0.0f) + x;
    const float top = (parent ? parent->GetScrY() : 0.0f) + y;
    SetClippingRect(left, top, width, height);
}

// ---------------------------------------------------------------- drawing

void CTextEntity::Render() {
    hgeFont* font = m_font.Get();
    // All the early returns come before the font is changed and before BeginClipping, so there is
    // nothing to undo on these paths.
    if (m_text.empty() || !font) return;
    HGE* hge = KitPlatform();
    if (!hge) return;

    CFontSettings saved(*font);
    // Taken before SetScale, because DrawingScale reads the font's current scale.
    const float scale = DrawingScale(*font);
    font->SetScale(scale);
    if (m_trackingSet) font->SetTracking(m_tracking);
    if (m_spacingSet) font->SetSpacing(m_spacing);
    font->SetColor(QuorFramework::drawing::FadeAlpha(m_currentColor, GetScrOpacity()));
    font->SetBlendMode(m_blendMode);

    BeginClipping();
    float x = GetScrX(), y = GetScrY();
    const float angle = GetScrAngle();
    const bool transformed = angle != 0.0f;
    if (transformed) {
        // The platform's transform turns the way a sprite's angle does, so the text
        // turns with the sprites beside it.
        hge->Gfx_SetTransform(0.0f, 0.0f, x, y, angle, 1.0f, 1.0f);
        // The transform already moves the origin to the text's position, so the text is laid out
        // around 0, 0; keeping x and y would add the position twice.
        x = 0.0f;
        y = 0.0f;
    }

    const float lineHeight = font->GetHeight() * scale;
    if (!HasBorder()) {
        float top;
        if ((m_alignment & HGETEXT_VERTMASK) == HGETEXT_MIDDLE) top = y - lineHeight * float(CountLines(m_text)) / 2.0f;
        else top = y - lineHeight / 2.0f;
        // The text goes in as an argument of "%s", so a percent sign in it is printed and not read
        // as a format.
        font->printf(x, top, m_alignment, "%s", m_text.c_str());
    } else {
        const float boxWidth = m_borderWidth * GetScrScaleX();
        const float boxHeight = m_borderHeight * GetScrScaleY();
        // For centred text x is the middle of the box: x 200 and a box 120 wide give a left edge
        // of 140. The top is cut to a whole number.
        const float left = (m_alignment & HGETEXT_CENTER) ? x - boxWidth / 2.0f : x;
        const float top = float(int(y - lineHeight / 2.0f));
        font->printfb(left, top, boxWidth, boxHeight, m_alignment, "%s", m_text.c_str());
    }

    EndClipping();
    // The transform is platform state, not font state, so the guard does not cover it; left in
    // place, it would also turn whatever is drawn next.
    if (transformed) hge->Gfx_SetTransform();
}

// ---------------------------------------------------------------- auto-fit

void CTextEntity::FitToBorder() {
    // Written as "not greater than zero", the tests turn away the -1 that stands for no box as
    // well as a size of 0.
    if (!m_autoScale || m_text.empty() || !(m_borderWidth > 0.0f) || !(m_borderHeight > 0.0f)) return;
    hgeFont* font = m_font.Get();
    if (!font) return;

    CFontSettings saved(*font);
    const float wrapWidth = m_borderWidth * GetScrScaleX();
    const float boxHeight = m_borderHeight * GetScrScaleY();
    if (m_spacingSet) font->SetSpacing(m_spacing);
    for (int step = 0; step < kFitSteps; ++step) {
        font->SetScale(GetScrScale() * m_textScale);
        // Counted anew at every step, since smaller letters can let more words onto a line and so
        // reduce the number of lines.
        const int lines = font->GetLineCount(wrapWidth, "%s", m_text.c_str());
        // The height is cut to a whole number and must be strictly less than the box. Three lines
        // of 20 in a box of 60 do not pass; one step later, at 0.98, 58.8 becomes 58 and the loop
        // ends.
        if (float(int(font->GetHeight() * font->GetScale() * font->GetSpacing() * float(lines))) < boxHeight) break;
        // The lowered scale is kept in the entity, and the next run starts from it. Nothing here
        // raises it again, so a shorter text or a larger box needs SetScale first to grow back.
        m_textScale -= kFitStep;
    }
}

// ---------------------------------------------------------------- measurements

float CTextEntity::GetHeight() const {
    const hgeFont* font = m_font.Get();
    return font ? font->GetHeight() * GetScrScale() : 0.0f;
}

float CTextEntity::GetTextHeight() const {
    hgeFont* font = m_font.Get();
    if (!font) return 0.0f;
    const int lines = font->GetLineCount(m_borderWidth * GetScrScaleX(), "%s", m_text.c_str());
    // GetSpacing supplies the entity's own spacing without setting it on the font, so no guard is
    // needed here.
    return GetScrScale() * font->GetHeight() * font->GetScale() * m_textScale * GetSpacing() * float(lines);
}

float CTextEntity::GetWidth() const {
    if (HasBorder()) return m_borderWidth;
    hgeFont* font = m_font.Get();
    if (!font) return 0.0f;
    // The method is const, but the font behind the handle is shared and is changed for the
    // measurement, hence the guard.
    CFontSettings saved(*font);
    font->SetScale(DrawingScale(*font));
    font->SetRotation(GetScrAngle());
    if (m_trackingSet) font->SetTracking(m_tracking);
    return font->GetStringWidth(m_text.c_str(), true);
}

float CTextEntity::GetStringWidth(const std::string& text) const {
    hgeFont* font = m_font.Get();
    if (!font) return 0.0f;
    CFontSettings saved(*font);
    font->SetScale(DrawingScale(*font));
    font->SetRotation(GetScrAngle());
    return font->GetStringWidth(text.c_str(), true) * GetScrScale();
}

// ---------------------------------------------------------------- pages

std::vector<std::string> CTextEntity::PaginateWords(const std::string& text, float w, float h) const {
    std::vector<std::string> words;
    // Several blanks in a row give empty pieces, which are dropped, so pages come out with single
    // blanks between words.
    for (std::string& word : ExplodeString(text, " "))
        if (!word.empty()) words.push_back(std::move(word));

    const hgeFont* font = m_font.Get();
    const float lineHeight =
        font ? GetScrScale() * font->GetScale() * font->GetHeight() * font->GetSpacing() * m_textScale : 0.0f;

    std::vector<std::string> pages;
    std::vector<std::string> lines;  // of the page being filled
    size_t next = 0;
    while (next < words.size()) {
        std::string line;
        // The candidate is measured with a blank in front even when the line is still empty, and
        // it must stay strictly below w.
        while (next < words.size() && GetStringWidth(line + " " + words[next]) < w) {
            if (!line.empty()) line += ' ';
            line += words[next++];
        }
        if (line.empty()) line = words[next++];  // too wide for any line: alone on one
        // A page without lines is no page (a height of 0 or less fits nothing).
        if (!lines.empty() && h <= lineHeight * float(lines.size())) {
            pages.push_back(JoinWithBlanks(lines.begin(), lines.end()));
            lines.clear();
        }
        lines.push_back(std::move(line));
    }
    pages.push_back(JoinWithBlanks(lines.begin(), lines.end()));
    return pages;
}

std::vector<std::string> CTextEntity::ExplodeText(const std::string& text, float w, float h) const {
    static const std::vector<std::string> kSentenceEnds = {".", "!", "?", "..."};
    const std::vector<std::string> sentences = SplitStringByDelimiters(text, kSentenceEnds);

    std::vector<std::string> result;
    auto emitPages = [&](const std::vector<std::string>& pages) {
        result.insert(result.end(), pages.begin(), pages.end());
    };
    std::string pending;
    size_t next = 0;
    while (next < sentences.size()) {
        // The pending text and the next sentence are laid out together as a trial. Each round
        // either moves on to the next sentence or empties pending, which lets the following round
        // move on, so the loop ends.
        const std::vector<std::string> pages = PaginateWords(pending + sentences[next], w, h);
        if (pages.size() <= 1) {
            pending += sentences[next++];
        } else if (pending.empty()) {
            result.push_back(pages.front());
            // Only the first page goes out; the rest stays pending so that the following sentences
            // can fill up its last page.
            pending = JoinWithBlanks(pages.begin() + 1, pages.end());
            ++next;
        } else {
            // The rest of a long sentence may itself be longer than a page: it goes out
            // as its own pages, never as one.
            const std::vector<std::string> pendingPages = PaginateWords(pending, w, h);
            if (pendingPages.size() <= 1) result.push_back(pending);
            else emitPages(pendingPages);
            // The sentence is not consumed here. If A and B fit together but C does not, "A B"
            // goes out and C is tried again on its own.
            pending.clear();
        }
    }
    if (!pending.empty()) emitPages(PaginateWords(pending, w, h));
    return result;
}

// ---------------------------------------------------------------- factories

CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& key) {
    // The key is looked up once and only the resulting text is stored, so the entity does not
    // follow a later change of the string table.
    return MakeManagedText(fontName, CLocalization::Instance().GetString(key), "CreateTextEntity");
}

CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& text) {
    return MakeManagedText(fontName, text, "CreateTextEntityWOLocalization");
}

}  // namespace Tessel
