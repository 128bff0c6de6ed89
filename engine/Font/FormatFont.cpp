/*
 * Draws text that carries colour codes and can strip such codes from a string. Render walks the
 * bytes once and keeps the current colour as it goes: a code changes that colour and moves the
 * index past itself, and the byte behind it is drawn through the base font's Glyph and
 * DrawTextGlyph. StripTags makes a similar walk but copies bytes instead of drawing. Both leave
 * the parsing of bracketed tags to qffont::ReadColorTag.
 */
#include <cmath>

#include "engine/Font/FontReaders.h"
#include "engine/Font/hgefont.h"
#include "hgesprite.h"

namespace {

// The colour of "^0" .. "^8" given the current one.
DWORD CodeColor(char code, DWORD fontColor, DWORD current) {
    // The codes '1' to '8' change the colour bits and keep the current alpha, so 0x80FFFFFF
    // becomes 0x80FF0000 after "^1"; '0' brings back the font colour with its own alpha.
    const DWORD alpha = current & 0xFF000000u;
    switch (code) {
        case '0': return fontColor;
        case '1': return alpha | 0xFF0000u;
        case '2': return alpha | 0x00FF00u;
        case '3': return alpha | 0xFFFF00u;
        case '4': return alpha | 0x0000FFu;
        case '5': return alpha | 0x00FFFFu;
        case '6': return alpha | 0xFF00FFu;
        case '7': return alpha | 0xFFFFFFu;
        default: return alpha;  // '8', black
    }
}

}  // namespace

CFormat_hgeFont::CFormat_hgeFont(const char* filename, bool bMipmap) : hgeFont(filename, bMipmap) {}

CFormat_hgeFont::CFormat_hgeFont(HTEXTURE tex, const char* description) : hgeFont(tex, description) {}

CFormat_hgeFont::~CFormat_hgeFont() {}

void CFormat_hgeFont::Render(float x, float y, int align, const char* str) {
    if (!str) return;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(str);
    // Lines are measured as the plain font measures UTF-8 text, codes included.
    auto lineStart = [&](const unsigned char* p) {
        switch (align & HGETEXT_HORZMASK) {
            case HGETEXT_RIGHT: return x - hgeFont::GetStringWidth(reinterpret_cast<const char*>(p), false);
            case HGETEXT_CENTER:
                return x - std::trunc(hgeFont::GetStringWidth(reinterpret_cast<const char*>(p), false) / 2.0f);
            default: return x;
        }
    };
    float fx = lineStart(s);
    DWORD current = dwCol;
    for (size_t i = 0; s[i]; ++i) {
        if (s[i] == '^') {
            const unsigned char next = s[i + 1];
            const unsigned char* after = nullptr;
            uint32_t tagged = 0;
            if (next >= '0' && next <= '8') {
                current = CodeColor(char(next), dwCol, current);
                // Lands on the character behind the code, which is drawn in this same pass; if the
                // text ends there, the check below leaves the loop before ++i could step past the
                // terminator.
                i += 2;
            } else if (next == '[' && qffont::ReadColorTag(s + i + 1, current, &tagged, &after)) {
                current = tagged;
                i = size_t(after - s);
            } else if (next != '[') {
                i += 1;  // the "^" is dropped
            }
            // A "^" with a "[" of no tag is drawn as it is.
            if (!s[i]) break;
        }
        const unsigned char c = s[i];
        if (c == '\n' || c == '\r') {
            // Leaves the line step to the "\n" that follows, so the pair moves down once.
            if (c == '\r' && s[i + 1] == '\n') continue;
            y += std::trunc(fHeight * fScale * fSpacing);
            fx = lineStart(s + i + 1);
            continue;
        }
        int code = 0;
        hgeSprite* spr = Glyph(c, &code);
        if (!spr) continue;
        spr->SetColor(current);
        DrawTextGlyph(spr, code, fx, y);
    }
}

std::string CFormat_hgeFont::StripTags(const char* str) const {
    std::string out;
    if (!str) return out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(str);
    size_t i = 0;
    while (s[i]) {
        if (s[i] != '^') {
            out.push_back(char(s[i++]));
            continue;
        }
        const unsigned char next = s[i + 1];
        const unsigned char* after = nullptr;
        // The colour is 0 and the result pointer null because just the end of the tag matters
        // here.
        if (next == '[' && qffont::ReadColorTag(s + i + 1, 0, nullptr, &after)) {
            i = size_t(after - s);
        } else if (next == '[') {
            out.push_back('^');
            ++i;
        } else if (next) {
            out.push_back(char(next));  // the "^" goes, the character after it stays
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}
