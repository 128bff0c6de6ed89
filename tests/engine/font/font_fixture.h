// Small fonts of both forms with known metrics, on one glyph sheet:
//   A (0,0,8,16) white, pre 1, post 2      -> 11 wide in the text form
//   B (8,0,6,16) white                     -> 6
//   ? (16,0,4,10) white, post 1            -> 5, the stand-in for missing glyphs
//   C (20,0,5,16) white; a second C line (0,0,8,16) that the text form ignores
//   e-acute, code E9 (25,0,7,16) red       -> 7
//   blank (32,0,4,16) transparent          -> 4
// The text form is 16 pixels high. The XML form: A with offsets (2, 3) and advance 10,
// a B on a missing page, C twice (the second, 20 high with advance 9, wins).
#pragma once

#include <string>

#include "engine_fixture.h"

namespace drawtest {

inline uint32_t SheetPixel(int x, int y) {
    if (y >= 16) return 0;
    if (x >= 16 && x < 20) return y < 10 ? 0xFFFFFFFFu : 0;
    if (x < 25) return 0xFFFFFFFFu;
    if (x < 32) return 0xFFFF0000u;
    return 0;
}

inline bool WriteSheet(const std::string& path) { return WritePngFile(path, 64, 32, SheetPixel); }

inline const char* kTextFont =
    "[HGEFONT]\n"
    "\n"
    "Bitmap=sheet.png\r\n"
    "Char=\"A\",0,0,8,16,1,2\r\n"
    "Char=42,8,0,6,16,0,0\n"
    "Char=\"?\",16,0,4,10,0,1\n"
    "Char=\"C\",20,0,5,16,0,0\n"
    "Char=43,0,0,8,16,0,0\n"
    "Char=e9, 25, 0, 7, 16, 0, 0\n"
    "Char=\" \",32,0,4,16,0,0\n"
    "Char=1F4,0,0,8,16,0,0\n"
    "Char=5A\n"
    "; a comment\n";

inline const char* kXmlFont =
    "<font>\n"
    "  <info face=\"fixture\"/>\n"
    "  <pages><page id=\"0\" file=\"sheet.png\"/></pages>\n"
    "  <chars count=\"4\">\n"
    "    <char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"16\" xoffset=\"2\" yoffset=\"3\" xadvance=\"10\" "
    "page=\"0\"/>\n"
    "    <char id=\"66\" x=\"8\" y=\"0\" width=\"6\" height=\"16\" xoffset=\"0\" yoffset=\"0\" xadvance=\"7\" "
    "page=\"1\"/>\n"
    "    <char id=\"67\" x=\"20\" y=\"0\" width=\"5\" height=\"16\" xoffset=\"0\" yoffset=\"0\" xadvance=\"6\" "
    "page=\"0\"/>\n"
    "    <char id=\"67\" x=\"0\" y=\"0\" width=\"8\" height=\"20\" xoffset=\"0\" yoffset=\"0\" xadvance=\"9\" "
    "page=\"0\"/>\n"
    "  </chars>\n"
    "</font>\n";

// Writes sheet.png, font.fnt and font.xml into the folder (ending in '/').
inline bool WriteFonts(const std::string& dir) {
    WriteFile(dir + "font.fnt", kTextFont);
    WriteFile(dir + "font.xml", kXmlFont);
    return WriteSheet(dir + "sheet.png");
}

}  // namespace drawtest
