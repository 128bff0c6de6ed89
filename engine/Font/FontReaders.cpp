/*
 * Turns font descriptions and formatted text into plain values. ParseTextFont cuts a buffer into
 * lines and hands each to a line parser, WalkXmlFont reports pages and glyphs through callbacks,
 * and the rest joins paths, converts UTF-8 and reads colour tags. Nothing is kept between calls.
 * The text form's helpers work on a range and test its end before they read, while the tag readers
 * rely on a terminating zero byte.
 */
#include "engine/Font/FontReaders.h"

#include <utf8.h>

#include <climits>
#include <cstring>

#include "engine/Core/Helpers.h"

namespace qffont {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// What scanf counts as white space.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWith(const char* p, const char* end, const char* word) {
    size_t n = std::strlen(word);
    return size_t(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// " , %d" as scanf reads it: blanks, a comma, blanks, an optional sign and digits.
// Out-of-range numbers saturate.
bool ReadCommaInt(const char*& p, const char* end, int& value) {
    while (p < end && IsSpace((unsigned char)*p)) ++p;
    if (p == end || *p != ',') return false;
    ++p;
    while (p < end && IsSpace((unsigned char)*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9') return false;
    long long v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // The value stops growing once it passes INT_MAX, but the digits are still consumed, so p
        // ends behind the number. 99999999999 stops at 9999999999 and is then cut to INT_MAX.
        if (v < (long long)INT_MAX + 1) v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative) v = -v;
    value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
    return true;
}

// The "Char" line [p, end), "Char" already seen.
bool ParseCharLine(const char* p, const char* end, TextLine& line) {
    const char* eq = static_cast<const char*>(std::memchr(p, '=', size_t(end - p)));
    if (!eq) return false;
    p = eq + 1;
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) return false;
    int code = 0;
    // A quoted character stands for its own byte value, while an unquoted code is hexadecimal: "A"
    // and 41 both give 65.
    if (*p == '"') {
        if (end - p < 2) return false;
        code = (unsigned char)p[1];
        p += 2;
        if (p < end) ++p;  // the closing quote
    } else {
        if (HexValue((unsigned char)*p) < 0) return false;
        long v = 0;
        while (p < end && HexValue((unsigned char)*p) >= 0) {
            // Growth stops past 0xFFFF, which keeps v from overflowing and still leaves it above
            // 255 for the test below.
            if (v <= 0xFFFF) v = v * 16 + HexValue((unsigned char)*p);
            ++p;
        }
        if (v > 255) return false;
        code = int(v);
    }
    line.kind = TextLine::kChar;
    line.code = code;
    // The order of this table is the order in the file. A missing number leaves the line half
    // filled, and ParseTextFont then drops it.
    int* fields[6] = {&line.x, &line.y, &line.w, &line.h, &line.pre, &line.post};
    for (int* f : fields)
        if (!ReadCommaInt(p, end, *f)) return false;
    return true;
}

void ParseBitmapLine(const char* p, const char* end, TextLine& line) {
    line.kind = TextLine::kBitmap;
    // Blanks inside the name stay; only those at its ends are cut. ParseTextFont adds the line
    // even when the name is empty, so the sheet keeps its place in the list.
    line.bitmap.clear();
    while (p < end && IsBlank(*p)) ++p;
    if (p == end || *p != '=') return;  // names no sheet
    ++p;
    while (p < end && IsBlank(*p)) ++p;
    while (end > p && IsBlank(end[-1])) --end;
    line.bitmap.assign(p, end);
}

// Reads an unsigned-wrapping number as scanf's %d or %x would.
bool ReadTagNumber(const unsigned char*& p, bool hex, uint32_t& value) {
    while (*p && IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix is skipped only with a hex digit behind it; otherwise its 0 is the whole number.
    if (hex && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexValue(p[2]) >= 0) p += 2;
    uint32_t v = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        int d = hex ? HexValue(*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (d < 0) break;
        v = v * (hex ? 16u : 10u) + uint32_t(d);
    }
    if (!digits) return false;
    value = negative ? 0u - v : v;
    return true;
}

// p is a copy, so a failed decimal try leaves the caller's position alone and the hexadecimal one
// starts at the same place. A comma must directly follow the number before it; white space may
// come after the comma.
bool ReadThree(const unsigned char* p, bool hex, uint32_t v[3]) {
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (*p != ',') return false;
            ++p;
            while (*p && IsSpace(*p)) ++p;
        }
        if (!ReadTagNumber(p, hex, v[k])) return false;
    }
    return true;
}

}  // namespace

bool ParseTextFont(const char* data, size_t size, std::vector<TextLine>& out) {
    out.clear();
    if (!data) return false;
    // The text ends at its first zero byte.
    if (const void* zero = std::memchr(data, 0, size)) size = size_t(static_cast<const char*>(zero) - data);
    const char* p = data;
    const char* end = data + size;
    bool first = true;
    while (p < end) {
        while (p < end && (*p == '\n' || *p == '\r')) ++p;
        if (p == end) break;
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
        if (first) {
            // Line breaks before the header are skipped above, but a space at either end of it
            // makes the test fail.
            if (size_t(lineEnd - p) != 9 || std::memcmp(p, "[HGEFONT]", 9) != 0) return false;
            first = false;
        } else if (StartsWith(p, lineEnd, "Bitmap")) {
            TextLine line;
            ParseBitmapLine(p + 6, lineEnd, line);
            out.push_back(std::move(line));
        } else if (StartsWith(p, lineEnd, "Char")) {
            TextLine line;
            if (ParseCharLine(p + 4, lineEnd, line)) out.push_back(line);
        }
        p = lineEnd;
    }
    // first is still true when the text held nothing but line breaks, so empty text is refused as
    // well.
    return !first;
}

