/*
 * Runs a one-line text input that is edited once per frame and drawn with a font fetched on
 * demand. Update lets the base control handle key and mouse first, then passes one typed code to
 * Type, which edits the text, fires the action or drops the code. The text is held as UTF-8, so
 * deleting and counting go by whole characters through the two helper functions. Render borrows
 * the font, changes its settings for the draw and puts them back.
 */
#include "Tessel/AppKit/Controls/TextField.h"

#include <utf8.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Entities/DrawHelpers.h"
#include "engine/Font/hgefont.h"
#include "hge.h"

namespace Tessel {
namespace {
const int kBackspace = 8;
const int kEnter = 13;
const int kEscape = 27;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length a lead byte announces, 0 for a byte that cannot start a character.
size_t SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

const char* const CTextField::kFontAttribute = "Font name";

size_t LastCharacterSize(const std::string& text) {
    const size_t n = text.size();
    if (n == 0) return 0;
    size_t continuation = 0;
    // Stops at three continuation bytes, the most a character has, and leaves at least one byte to
    // be the lead.
    while (continuation < 3 && continuation < n - 1 && IsContinuation((unsigned char)text[n - 1 - continuation]))
        ++continuation;
    const size_t lead = n - 1 - continuation;
    // The lead must announce exactly the bytes found: C3 A4 gives 2, but 61 A4 gives 1, so only
    // the stray byte is removed.
    if (continuation > 0 && SequenceLength((unsigned char)text[lead]) == continuation + 1) return continuation + 1;
    return 1;
}

size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        size_t len = SequenceLength((unsigned char)text[i]);
        // A bad lead or a cut-off sequence counts as one byte, so the index always advances and
        // never passes the end.
        if (len == 0 || i + len > text.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if (!IsContinuation((unsigned char)text[i + k])) {
                len = 1;
                break;
            }
        i += len;
    }
    return count;
}

CTextField::CTextField() = default;
CTextField::~CTextField() = default;

void CTextField::SetText(const std::string& text) {
    if (text != m_text) m_text = text;
}

void CTextField::SetTracking(float tracking) {
    m_tracking = tracking;
    m_hasTracking = true;
}

void CTextField::OnMouseLeftButton(bool) {}

bool CTextField::Accepts(int code) const {
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) return true;
    // strchr also matches the terminating zero, so code 0 has to be ruled out first.
    if (m_acceptsSeparators && code != 0 && std::strchr("()-[]_ .", code)) return true;
    if (m_acceptsEuropean && (code == 228 || code == 229 || code == 246 || code == 196 || code == 197 || code == 214))
        return true;
    return m_acceptsCyrillic && code >= 192 && code <= 255;
}

// Code 228 becomes U+0434 with Cyrillic accepted and U+00E4 without.
void CTextField::AppendTyped(std::string& out, int code) const {
    // Windows-1251 has А .. я at 192 .. 255; Windows-1252 agrees with Unicode from 160 up.
    const uint32_t codepoint = m_acceptsCyrillic && code >= 192 ? 0x0410u + uint32_t(code - 192) : uint32_t(code);
    utf8::append(codepoint, std::back_inserter(out));
}

void CTextField::Type(int code) {
    switch (code) {
        case 0:
        case kEscape: return;
        // On an empty text the size is 0, so the resize changes nothing.
        case kBackspace: m_text.resize(m_text.size() - LastCharacterSize(m_text)); return;
        case kEnter: FireAction(); return;
        default: break;
    }
    // Checked after Backspace and Enter, so both still work in a full field.
    if (m_maxLength >= 0 && CharacterCount(m_text) >= size_t(m_maxLength)) return;
    if (Accepts(code)) AppendTyped(m_text, code);
}

void CTextField::Update(float dt) {
    CGUIControl::Update(dt);
    if (!m_editable) return;
    HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
    if (!hge) return;
    // Copied before typing so that an edit can be detected below; Enter's action may change the
    // text too.
    m_textBefore.assign(m_text);
    Type(hge->Input_GetChar() & 0xFF);
    if (m_text != m_textBefore) m_caretTimer = 0.01f;
    else m_caretTimer += dt;
    // Each half period flips the caret: with 1.2 it shows for 0.6 seconds, then hides for 0.6. An
    // edit resets the timer to 0.01, phase 0, so the caret shows while typing.
    const float phase = std::trunc(2.0f * m_caretTimer / m_caretPeriod);
    m_caretShown = std::fmod(phase, 2.0f) == 0.0f;
}

hgeFont* CTextField::Font() {
    if (!m_fontNameRead) {
        // Until a script sets the attribute the name is "" (no font).
        if (m_attributes.count(kFontAttribute) == 0) return nullptr;
        GetAttribute(kFontAttribute, m_fontName);
        m_fontNameRead = true;
    }
    // Tried again on each call until the font is valid, so a font that arrives late is still
    // picked up.
    if (!m_font.IsValid() && !m_fontName.empty()) m_font = CResourceManager::GetInstance().GetFont(m_fontName, true);
    return m_font.IsValid() ? m_font.Get() : nullptr;
}

void CTextField::Render() {
    hgeFont* font = Font();
    if (!font) return;
    // Saved because the font object comes from the resource manager and is not the field's own;
    // the end of Render restores all three.
    const float scale = font->GetScale(), tracking = font->GetTracking();
    const DWORD color = font->GetColor();
    font->SetScale(scale * GetScrScale());
    if (m_hasTracking) font->SetTracking(m_tracking);
    font->SetColor(QuorFramework::drawing::FadeAlpha(color, GetScrOpacity()));

    const SRect& r = m_rect;
    const float top = r.top + r.height / 2.0f - font->GetHeight() * font->GetScale() / 2.0f;
    const float middle = r.left + r.width / 2.0f;
    if (m_editable) {
        // Measured with the scaled font: that width is already in screen pixels.
        const float x = middle - std::trunc(font->GetStringWidth(m_text.c_str()) / 2.0f);
        // The caret is added after measuring, so the text does not shift as it blinks.
        m_drawn.assign(m_text);
        if (m_caretShown) m_drawn += '|';
        font->Render(x, top, HGETEXT_LEFT, m_drawn.c_str());
    } else {
        font->Render(middle, top, HGETEXT_CENTER, m_text.c_str());
    }

    font->SetScale(scale);
    font->SetTracking(tracking);
    font->SetColor(color);
}

CTextField* CreateTextField() {
    CTextField* field = new CTextField();
    if (QuorFramework::EntityManager* manager = field->GetManager()) manager->AddEntity(field);
    return field;
}

}  // namespace Tessel
