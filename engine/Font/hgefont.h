// Bitmap fonts: one sprite per glyph cut from one or more glyph sheets, keyed by
// character code. Two file forms: an XML description with per-glyph offsets and
// advances, and the "[HGEFONT]" text form. Text is drawn as UTF-16 (one glyph per code
// unit) or as UTF-8, which is converted first; text that is not valid UTF-8 is drawn
// up to its first bad sequence. No call here throws.
//
// CFormat_hgeFont reads colour codes inside the text ("^1" red ... "^0" the font colour,
// "^[color:RGB:r, g, b]").
//
// Fonts are used on the main thread only: printfb and GetLineCount share one buffer.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "hge.h"

class hgeSprite;
struct hgeFontResourceInfo;

// Alignment bits: 0-1 horizontal, 2-3 vertical (vertical only for boxes).
#define HGETEXT_LEFT 0
#define HGETEXT_RIGHT 1
#define HGETEXT_CENTER 2
#define HGETEXT_HORZMASK 0x03
#define HGETEXT_TOP 0
#define HGETEXT_BOTTOM 4
#define HGETEXT_MIDDLE 8
#define HGETEXT_VERTMASK 0x0C

class hgeFont {
public:
    // Reads the XML form, else the text form. A file in neither form writes
    // "Font <name> has incorrect format." to the platform log and leaves a font
    // without glyphs (it draws nothing and measures 0).
    explicit hgeFont(const char* filename, bool bMipmap = false);
    // The built-in font: name "SystemFont", page 0 = tex, glyphs from the given
    // "[HGEFONT]" description (no Bitmap line is read; a later Char line of a code
    // replaces the earlier one). The font frees tex when it is destroyed.
    hgeFont(HTEXTURE tex, const char* description);
    hgeFont(HTEXTURE tex, const char* description, size_t size);
    virtual ~hgeFont();
    hgeFont(const hgeFont&) = delete;
    hgeFont& operator=(const hgeFont&) = delete;

    // Draws at (x, y) with the horizontal alignment of align; "\n" starts a new line,
    // each line aligned by its own width.
    virtual void Render(float x, float y, int align, const char* str);
    virtual void Render(float x, float y, int align, const char16_t* str);
    // Width in pixels of the first line, or of the widest line when multiline.
    virtual float GetStringWidth(const char16_t* str, bool bMultiline = true) const;
    float GetStringWidth(const char* str, bool bMultiline = true) const;

    // Formats (printf rules; pass outside text as "%s") and draws. At most 2047 bytes
    // of formatted text are drawn.
    void printf(float x, float y, int align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Formats, word-wraps at blanks to width w and draws in the box (x, y, w, h) with
    // both the horizontal and the vertical alignment. At most 4095 UTF-16 code units.
    void printfb(float x, float y, float w, float h, int align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 7, 8)))
#endif
        ;
    // The number of lines printfb would draw at width w.
    int GetLineCount(float w, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

    void SetColor(DWORD col);
    void SetZ(float z);
    void SetBlendMode(int blend);
    void SetScale(float scale) { fScale = scale; }
    void SetProportion(float prop) { fProportion = prop; }
    void SetRotation(float rot) { fRot = rot; }
    void SetTracking(float tracking) { fTracking = tracking; }
    void SetSpacing(float spacing) { fSpacing = spacing; }

    DWORD GetColor() const { return dwCol; }
    float GetZ() const { return fZ; }
    int GetBlendMode() const { return nBlend; }
    float GetScale() const { return fScale; }
    float GetProportion() const { return fProportion; }
    float GetRotation() const { return fRot; }
    float GetTracking() const { return fTracking; }
    float GetSpacing() const { return fSpacing; }
    // The tallest glyph, unscaled.
    float GetHeight() const { return fHeight; }

    const std::string& GetName() const { return sName; }
    // The glyph of a code, or null.
    hgeSprite* GetSprite(int code) const;
    float GetPreWidth(int code) const;
    float GetPostWidth(int code) const;
    size_t GetGlyphCount() const { return letters.size(); }
    bool HasXmlMetrics() const { return bXmlMetrics; }

    // Font blocks of the platform resource manager load through this class (with the
    // block's tracking, spacing, colour, z, blend mode, scale, proportion and rotation).
    // Installed once at start-up; calling it again does no harm.
    static void InstallResourceLoader();
    static hgeFont* CreateFromResource(const hgeFontResourceInfo& info);

protected:
    // For derived fonts that fill themselves.
    hgeFont();

    bool Load(const char* filename, bool bMipmap);
    bool LoadXml(const char* filename);
    // The "[HGEFONT]" form from memory; fontPath is the file whose folder holds the
    // sheets (Bitmap lines are read only when no texture was given).
    bool LoadText(const char* data, size_t size, const std::string& fontPath, bool bMipmap);

    // The glyph for a code, "?" standing in for a missing one; null when neither exists.
    hgeSprite* Glyph(int code, int* usedCode) const;
    // Width of [begin, end) (missing glyphs as "?"); line ends at "\n" and "\r".
    float MeasureRange(const char16_t* begin, const char16_t* end, bool bMultiline) const;
    // Start x of the line that starts at p.
    float LineStart(float x, int align, const char16_t* p) const;
    // Draws one glyph with the text-form layout, moving the pen.
    void DrawTextGlyph(hgeSprite* spr, int code, float& x, float y);

    // UTF-8 to UTF-16 into the scratch buffer, stopping at the first bad sequence.
    const char16_t* Widen(const char* str) const;

    HGE* hge;
    std::string sName;
    std::map<int, HTEXTURE> pages;
    std::map<int, hgeSprite*> letters;
    std::map<int, float> pre;
    std::map<int, float> post;
    std::map<int, float> xOffset;
    std::map<int, float> yOffset;
    std::map<int, float> xAdvance;
    float fHeight = 0.0f;
    float fScale = 1.0f;
    float fProportion = 1.0f;
    float fRot = 0.0f;
    float fTracking = 0.0f;
    float fSpacing = 1.0f;
    DWORD dwCol = 0xFFFFFFFF;
    float fZ = 0.5f;
    int nBlend = BLEND_DEFAULT;
    bool bXmlMetrics = false;

private:
    void AddGlyph(int code, HTEXTURE tex, float x, float y, float w, float h);
    void FreeAll();

    HTEXTURE givenTexture = 0;        // the built-in font's sheet
    bool hasGivenTexture = false;     // the built-in form: no Bitmap lines, later Char lines win
    std::vector<HTEXTURE> oldSheets;  // earlier sheets of a text font with several Bitmap lines
    mutable std::u16string wide;      // scratch of the UTF-8 forms
};

// A font that reads colour codes. Text is taken one byte per character (codes 0-255).
class CFormat_hgeFont : public hgeFont {
public:
    explicit CFormat_hgeFont(const char* filename, bool bMipmap = false);
    CFormat_hgeFont(HTEXTURE tex, const char* description);
    ~CFormat_hgeFont() override;

    void Render(float x, float y, int align, const char* str) override;
    using hgeFont::Render;
    // The text without its colour codes: a "^" with a colour tag goes with the tag, a
    // "^" with "[" of no tag stays, any other "^" goes and the next character stays.
    virtual std::string StripTags(const char* str) const;
};

// 1 + the number of line feeds.
int CountLines(const std::string& text);