bool WalkXmlFont(const Tessel::XMLDocument::XMLElement& root, const std::string& fontPath,
                 const std::function<bool(int, const std::string&)>& page,
                 const std::function<void(const XmlChar&)>& glyph) {
    // Groups are visited in document order, so glyphs are reported before pages when "chars"
    // stands first. A refused page does not take back glyphs already reported.
    for (const auto& group : root.GetChildren()) {
        if (group->GetName() == "pages") {
            for (const auto& p : group->GetChildren()) {
                if (p->GetName() != "page") continue;
                if (!page(FromString<int>(p->GetAttributeValue("id")),
                          PagePath(fontPath, p->GetAttributeValue("file"))))
                    return false;
            }
        } else if (group->GetName() == "chars") {
            for (const auto& ch : group->GetChildren()) {
                if (ch->GetName() != "char") continue;
                auto attr = [&ch](const char* name) { return FromString<int>(ch->GetAttributeValue(name)); };
                XmlChar c;
                c.id = attr("id");
                c.x = attr("x");
                c.y = attr("y");
                c.width = attr("width");
                c.height = attr("height");
                c.xoffset = attr("xoffset");
                c.yoffset = attr("yoffset");
                c.xadvance = attr("xadvance");
                c.page = attr("page");
                glyph(c);
            }
        }
    }
    return true;
}

std::string SheetPath(const std::string& fontPath, const std::string& sheet) {
    size_t pos = fontPath.rfind('\\');
    if (pos == std::string::npos) pos = fontPath.rfind('/');
    if (pos == std::string::npos) return sheet;
    return fontPath.substr(0, pos + 1) + sheet;
}

// Unlike SheetPath, takes whichever separator comes last and puts "/" in its place:
// "fonts\main.fnt" with "p0.png" gives "fonts/p0.png", where SheetPath would keep the "\".
std::string PagePath(const std::string& fontPath, const std::string& file) {
    size_t pos = fontPath.find_last_of("/\\");
    if (pos == std::string::npos) return file;  // "" + "/" would make it a path from the root
    return fontPath.substr(0, pos) + "/" + file;
}

namespace {

template <class Put>
size_t ConvertValidPrefix(const char* begin, const char* end, size_t maxUnits, Put put) {
    if (!begin || begin >= end) return 0;
    // The range is checked here up to its first invalid byte, which is what allows the unchecked
    // reading below.
    const char* valid = utf8::find_invalid(begin, end);
    size_t n = 0;
    const char* it = begin;
    while (it < valid) {
        uint32_t cp = utf8::unchecked::next(it);
        if (cp > 0xFFFF) {
            if (maxUnits - n < 2) break;
            // A code point above 0xFFFF becomes a pair. U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            put(char16_t(0xD800 + (cp >> 10)));
            put(char16_t(0xDC00 + (cp & 0x3FF)));
            n += 2;
        } else {
            if (maxUnits - n < 1) break;
            put(char16_t(cp));
            ++n;
        }
    }
    return n;
}

}  // namespace

// What out already holds stays and does not count towards maxUnits.
size_t AppendUtf16(const char* begin, const char* end, std::u16string& out, size_t maxUnits) {
    return ConvertValidPrefix(begin, end, maxUnits, [&out](char16_t c) { out.push_back(c); });
}

size_t Utf16Into(const char* begin, const char* end, char16_t* buffer, size_t room) {
    if (!buffer || room == 0) return 0;
    size_t i = 0;
    // One unit is held back for the closing zero. A room of 0 has returned above, since room - 1
    // would wrap to a huge limit.
    size_t n = ConvertValidPrefix(begin, end, room - 1, [&](char16_t c) { buffer[i++] = c; });
    buffer[n] = 0;
    return n;
}

bool ReadColorTag(const unsigned char* p, uint32_t current, uint32_t* color, const unsigned char** after) {
    static const char kHead[] = "[color:RGB:";
    const size_t headLength = sizeof kHead - 1;
    if (!p || std::strncmp(reinterpret_cast<const char*>(p), kHead, headLength) != 0) return false;
    const unsigned char* q = p + headLength;
    uint32_t v[3] = {0, 0, 0};
    // Decimal is tried first, so 10,20,30 is decimal, while FF,80,0 fails there and is read as
    // 255, 128, 0.
    if (!ReadThree(q, false, v) && !ReadThree(q, true, v)) return false;
    // With current 0x80FFFFFF, the numbers 255, 128, 0 give 0x80FF8000. A number above 255 carries
    // into the next channel.
    if (color) *color = (current & 0xFF000000u) + v[0] * 65536u + v[1] * 256u + v[2];
    // The search for "]" does not depend on where the numbers ended, so other text before it is
    // skipped.
    const unsigned char* e = p + 1;
    while (*e && *e != ']') ++e;
    if (after) *after = *e ? e + 1 : e;
    return true;
}

}  // namespace qffont
