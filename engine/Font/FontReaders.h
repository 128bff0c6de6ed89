// The pieces of the font readers that need no platform: the "[HGEFONT]" text form read
// into its lines, sheet paths, UTF-8 to UTF-16 conversion of the valid prefix, and the
// colour tags of the formatted font. Each works on a memory buffer and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "xml/XMLDocument.h"

namespace qffont {

// One meaningful line of a text-form font, in file order.
struct TextLine {
    enum Kind { kBitmap, kChar } kind = kChar;
    std::string bitmap;  // kBitmap: the sheet's file name, trimmed ("" when the line names none)
    int code = 0;        // kChar: 0..255
    int x = 0, y = 0, w = 0, h = 0, pre = 0, post = 0;
};

// Reads the text form. False when the first line is not exactly "[HGEFONT]". Lines end
// at "\n" or "\r" (or a zero byte, which ends the text); "Char" lines with a code above
// 255 or without all six numbers are left out, like every other line.
bool ParseTextFont(const char* data, size_t size, std::vector<TextLine>& out);

// One "char" element of the XML form, every attribute read as a decimal int.
struct XmlChar {
    int id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};

// Walks the XML form's tree: every "page" of "pages" goes to page (id, the page file's
// path from PagePath); a false result ends the walk, and the result is false. Every
// "char" of "chars" goes to glyph. Other elements are left alone.
bool WalkXmlFont(const Tessel::XMLDocument::XMLElement& root, const std::string& fontPath,
                 const std::function<bool(int, const std::string&)>& page,
                 const std::function<void(const XmlChar&)>& glyph);

// The font file's path with its own name replaced by the sheet's (after the last "\",
// else the last "/"; without either the sheet's name alone).
std::string SheetPath(const std::string& fontPath, const std::string& sheet);

// The path of a page file of the XML form: the font file's folder, "/", the page's file
// (just the page's file when the font file has no folder).
std::string PagePath(const std::string& fontPath, const std::string& file);

// Appends the UTF-16 form of the longest valid UTF-8 prefix of [begin, end), at most
// maxUnits code units in all (a pair is never split). Returns the units written.
size_t AppendUtf16(const char* begin, const char* end, std::u16string& out, size_t maxUnits = SIZE_MAX);
// The same into a fixed buffer of room units; the result is terminated (room > 0).
size_t Utf16Into(const char* begin, const char* end, char16_t* buffer, size_t room);

// p points at "[" after a "^". When the text there is "[color:RGB:" followed by three
// numbers (decimal "%d, %d, %d", else hexadecimal "%x, %x, %x"), gives the colour
// (alpha of current + r*65536 + g*256 + b, in 32-bit arithmetic) and the position after
// the tag (after the next "]", or the end of the text), and returns true.
bool ReadColorTag(const unsigned char* p, uint32_t current, uint32_t* color, const unsigned char** after);

}  // namespace qffont
