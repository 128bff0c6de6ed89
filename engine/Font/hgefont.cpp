/*
 * Loads bitmap fonts and measures, aligns, wraps and draws text with them. A constructor fills
 * letters with one sprite per character code, from the XML form or the text form, together with
 * the metric maps that measuring and drawing read through Lookup. UTF-8 text passes through Widen
 * into a scratch string, and the UTF-16 forms do the actual work on it. The formatting calls write
 * into static buffers shared by all fonts, and printfb lets WrapBox break the lines before it
 * hands the box to Render. The font owns its sprites and sheets and frees them in FreeAll.
 */
#include "engine/Font/hgefont.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/Font/FontReaders.h"
#include "hgeresource.h"
#include "hgesprite.h"
#include "xml/XMLDocument.h"

namespace {

// printf's buffer: at most 2047 bytes of formatted text.
constexpr size_t kLineBytes = 2048;
// printfb's and GetLineCount's buffer: at most 4095 UTF-16 code units. The narrow text is
// formatted first; no code unit comes from more than three bytes of UTF-8.
constexpr size_t kBoxUnits = 4096;
constexpr size_t kBoxBytes = kBoxUnits * 3 + 1;

char g_line[kLineBytes];
char g_boxNarrow[kBoxBytes];
char16_t g_box[kBoxUnits];

size_t Length16(const char16_t* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

template <class Map>
float Lookup(const Map& m, int code) {
    auto it = m.find(code);
    return it == m.end() ? 0.0f : it->second;
}

// Installs the loader before any resource script is read, in every program that links
// the fonts in; the engine also installs it explicitly.
struct ResourceLoaderInstaller {
    ResourceLoaderInstaller() { hgeFont::InstallResourceLoader(); }
} g_installer;

void DeleteFont(hgeFont* font) { delete font; }

}  // namespace

// ------------------------------------------------------------------ construction

hgeFont::hgeFont() : hge(hgeCreate(HGE_VERSION)) {}

hgeFont::hgeFont(const char* filename, bool bMipmap) : hgeFont() {
    sName = filename ? filename : "";
    if (filename && *filename) Load(filename, bMipmap);
}

hgeFont::hgeFont(HTEXTURE tex, const char* description)
    : hgeFont(tex, description, description ? std::strlen(description) : 0) {}

hgeFont::hgeFont(HTEXTURE tex, const char* description, size_t size) : hgeFont() {
    sName = "SystemFont";
    givenTexture = tex;
    hasGivenTexture = true;
    if (tex) pages[0] = tex;
    LoadText(description, size, sName, false);
}

hgeFont::~hgeFont() {
    // Runs before Release because freeing the textures still needs the platform interface.
    FreeAll();
    if (hge) hge->Release();
}

void hgeFont::FreeAll() {
    for (auto& kv : letters) delete kv.second;
    letters.clear();
    // One handle can stand under several page ids or in both lists; the set sees to it that
    // Texture_Free gets it once.
    std::set<HTEXTURE> freed;
    auto freeOnce = [&](HTEXTURE t) {
        if (t && freed.insert(t).second) hge->Texture_Free(t);
    };
    for (auto& kv : pages) freeOnce(kv.second);
    for (HTEXTURE t : oldSheets) freeOnce(t);
    pages.clear();
    oldSheets.clear();
}

bool hgeFont::Load(const char* filename, bool bMipmap) {
    if (LoadXml(filename)) return true;
    DWORD size = 0;
    void* data = hge->Resource_Load(filename, &size);
    if (!data) return false;
    bool ok = LoadText(static_cast<const char*>(data), size, filename, bMipmap);
    hge->Resource_Free(data);
    return ok;
}

bool hgeFont::LoadXml(const char* filename) {
    Tessel::XMLDocument doc("font");
    if (!doc.Load(filename) || !doc.GetRootElement()) return false;
    auto page = [this](int id, const std::string& path) {
        HTEXTURE tex = hge->Texture_Load(path.c_str(), 0, false);
        if (!tex) return false;  // the text reader has the last word
        auto it = pages.find(id);
        if (it != pages.end()) oldSheets.push_back(it->second);  // glyphs may still draw with it
        pages[id] = tex;
        return true;
    };
    auto glyph = [this](const qffont::XmlChar& c) {
        auto p = pages.find(c.page);
        // A glyph on a page that was not loaded is left out and is drawn as "?" if the font has
        // one.
        if (p == pages.end()) return;
        AddGlyph(c.id, p->second, float(c.x), float(c.y), float(c.width), float(c.height));
        pre[c.id] = 0.0f;
        post[c.id] = 0.0f;
        xOffset[c.id] = float(c.xoffset);
        yOffset[c.id] = float(c.yoffset);
        xAdvance[c.id] = float(c.xadvance);
        if (float(c.height) > fHeight) fHeight = float(c.height);
    };
    if (!qffont::WalkXmlFont(*doc.GetRootElement(), filename, page, glyph)) return false;
    // Set after the whole walk succeeded: from here MeasureRange and Render use offsets and
    // advances instead of pre, width and post.
    bXmlMetrics = true;
    return true;
}

bool hgeFont::LoadText(const char* data, size_t size, const std::string& fontPath, bool bMipmap) {
    std::vector<qffont::TextLine> lines;
    if (!qffont::ParseTextFont(data, size, lines)) {
        hge->System_Log("Font %s has incorrect format.", sName.c_str());
        return false;
    }
    HTEXTURE sheet = givenTexture;
    for (const qffont::TextLine& line : lines) {
        if (line.kind == qffont::TextLine::kBitmap) {
            if (hasGivenTexture) continue;
            HTEXTURE tex = 0;
            if (!line.bitmap.empty()) {
                std::string path = qffont::SheetPath(fontPath, line.bitmap);
                tex = hge->Texture_Load(path.c_str(), 0, bMipmap);
            }
            // A sheet that cannot be loaded ends the reading, but the glyphs made so far stay and
            // the result is still true.
            if (!tex) break;
            auto it = pages.find(0);
            if (it != pages.end()) oldSheets.push_back(it->second);  // glyphs still draw with it
            pages[0] = tex;
            sheet = tex;
            continue;
        }
        if (!sheet) continue;
        if (!hasGivenTexture && letters.count(line.code)) continue;  // the first definition wins
        AddGlyph(line.code, sheet, float(line.x), float(line.y), float(line.w), float(line.h));
        pre[line.code] = float(line.pre);
        post[line.code] = float(line.post);
        xOffset[line.code] = 0.0f;
        yOffset[line.code] = 0.0f;
        xAdvance[line.code] = 0.0f;
        if (float(line.h) > fHeight) fHeight = float(line.h);
    }
    return true;
}

void hgeFont::AddGlyph(int code, HTEXTURE tex, float x, float y, float w, float h) {
    hgeSprite* spr = new hgeSprite(tex, x, y, w, h);
    // New sprites take over the font's present settings, since the setters reach just the glyphs
    // that exist when they are called.
    spr->SetColor(dwCol);
    spr->SetZ(fZ);
    spr->SetBlendMode(nBlend);
    // operator[] gives a null slot for a new code, so the delete does nothing there; it frees the
    // old sprite when a code is defined again.
    hgeSprite*& slot = letters[code];
    delete slot;
    slot = spr;
}

// ------------------------------------------------------------------ settings

void hgeFont::SetColor(DWORD col) {
    dwCol = col;
    for (auto& kv : letters) kv.second->SetColor(col);
}

void hgeFont::SetZ(float z) {
    fZ = z;
    for (auto& kv : letters) kv.second->SetZ(z);
}

void hgeFont::SetBlendMode(int blend) {
    nBlend = blend;
    for (auto& kv : letters) kv.second->SetBlendMode(blend);
}

hgeSprite* hgeFont::GetSprite(int code) const {
    auto it = letters.find(code);
    return it == letters.end() ? nullptr : it->second;
}

float hgeFont::GetPreWidth(int code) const { return Lookup(pre, code); }
float hgeFont::GetPostWidth(int code) const { return Lookup(post, code); }

// ------------------------------------------------------------------ measuring

hgeSprite* hgeFont::Glyph(int code, int* usedCode) const {
    // The caller must look up metrics with usedCode and not with its own code: a missing character
    // drawn as "?" also needs the spacing of "?".
    auto it = letters.find(code);
    if (it == letters.end()) {
        it = letters.find('?');
        if (it == letters.end()) return nullptr;
        code = '?';
    }
    if (usedCode) *usedCode = code;
    return it->second;
}

float hgeFont::MeasureRange(const char16_t* begin, const char16_t* end, bool bMultiline) const {
    // With lines of 30, 50 and 20 units the multiline result is 50 and the other one 30, both
    // before scaling. A run of line ends is skipped at once, as empty lines add no width.
    float widest = 0.0f, line = 0.0f;
    const char16_t* p = begin;
    while (p < end) {
        if (IsLineEnd(*p)) {
            if (!bMultiline) break;
            widest = std::max(widest, line);
            line = 0.0f;
            while (p < end && IsLineEnd(*p)) ++p;
            continue;
        }
        int code = 0;
        if (hgeSprite* spr = Glyph(*p, &code)) {
            if (bXmlMetrics) line += Lookup(xAdvance, code) + fTracking;
            else line += spr->GetWidth() + Lookup(pre, code) + Lookup(post, code) + fTracking;
        }
        ++p;
    }
    widest = std::max(widest, line);
    // Scaling comes last: 40 units at scale 2 and proportion 0.5 measure 40 pixels.
    return widest * fScale * fProportion;
}

float hgeFont::GetStringWidth(const char16_t* str, bool bMultiline) const {
    if (!str) return 0.0f;
    return MeasureRange(str, str + Length16(str), bMultiline);
}

float hgeFont::GetStringWidth(const char* str, bool bMultiline) const { return GetStringWidth(Widen(str), bMultiline); }

const char16_t* hgeFont::Widen(const char* str) const {
    // The returned pointer leads into the scratch string and holds until the next Widen call.
    // Render can draw from it while measuring later lines because LineStart uses the UTF-16
    // overload, which does not widen again.
    wide.clear();
    if (str) qffont::AppendUtf16(str, str + std::strlen(str), wide);
    return wide.c_str();
}

float hgeFont::LineStart(float x, int align, const char16_t* p) const {
    switch (align & HGETEXT_HORZMASK) {
        case HGETEXT_RIGHT: return x - GetStringWidth(p, false);
        case HGETEXT_CENTER: return x - std::trunc(GetStringWidth(p, false) / 2.0f);
        default: return x;
    }
}

// ------------------------------------------------------------------ drawing

void hgeFont::DrawTextGlyph(hgeSprite* spr, int code, float& x, float y) {
    const float k = fScale * fProportion;
    // With pre 1, width 10, post 2, no tracking and k 1, a pen at 100 draws at 101 and ends at
    // 113. The vertical scale leaves fProportion out, so that it narrows or widens glyphs without
    // changing their height.
    x += Lookup(pre, code) * k;
    spr->RenderEx(x, y, fRot, k, fScale);
    x += (Lookup(post, code) + spr->GetWidth() + fTracking) * k;
}

void hgeFont::Render(float x, float y, int align, const char* str) {
    if (!str) return;
    Render(x, y, align, Widen(str));
}

void hgeFont::Render(float x, float y, int align, const char16_t* str) {
    if (!str) return;
    float fx = LineStart(x, align, str);
    for (const char16_t* p = str; *p; ++p) {
        if (IsLineEnd(*p)) {
            // A carriage return ends a line as it does for the width; "\r\n" is one end.
            if (*p == u'\r' && p[1] == u'\n') continue;
            // The step down is cut to whole pixels: height 15 at scale 1.1 and spacing 1 moves 16.
            y += std::trunc(fHeight * fScale * fSpacing);
            fx = LineStart(x, align, p + 1);
            continue;
        }
        int code = 0;
        hgeSprite* spr = Glyph(*p, &code);
        if (!spr) continue;
        if (bXmlMetrics) {
            spr->RenderEx(fx + Lookup(xOffset, code) * fScale, y + Lookup(yOffset, code) * fScale, fRot,
                          fScale * fProportion, fScale);
            fx += (fTracking + Lookup(xAdvance, code)) * fScale;
        } else {
            DrawTextGlyph(spr, code, fx, y);
        }
    }
}

void hgeFont::printf(float x, float y, int align, const char* format, ...) {
    if (!format) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(g_line, sizeof g_line, format, ap);
    va_end(ap);
    // A cut inside a UTF-8 sequence only shortens the valid prefix that is drawn.
    Render(x, y, align, g_line);
}

namespace {

// Formats narrow, converts the valid prefix to UTF-16 (at most 4095 units) and
// word-wraps it at blanks to width w, writing line feeds into the buffer. Returns the
// number of lines.
int WrapBox(const hgeFont& font, float w, const char* format, va_list ap) {
    g_box[0] = 0;
    if (!format) return 1;
    int n = std::vsnprintf(g_boxNarrow, sizeof g_boxNarrow, format, ap);
    // vsnprintf returns the length the full text would have had, so the count is limited to what
    // the buffer holds; a formatting error gives an empty text.
    size_t bytes = n < 0 ? 0 : std::min(size_t(n), sizeof g_boxNarrow - 1);
    const size_t len = qffont::Utf16Into(g_boxNarrow, g_boxNarrow + bytes, g_box, kBoxUnits);

    int breaks = 0;
    size_t lineStart = 0, p = 0;
    // p is the start of the word being tested and lineStart that of its line. With glyphs 10 wide
    // and w = 50, "aaa" passes at 30, then "aaa bbb" measures 70: the blank at index 3 becomes a
    // line feed, lineStart moves to 4 and the result is 2.
    for (;;) {
        size_t e = p;
        while (e < len && g_box[e] != u' ' && g_box[e] != u'\n') ++e;
        const char16_t saved = g_box[e];
        // The text is ended at e for a moment so that the measuring stops behind the current word;
        // the saved unit must be back before the checks below read g_box[e].
        g_box[e] = 0;
        const float width = font.GetStringWidth(g_box + lineStart, true);
        g_box[e] = saved;
        if (width > w) {
            if (p != lineStart) {
                g_box[p - 1] = u'\n';
                lineStart = p;
                ++breaks;
            } else if (e < len) {
                g_box[e] = u'\n';
                ++breaks;
            }
        }
        if (e >= len) break;
        if (g_box[e] == u'\n') {
            // Counted again when it was just written after the first word of a line.
            ++breaks;
            lineStart = e + 1;
        }
        p = e + 1;
    }
    return breaks + 1;
}

}  // namespace

void hgeFont::printfb(float x, float y, float w, float h, int align, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int lines = WrapBox(*this, w, format, ap);
    va_end(ap);
    const float hh = fSpacing * fHeight * fScale * float(lines);
    float tx = x, ty = y;
    switch (align & HGETEXT_HORZMASK) {
        // Render aligns around the x it is given, so right-aligned text needs the right edge of
        // the box and centred text its middle.
        case HGETEXT_RIGHT: tx = x + w; break;
        case HGETEXT_CENTER: tx = x + std::trunc(w / 2.0f); break;
        default: break;
    }
    switch (align & HGETEXT_VERTMASK) {
        case HGETEXT_BOTTOM: ty = y + (h - hh); break;
        case HGETEXT_MIDDLE: ty = y + std::trunc((h - hh) / 2.0f); break;
        default: break;
    }
    Render(tx, ty, align, g_box);
}

int hgeFont::GetLineCount(float w, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int lines = WrapBox(*this, w, format, ap);
    va_end(ap);
    return lines;
}

// ------------------------------------------------------------------ resource scripts

hgeFont* hgeFont::CreateFromResource(const hgeFontResourceInfo& info) {
    // The caller receives ownership. The settings are applied after loading, and the colour, z and
    // blend setters pass them on to the glyph sprites that exist by then.
    hgeFont* font = new hgeFont(info.filename.c_str());
    font->SetTracking(info.tracking);
    font->SetSpacing(info.spacing);
    font->SetColor(info.color);
    font->SetZ(info.z);
    font->SetBlendMode(info.blend);
    font->SetScale(info.scale);
    font->SetProportion(info.proportion);
    font->SetRotation(info.rotation);
    return font;
}

void hgeFont::InstallResourceLoader() { hgeResourceManager::SetFontFactory(&hgeFont::CreateFromResource, &DeleteFont); }

// "a\nb\n" gives 3 and an empty text gives 1.
int CountLines(const std::string& text) { return 1 + int(std::count(text.begin(), text.end(), '\n')); }
