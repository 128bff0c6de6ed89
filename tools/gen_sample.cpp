// Makes the pictures and fonts of the small sample game in sample/data: a bitmap font
// sheet (ASCII, DejaVu Sans) with the eight font descriptions the game loads, the menu's
// background, title and exit button, and the mouse pointer.
//
// Run through tools/gen_sample.sh; the generated files are committed.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), argb(size_t(width) * height, fill) {}
    uint32_t& at(int x, int y) { return argb[size_t(y) * w + x]; }
};

bool WritePng(const std::string& path, const Image& img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(img.w) * 4);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const uint32_t p = img.argb[size_t(y) * img.w + x];
            row[x * 4 + 0] = (p >> 16) & 0xFF;
            row[x * 4 + 1] = (p >> 8) & 0xFF;
            row[x * 4 + 2] = p & 0xFF;
            row[x * 4 + 3] = (p >> 24) & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Source-over of a colour with a coverage.
void Blend(uint32_t& dst, uint32_t colour, unsigned coverage) {
    const unsigned sa = ((colour >> 24) * coverage) / 255;
    if (!sa) return;
    const unsigned da = dst >> 24;
    const unsigned oa = sa + da * (255 - sa) / 255;
    auto channel = [&](int shift) {
        const unsigned s = (colour >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return oa ? (s * sa + d * da * (255 - sa) / 255) / oa : 0;
    };
    dst = (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

class Face {
public:
    Face(FT_Library lib, const std::string& file, int pixels) {
        ok_ = FT_New_Face(lib, file.c_str(), 0, &face_) == 0 && FT_Set_Pixel_Sizes(face_, 0, pixels) == 0;
    }
    ~Face() {
        if (face_) FT_Done_Face(face_);
    }
    bool ok() const { return ok_; }
    int ascender() const { return int(face_->size->metrics.ascender >> 6); }
    int height() const { return int((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6); }
    // Loads and renders one character; null when the face has none.
    FT_GlyphSlot Glyph(char c) {
        return FT_Load_Char(face_, (unsigned char)c, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0 ? face_->glyph
                                                                                                  : nullptr;
    }
    int Width(const std::string& text) {
        int w = 0;
        for (char c : text)
            if (FT_GlyphSlot g = Glyph(c)) w += int(g->advance.x >> 6);
        return w;
    }
    // Draws the text with its baseline at y.
    void Draw(Image& img, const std::string& text, int x, int y, uint32_t colour) {
        for (char c : text) {
            FT_GlyphSlot g = Glyph(c);
            if (!g) continue;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int px = x + g->bitmap_left + int(col), py = y - g->bitmap_top + int(r);
                    if (px >= 0 && px < img.w && py >= 0 && py < img.h)
                        Blend(img.at(px, py), colour, bm.buffer[r * bm.pitch + col]);
                }
            x += int(g->advance.x >> 6);
        }
    }

private:
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// The font sheet (white glyphs, coverage in alpha) and its description.
bool MakeFont(FT_Library lib, const std::string& ttf, const std::string& dir) {
    Face face(lib, ttf, 22);
    if (!face.ok()) return false;
    const int cellH = face.height() + 2, sheetW = 256;
    struct Placed {
        int code, x, y, w, post;
    };
    std::vector<Placed> placed;
    int x = 0, y = 0;
    for (int code = 32; code < 127; ++code) {
        FT_GlyphSlot g = face.Glyph(char(code));
        if (!g) continue;
        const int advance = int(g->advance.x >> 6);
        const int left = std::max(0, int(g->bitmap_left));
        const int w = std::max(advance, left + int(g->bitmap.width)) + 1;
        if (x + w > sheetW) {
            x = 0;
            y += cellH;
        }
        placed.push_back({code, x, y, w, advance - w});
        x += w;
    }
    Image sheet(sheetW, y + cellH, 0x00FFFFFFu);
    std::string desc = "[HGEFONT]\nBitmap=sample_font.png\n";
    for (const Placed& p : placed) {
        FT_GlyphSlot g = face.Glyph(char(p.code));
        const FT_Bitmap& bm = g->bitmap;
        const int left = std::max(0, int(g->bitmap_left));
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int px = p.x + left + int(col), py = p.y + 1 + face.ascender() - g->bitmap_top + int(r);
                const unsigned a = bm.buffer[r * bm.pitch + col];
                if (a && px < sheet.w && py >= 0 && py < sheet.h) sheet.at(px, py) = (a << 24) | 0x00FFFFFFu;
            }
        char line[64];
        std::snprintf(line, sizeof line, "Char=\"%c\",%d,%d,%d,%d,0,%d\n", p.code, p.x, p.y, p.w, cellH, p.post);
        desc += line;
    }
    if (!WritePng(dir + "/FontUnicode/sample_font.png", sheet)) return false;
    for (const char* name :
         {"default", "options", "items", "items_active", "comics", "player_name", "main", "comics_big"})
        if (!WriteText(dir + "/FontUnicode/" + name + ".fnt", desc)) return false;
    return true;
}

// A line of text on a transparent picture just large enough, with a soft shadow.
bool MakeLabel(FT_Library lib, const std::string& ttf, int pixels, const std::string& text, uint32_t colour,
               const std::string& path) {
    Face face(lib, ttf, pixels);
    if (!face.ok()) return false;
    Image img(face.Width(text) + 8, face.height() + 8);
    face.Draw(img, text, 5, 4 + face.ascender() + 2, 0x90000000u);
    face.Draw(img, text, 3, 4 + face.ascender(), colour);
    return WritePng(path, img);
}

bool MakeButton(FT_Library lib, const std::string& ttf, const std::string& text, const std::string& path) {
    const int w = 240, h = 64, radius = 16;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded rectangle, negative inside.
            const float qx = std::max(std::fabs(x + 0.5f - w / 2.0f) - (w / 2.0f - radius), 0.0f);
            const float qy = std::max(std::fabs(y + 0.5f - h / 2.0f) - (h / 2.0f - radius), 0.0f);
            const float d = std::sqrt(qx * qx + qy * qy) - radius;
            if (d > 0.0f) continue;
            const unsigned shade = unsigned(90 - 40 * y / h);
            img.at(x, y) = d > -3.0f ? 0xFFE8D9A8u : (0xE0000000u | (shade / 3) << 16 | (shade / 2) << 8 | shade);
        }
    Face face(lib, ttf, 30);
    if (!face.ok()) return false;
    face.Draw(img, text, (w - face.Width(text)) / 2, (h + face.ascender()) / 2 - 3, 0xFFFFFFFFu);
    return WritePng(path, img);
}

bool MakeBackground(const std::string& path) {
    Image img(1024, 768);
    for (int y = 0; y < img.h; ++y) {
        const float t = y / float(img.h - 1);
        const unsigned r = unsigned(18 + 40 * t), g = unsigned(22 + 10 * t), b = unsigned(60 + 30 * (1 - t));
        for (int x = 0; x < img.w; ++x) img.at(x, y) = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return WritePng(path, img);
}

// The classic pointer, its tip at (1, 1) inside a black outline.
bool MakePointer(const std::string& path) {
    static const float kShape[][2] = {{0, 0}, {0, 21}, {5, 16}, {9, 25}, {13, 23}, {9, 15}, {16, 15}};
    const int n = sizeof kShape / sizeof kShape[0];
    auto inside = [&](float px, float py) {
        bool in = false;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const float xi = kShape[i][0], yi = kShape[i][1], xj = kShape[j][0], yj = kShape[j][1];
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            if (inside(px - 1, py - 1)) img.at(x, y) = 0xFFFFFFFFu;
            else if (inside(px, py) || inside(px - 2, py - 2) || inside(px - 2, py) || inside(px, py - 2))
                img.at(x, y) = 0xFF000000u;
        }
    return WritePng(path, img);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font folder> <sample data folder>\n", argv[0]);
        return 2;
    }
    const std::string fonts = argv[1], data = argv[2];
    const std::string sans = fonts + "/DejaVuSans.ttf", bold = fonts + "/DejaVuSans-Bold.ttf";
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return 1;
    const bool ok = MakeFont(lib, sans, data) &&
                    MakeLabel(lib, bold, 64, "Velmora - Duskfen", 0xFFF2E2B0u, data + "/Pictures/title.png") &&
                    MakeButton(lib, bold, "Exit", data + "/Pictures/exit.png") &&
                    MakeBackground(data + "/Pictures/background.png") && MakePointer(data + "/Pictures/pointer.png");
    FT_Done_FreeType(lib);
    if (!ok) std::fprintf(stderr, "gen_sample: a file could not be made\n");
    return ok ? 0 : 1;
}
