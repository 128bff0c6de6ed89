// A text drawn with a bitmap font as a scene entity: placed on its screen position,
// rotated with it, faded with its opacity, optionally wrapped in a border box and
// shrunk to fit it, highlighted under the mouse, and cut into pages. The font is shared
// through the resource cache; every draw or measurement changes its settings only for
// the length of the call and puts them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "Tessel/Core/RenderContext.h"
#include "Tessel/Core/ResourceManager.h"

namespace Tessel {

class CTextEntity : public CGUIControl, public CRenderClipper {
public:
    typedef CResourceManager::FontPtr FontPtr;

    // No font: draws nothing until one is set.
    explicit CTextEntity(const std::string& name = "");
    ~CTextEntity() override;

    void Render() override;
    // The highlight colour while hovered, the normal colour otherwise; no change while
    // this entity or an ancestor is paused.
    void OnMouseOver(bool over) override;

    // The cached font of that name (colour tags when formatted); the normal colour
    // becomes the font's, the highlight and current colours stay.
    void SetFontByName(const std::string& name, bool formatted);
    // Normal, highlight and current colour all become the font's colour.
    void SetFontHandle(const FontPtr& font);
    // The plain font by name, then as SetFontHandle.
    void SetFont(const std::string& name);
    FontPtr GetFont() const { return m_font; }

    // Normal and current colour.
    void SetTextColor(uint32_t color);
    void SetColor(const std::string& color);
    void SetHighlightColor(const std::string& color);
    uint32_t GetColor() const { return m_normalColor; }
    uint32_t GetHighlightColor() const { return m_highlightColor; }
    uint32_t GetCurrentColor() const { return m_currentColor; }

    // These three run the auto-fit afterwards.
    void SetText(const std::string& text);
    void SetBorderSize(float width, float height);
    void SetAutoScale(bool autoScale);
    const std::string& GetText() const { return m_text; }
    float GetBorderWidth() const { return m_borderWidth; }
    float GetBorderHeight() const { return m_borderHeight; }
    bool HasBorder() const { return m_borderWidth != -1.0f && m_borderHeight != -1.0f; }

    // The text's own scale (not the entity's: this hides CEntity::SetScale on purpose,
    // as the scripts know it). Runs no auto-fit.
    void SetScale(float scale) { m_textScale = scale; }
    float GetTextScale() const { return m_textScale; }

    // The font kit's alignment bits (HGETEXT_*).
    void SetTextAlignment(int32_t alignment) { m_alignment = alignment; }
    int32_t GetTextAlignment() const { return m_alignment; }
    void SetTracking(float tracking);
    void SetSpacing(float spacing);
    // The entity's spacing when set, else the font's (1 without a font).
    float GetSpacing() const;

    // Clipping to (x, y, w, h) relative to the parent's screen position.
    void EnableClipping(float x, float y, float width, float height);

    // Font height times the screen scale.
    float GetHeight() const;
    // The height of the text wrapped to the border width.
    float GetTextHeight() const;
    // The border width when there is a box, else the widest line of the text.
    float GetWidth() const;
    // The widest line of the string at the drawing scale, times the screen scale.
    float GetStringWidth(const std::string& text) const;

    // The text cut into pages of the box (w, h): whole sentences where they fit, a
    // sentence longer than a page cut by words. No page holds more than one page.
    std::vector<std::string> ExplodeText(const std::string& text, float w, float h) const;
    // The words of the text laid out into lines of width w, the lines into pages of
    // height h; each page is its words joined by blanks ("" gives one empty page).
    std::vector<std::string> PaginateWords(const std::string& text, float w, float h) const;

    // Lowers the text scale in steps of 0.02 (at most 31) until the wrapped text fits
    // the border box. Only with auto-scale on, a text, a box and a font.
    void FitToBorder();

    // "CTextEntity", "CreateTextEntity" and "CreateTextEntityWOLocalization".
    static bool RegisterLuaClass();

    static constexpr uint32_t kDefaultColor = 0xFFFFFFFF;
    static constexpr int32_t kDefaultAlignment = 2;  // centre, top
    static constexpr int32_t kDefaultBlendMode = 2;  // the platform's default blend

private:
    // font scale x screen scale x text scale.
    float DrawingScale(const hgeFont& font) const;

    FontPtr m_font;
    std::string m_text;
    int32_t m_alignment = kDefaultAlignment;
    float m_borderWidth = -1.0f;
    float m_borderHeight = -1.0f;
    uint32_t m_normalColor = kDefaultColor;
    uint32_t m_highlightColor = kDefaultColor;
    uint32_t m_currentColor = kDefaultColor;
    float m_tracking = 0.0f;
    float m_spacing = 0.0f;
    bool m_trackingSet = false;
    bool m_spacingSet = false;
    float m_textScale = 1.0f;
    int32_t m_blendMode = kDefaultBlendMode;
    bool m_autoScale = false;
};

// A text entity named "" with the plain font of that name and the string table's text
// for the key, fitted, handed to the entity manager (which owns it).
CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& key);
// The same with the text used as it is.
CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& text);

}  // namespace Tessel
