// "Text": a one-line text input. While editable it takes the typed characters that pass
// its character classes and its maximum length, removes the last character on Backspace
// and runs its action on Enter; a caret blinks after the text. Typed text is stored as
// UTF-8, the form the fonts read: a typed 8-bit code is read as Windows-1252, or as
// Windows-1251 while the Cyrillic class is accepted. The font is the control attribute
// "Font name".
#pragma once

#include <cstdint>
#include <string>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "Tessel/Core/ResourceManager.h"

namespace Tessel {

class CTextField : public CGUIControl {
public:
    CTextField();
    ~CTextField() override;

    // The key equivalent and the mouse, then (editable only) the typed character and
    // the caret.
    void Update(float dt) override;
    void Render() override;
    // A click runs nothing: only Enter or the key equivalent do.
    void OnMouseLeftButton(bool pressed) override;

    const std::string& GetText() const { return m_text; }
    // Stored as given: neither the classes nor the maximum length apply.
    void SetText(const std::string& text);
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    // In characters; negative: no limit.
    int32_t GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    void SetTracking(float tracking);
    bool GetAcceptsSeparatorCharacters() const { return m_acceptsSeparators; }
    void SetAcceptsSeparatorCharacters(bool accepts) { m_acceptsSeparators = accepts; }
    bool GetAcceptsEuropeanCharacters() const { return m_acceptsEuropean; }
    void SetAcceptsEuropeanCharacters(bool accepts) { m_acceptsEuropean = accepts; }
    bool GetAcceptsCyrillicCharacters() const { return m_acceptsCyrillic; }
    void SetAcceptsCyrillicCharacters(bool accepts) { m_acceptsCyrillic = accepts; }
    bool IsCaretShown() const { return m_caretShown; }

    // Whether a typed 8-bit code belongs to an accepted class.
    bool Accepts(int code) const;

    static const char* const kFontAttribute;  // "Font name"

    // "Text" and "CreateTextField".
    static bool RegisterLuaClass();

private:
    void Type(int code);
    // The typed code as UTF-8 (Windows-1251 when Cyrillic is accepted, else Windows-1252).
    void AppendTyped(std::string& out, int code) const;
    hgeFont* Font();

    bool m_editable = false;
    float m_caretPeriod = 1.2f;
    bool m_caretShown = false;
    float m_caretTimer = 0.0f;
    bool m_acceptsSeparators = true;
    bool m_acceptsEuropean = false;
    bool m_acceptsCyrillic = false;
    std::string m_text;
    int32_t m_maxLength = -1;
    bool m_hasTracking = false;
    float m_tracking = 0.0f;

    // Scratch kept between frames, so a steady frame allocates nothing.
    std::string m_textBefore;
    std::string m_drawn;
    // The attribute never changes once set: its name is read once, its font fetched
    // until the cache has it.
    bool m_fontNameRead = false;
    std::string m_fontName;
    CResourceManager::FontPtr m_font;
};

// Bytes of the last UTF-8 character of the text (1 for a stray byte, 0 for an empty text).
size_t LastCharacterSize(const std::string& text);
// Characters of UTF-8 text (a stray byte counts as one).
size_t CharacterCount(const std::string& text);

// A new text field handed to the entity manager (which owns it).
CTextField* CreateTextField();

}  // namespace Tessel
