// Makes the built-in "SystemFont": a 512 x 512 glyph sheet of the codes 32-255 (the
// Windows-1252 characters, as the font draws 8-bit text) in 32-pixel cells, cut from
// DejaVu Sans Mono, and its "[HGEFONT]" description. Writes both into one C++ source
// that the kit compiles in, so the font needs no file at run time.
//
// Run through tools/gen_systemfont.sh; the generated source is committed.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kSheet = 512;
const int kCell = 32;
const int kPixelSize = 24;

// Windows-1252 codes 0x80-0x9F; 0 where the code page has no character.
const uint32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t Unicode(int code) {
    if (code >= 0x80 && code <= 0x9F) return kCp1252High[code - 0x80];
    if (code == 0x7F) return 0;
    return uint32_t(code);
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushPng(png_structp) {}

bool EncodePng(const std::vector<uint32_t>& argb, std::vector<unsigned char>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, kSheet, kSheet, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(kSheet * 4);
    for (int y = 0; y < kSheet; ++y) {
        for (int x = 0; x < kSheet; ++x) {
            uint32_t p = argb[y * kSheet + x];
            row[x * 4 + 0] = (p >> 16) & 0xFF;
            row[x * 4 + 1] = (p >> 8) & 0xFF;
            row[x * 4 + 2] = p & 0xFF;
            row[x * 4 + 3] = (p >> 24) & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font.ttf> <output.cpp>\n", argv[0]);
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, 0, kPixelSize)) {
        std::fprintf(stderr, "cannot open font %s\n", argv[1]);
        return 1;
    }
    const int ascender = int(face->size->metrics.ascender >> 6);
    const int descender = int(-(face->size->metrics.descender >> 6));
    const int top = (kCell - (ascender + descender)) / 2;  // centre the line in the cell
    const int baseline = top + ascender;
    const int advance = int((face->size->metrics.max_advance + 32) >> 6);
    // One blank pixel each side; the description's pre and post of -1 take them back.
    const int cellWidth = advance + 2;

    // White everywhere, the glyph coverage in alpha, so filtering never darkens edges.
    std::vector<uint32_t> sheet(kSheet * kSheet, 0x00FFFFFFu);
    std::string desc = "[HGEFONT]\n";
    for (int code = 32; code <= 255; ++code) {
        const int index = code - 32;
        const int cx = (index % (kSheet / kCell)) * kCell;
        const int cy = (index / (kSheet / kCell)) * kCell;
        const uint32_t cp = Unicode(code);
        if (cp && FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned r = 0; r < bm.rows; ++r) {
                for (unsigned col = 0; col < bm.width; ++col) {
                    int x = 1 + g->bitmap_left + int(col);
                    int y = baseline - g->bitmap_top + int(r);
                    if (x < 0 || x >= cellWidth || y < 0 || y >= kCell) continue;
                    uint32_t a = bm.buffer[r * bm.pitch + col];
                    if (a) sheet[(cy + y) * kSheet + cx + x] = (a << 24) | 0x00FFFFFFu;
                }
            }
        }
        char line[64];
        if (code < 127)
            std::snprintf(line, sizeof line, "Char=\"%c\",%d,%d,%d,%d,-1,-1\n", code, cx, cy, cellWidth, kCell);
        else std::snprintf(line, sizeof line, "Char=%02X,%d,%d,%d,%d,-1,-1\n", code, cx, cy, cellWidth, kCell);
        desc += line;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::vector<unsigned char> png;
    if (!EncodePng(sheet, png)) {
        std::fprintf(stderr, "cannot encode the sheet\n");
        return 1;
    }

    std::string src;
    src += "// Generated by tools/gen_systemfont.sh from DejaVu Sans Mono (";
    src += std::to_string(kPixelSize);
    src += " px); do not edit.\n";
    src += "// DejaVu fonts: Bitstream Vera derivative, free licence (see the fonts-dejavu-core package).\n";
    src += "// clang-format off\n";
    src += "#include \"Tessel/Core/SystemFontData.h\"\n\nnamespace Tessel {\n\n";
    src += "const unsigned char kSystemFontPng[] = {\n";
    for (size_t i = 0; i < png.size(); ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X,", png[i]);
        src += (i % 16 == 0) ? "    " : "";
        src += hex;
        src += (i % 16 == 15 || i + 1 == png.size()) ? "\n" : "";
    }
    src += "};\nconst unsigned long kSystemFontPngSize = sizeof(kSystemFontPng);\n\n";
    src += "const char kSystemFontDescription[] =\n";
    size_t start = 0;
    while (start < desc.size()) {
        size_t end = desc.find('\n', start);
        std::string l = desc.substr(start, end - start);
        std::string esc;
        for (char c : l) {
            if (c == '"' || c == '\\') esc += '\\';
            esc += c;
        }
        src += "    \"" + esc + "\\n\"\n";
        start = end + 1;
    }
    src += "    ;\n\n}  // namespace Tessel\n";

    FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(src.data(), 1, src.size(), f) != src.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: sheet %zu bytes, description %zu bytes\n", argv[2], png.size(), desc.size());
    return 0;
}
