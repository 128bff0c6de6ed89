// Makes the binary files of the sample game in sample/data: the eight bitmap fonts (rendered
// from DejaVu), every picture (drawn here from shapes and gradients), the particle systems,
// the sounds and the music (synthesised, Ogg Vorbis) and the intro movie (Ogg Theora with its
// own Ogg Vorbis sound file). The scripts, the resource script and the text table beside them
// are written by hand and name these files and the pictures' sizes.
//
// Deterministic: the same generator gives the same bytes. Run through tools/gen_sample.sh;
// the generated files are committed.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <ogg/ogg.h>
#include <png.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Angles are in radians and y grows downwards, so a positive angle turns clockwise on the picture
// and -kPi / 2 points straight up, where Star puts its first point.
const float kPi = 3.14159265f;

// ------------------------------------------------------------------------------ pictures

struct Image {
    // Pixels are stored row by row from the top, each as 0xAARRGGBB with straight alpha: the
    // colour is not multiplied by the alpha, so Blend has to divide by the resulting alpha. In a
    // picture 10 wide, the pixel (3, 2) is element 23.
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    // The default fill of 0 is fully transparent, which leaves an object's surroundings empty. A
    // picture that must be opaque either passes an opaque fill, as DuskTown does, or is covered
    // edge to edge with opaque colour, as StudyScene is.
    Image(int width, int height, uint32_t fill = 0) : w(width), h(height), argb(size_t(width) * height, fill) {}
    // There is no range check here. Callers clip first: Fill clamps its loops to the picture,
    // while Paste and Face::Draw test each pixel's position.
    uint32_t& at(int x, int y) { return argb[size_t(y) * w + x]; }
    uint32_t at(int x, int y) const { return argb[size_t(y) * w + x]; }
};

bool WritePng(const std::string& path, const Image& img) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order of the test matters: png_jmpbuf needs a live write struct, so it is evaluated only
    // when info was made, which means that png was made too. The destroy call below accepts null
    // pointers, so both kinds of failure can share the branch.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // Level 9 is zlib's strongest setting. It costs time and changes the file's size, but the
    // format is lossless, so the pixels stay the same.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(img.w) * 4);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            const uint32_t p = img.argb[size_t(y) * img.w + x];
            // PNG wants the bytes in the order red, green, blue, alpha. Taking them out by shifts
            // gives the same result whatever the machine's byte order: 0xFFE8D9A8 becomes E8 D9 A8
            // FF.
            row[x * 4 + 0] = (p >> 16) & 0xFF;
            row[x * 4 + 1] = (p >> 8) & 0xFF;
            row[x * 4 + 2] = p & 0xFF;
            row[x * 4 + 3] = (p >> 24) & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still holds, so a full disk may show up only here. That is why
    // the result of fclose decides the success.
    return std::fclose(f) == 0;
}

// The folder must exist already, because fopen does not create it; a missing one makes this return
// false. An existing file is replaced.
bool WriteBytes(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first in the condition so that the file is closed even after a short write.
    // The other way round, a failed write would skip it.
    return std::fclose(f) == 0 && ok;
}

// The text goes out in binary mode and without a terminating zero, so the file holds exactly the
// characters of the string and newlines stay single bytes.
bool WriteText(const std::string& path, const std::string& text) { return WriteBytes(path, text.data(), text.size()); }

// Channel-wise mix of two colours (alpha too).
uint32_t Mix(uint32_t c0, uint32_t c1, float t) {
    // Clamping lets the gradients pass positions beyond their ends: everything before the start
    // gets c0 and everything after the end gets c1.
    t = std::min(1.0f, std::max(0.0f, t));
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = float((c0 >> shift) & 0xFF), b = float((c1 >> shift) & 0xFF);
        // The mixed value lies between the two channel values, so it fits in eight bits and cannot
        // spill into the neighbouring channel. Half way from 0 to 255 is 127.5, which rounds to
        // 128.
        out |= uint32_t(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

// The colour with red, green and blue scaled by f (alpha kept).
uint32_t Shade(uint32_t c, float f) {
    uint32_t out = c & 0xFF000000u;
    // The loop stops before bit 24, so the alpha is left alone. The clamp is needed because
    // factors above 1 are used to lighten, and the fraction is cut off: 0xFF2A7A4A shaded by 1.4
    // gives 0xFF3AAA67, where 122 * 1.4 = 170.8 became 170.
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::min(255.0f, std::max(0.0f, float((c >> shift) & 0xFF) * f))) << shift;
    return out;
}

// The alpha must be 0 to 255. Higher bits are shifted out of the word, so 256 would come out as
// fully transparent.
uint32_t WithAlpha(uint32_t c, unsigned a) { return (c & 0x00FFFFFFu) | a << 24; }

// Source-over of a colour with a coverage.
void Blend(uint32_t& dst, uint32_t colour, unsigned coverage) {
    // The colour's own alpha and the coverage are multiplied: alpha 128 at coverage 128 gives 64.
    // When that rounds down to nothing, the pixel keeps its old value, colour included.
    const unsigned sa = ((colour >> 24) * coverage) / 255;
    if (!sa) return;
    const unsigned da = dst >> 24;
    // The old alpha counts only where the new colour lets it through. Over an opaque pixel the
    // result stays opaque: with sa = 64 it is 64 + 255 * 191 / 255 = 255.
    const unsigned oa = sa + da * (255 - sa) / 255;
    auto channel = [&](int shift) {
        const unsigned s = (colour >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        // Both colours are weighted by their alpha and the sum is divided by the new alpha,
        // because pixels hold straight colour. On a transparent pixel da is 0 and the result is
        // the new colour unchanged, so edges drawn on an empty picture do not darken. The largest
        // product, 255 * 255 * 255, fits in 32 bits.
        return oa ? (s * sa + d * da * (255 - sa) / 255) / oa : 0;
    };
    dst = (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// A shape is a signed distance (negative inside) with a bounding box.
struct Shape {
    // The distance is in pixels and must change by about one per pixel near the outline, since
    // Fill turns it straight into edge coverage. The box limits where Fill looks: inside points
    // lying well outside it would not be painted, so each operation on shapes has to give a box
    // that is large enough.
    std::function<float(float, float)> d;
    float x0, y0, x1, y1;
};

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// The lambda holds copies of the numbers, as in the other shape makers, because the returned Shape
// is used after the parameters are gone.
Shape Circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return Len(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    return {[=](float x, float y) {
                const float px = x - cx, py = y - cy;
                // An estimate of the distance rather than the exact one: k0 is the scaled radius,
                // 1 on the outline, and k1 measures how fast it grows. For rx = ry = 10 and a
                // point 15 from the centre, k0 is 1.5 and k1 is 0.15, giving 1.5 * 0.5 / 0.15 = 5.
                // Both radii must be above zero.
                const float k0 = Len(px / rx, py / ry), k1 = Len(px / (rx * rx), py / (ry * ry));
                // At the exact centre k1 is 0 and the formula would divide by it, so the distance
                // to the nearer side is returned instead.
                return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

// An axis-aligned box, corners rounded by r.
Shape Box(float cx, float cy, float hw, float hh, float r = 0.0f) {
    return {[=](float x, float y) {
                // qx and qy tell how far the point lies beyond a box made smaller by r, and r is
                // taken off again at the end, which rounds the corners. For a half size of 10 x 5
                // with r = 2, the point 13 to the right of the centre has qx = 5 and qy = -3, so
                // its distance is 5 - 2 = 3. Keep r no larger than the smaller half size; at
                // equality the ends are half circles.
                const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
                // The first term measures points outside the smaller box and is 0 within it; the
                // second is the negative distance to the nearest side and is 0 outside.
                return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            },
            cx - hw, cy - hh, cx + hw, cy + hh};
}

// Edges on whole numbers come out sharp: the centre of the first pixel inside is half a pixel from
// the edge and gets full coverage, the first one outside gets none. So Rect(0, 0, w, h) covers a
// picture completely.
Shape Rect(float x, float y, float w, float h, float r = 0.0f) { return Box(x + w / 2, y + h / 2, w / 2, h / 2, r); }

// A segment with round ends, r thick on each side.
Shape Capsule(float ax, float ay, float bx, float by, float r) {
    return {[=](float x, float y) {
                const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
                // t is the nearest point's place along the segment, held to 0 to 1 so that the
                // ends become round. The small constant keeps the division valid when both ends
                // are the same point; the shape is then a circle.
                const float t = std::min(1.0f, std::max(0.0f, (px * dx + py * dy) / (dx * dx + dy * dy + 1e-6f)));
                return Len(px - dx * t, py - dy * t) - r;
            },
            std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
}

struct Pt {
    float x, y;
};

// The points may run in either direction and the last one is joined to the first, so it need not
// be repeated.
Shape Polygon(const std::vector<Pt>& p) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Pt& q : p) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    // The points are captured by copy, because p refers to a vector that is often a temporary and
    // the returned shape outlives it.
    return {[p](float x, float y) {
                float d = 1e9f;
                bool inside = false;
                // j trails one behind i and begins at the last point, which brings in the closing
                // edge.
                for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                    const float ex = p[j].x - p[i].x, ey = p[j].y - p[i].y, wx = x - p[i].x, wy = y - p[i].y;
                    // The nearest point of this edge, as in Capsule. The added constant covers two
                    // equal points in a row.
                    const float t = std::min(1.0f, std::max(0.0f, (wx * ex + wy * ey) / (ex * ex + ey * ey + 1e-9f)));
                    d = std::min(d, Len(wx - ex * t, wy - ey * t));
                    // Each edge crossed by a ray running to the right flips the inside flag. Using
                    // the same strict comparison for both ends counts a corner on the ray once and
                    // leaves out level edges, for which the division would have no meaning.
                    if ((p[i].y > y) != (p[j].y > y) && x < ex * (y - p[i].y) / (p[j].y - p[i].y + 1e-9f) + p[i].x)
                        inside = !inside;
                }
                return inside ? -d : d;
            },
            x0, y0, x1, y1};
}

// A regular star with n points.
Shape Star(float cx, float cy, float rOuter, float rInner, int n, float turn = 0.0f) {
    std::vector<Pt> p;
    for (int i = 0; i < 2 * n; ++i) {
        // The points step by half the angle between two tips and take the outer and the inner
        // radius in turn. With n = 5 there are ten points 36 degrees apart.
        const float a = turn - kPi / 2 + float(i) * kPi / float(n), r = i % 2 ? rInner : rOuter;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(p);
}

Shape Union(const Shape& a, const Shape& b) {
    // The smaller distance wins. A line of one shape that runs deep inside the other has a clearly
    // negative distance here, so Outline of a union follows the joint silhouette where the shapes
    // overlap.
    return {[=](float x, float y) { return std::min(a.d(x, y), b.d(x, y)); }, std::min(a.x0, b.x0),
            std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Shape Subtract(const Shape& a, const Shape& b) {
    // Negating b's distance turns b inside out, and the larger value keeps what is in a but not in
    // b. Taking something away cannot enlarge a, so a's box still holds.
    return {[=](float x, float y) { return std::max(a.d(x, y), -b.d(x, y)); }, a.x0, a.y0, a.x1, a.y1};
}

Shape Intersect(const Shape& a, const Shape& b) {
    // The box is the overlap of both. If the shapes do not meet, the distance is positive
    // everywhere and nothing is drawn.
    return {[=](float x, float y) { return std::max(a.d(x, y), b.d(x, y)); }, std::max(a.x0, b.x0),
            std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The band of width w along the outline.
Shape Outline(const Shape& s, float w) {
    // The band is centred on the outline, with half of w on either side: a circle of radius 11
    // with w = 5 becomes a ring from 8.5 to 13.5. The hole is outside the new shape and stays
    // transparent.
    return {[=](float x, float y) { return std::fabs(s.d(x, y)) - w / 2; }, s.x0 - w, s.y0 - w, s.x1 + w, s.y1 + w};
}

// The shape rotated by a (radians) about (cx, cy).
Shape Rotate(const Shape& s, float cx, float cy, float a) {
    const float c = std::cos(a), sn = std::sin(a);
    // The farthest corner of the box gives a radius that holds the shape at whatever angle. The
    // new box is larger than needed, which costs some extra pixel tests but cuts nothing off.
    const float r = std::max(
        {Len(s.x0 - cx, s.y0 - cy), Len(s.x1 - cx, s.y0 - cy), Len(s.x0 - cx, s.y1 - cy), Len(s.x1 - cx, s.y1 - cy)});
    return {[=](float x, float y) {
                const float dx = x - cx, dy = y - cy;
                // Instead of turning the shape, the point is turned back by the same angle and the
                // original shape is asked. This keeps distances as they were, so edges remain
                // smooth.
                return s.d(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
            },
            cx - r, cy - r, cx + r, cy + r};
}

// A paint is called with the pixel centre in picture coordinates, not relative to the shape.
// Gradients therefore have to be given the positions where the shape stands.
typedef std::function<uint32_t(float, float)> Paint;

Paint Solid(uint32_t c) {
    return [c](float, float) { return c; };
}

// From c0 at y0 to c1 at y1.
Paint VGrad(float y0, uint32_t c0, float y1, uint32_t c1) {
    // y0 and y1 must differ, because their difference is the divisor.
    return [=](float, float y) { return Mix(c0, c1, (y - y0) / (y1 - y0)); };
}

Paint HGrad(float x0, uint32_t c0, float x1, uint32_t c1) {
    return [=](float x, float) { return Mix(c0, c1, (x - x0) / (x1 - x0)); };
}

Paint Radial(float cx, float cy, float r, uint32_t c0, uint32_t c1) {
    // Moving the centre away from the middle of the shape puts the light on one side, as Moon and
    // CoinPicture do.
    return [=](float x, float y) { return Mix(c0, c1, Len(x - cx, y - cy) / r); };
}

// The pictures' drawing calls come down to this loop or to the other Fill, which forwards here. It
// works on the picture in place, so the order of calls is the order of layers.
void Fill(Image& img, const Shape& s, const Paint& paint) {
    // The box is widened by two pixels for the soft edge and then cut to the picture, so shapes
    // may lie partly or wholly outside it.
    const int x0 = std::max(0, int(std::floor(s.x0)) - 2), y0 = std::max(0, int(std::floor(s.y0)) - 2);
    const int x1 = std::min(img.w - 1, int(std::ceil(s.x1)) + 2), y1 = std::min(img.h - 1, int(std::ceil(s.y1)) + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // A soft edge one pixel wide: distance -0.5 gives full coverage, 0 gives a half and
            // 0.5 gives none. This is why a Shape's distance must be in pixels.
            const float cover = std::min(1.0f, std::max(0.0f, 0.5f - s.d(px, py)));
            if (cover > 0.0f) Blend(img.at(x, y), paint(px, py), unsigned(std::lround(cover * 255.0f)));
        }
}

void Fill(Image& img, const Shape& s, uint32_t c) { Fill(img, s, Solid(c)); }

// Filled with the paint and edged with a darker line.
void Draw(Image& img, const Shape& s, const Paint& paint, uint32_t edge, float edgeWidth = 2.0f) {
    // The fill comes first because the inner half of the edge line lies on top of it. The outer
    // half sticks out by edgeWidth / 2, so a shape needs that much room to the border of its
    // picture.
    Fill(img, s, paint);
    Fill(img, Outline(s, edgeWidth), Solid(edge));
}

// A soft glow: the colour fading from the centre to nothing at r.
void Glow(Image& img, float cx, float cy, float r, uint32_t c) {
    Fill(img, Circle(cx, cy, r), [=](float x, float y) {
        // Squaring makes the light fall off quickly at first and softly at the rim. The colour's
        // own alpha is the peak: with 0x60 (96) at the centre, half way out it is 96 * 0.25 = 24.
        const float t = 1.0f - Len(x - cx, y - cy) / r;
        return WithAlpha(c, unsigned(std::max(0.0f, t * t) * float(c >> 24)));
    });
}

// Another picture drawn over this one with its top-left corner at (x, y).
void Paste(Image& dst, const Image& src, int x, int y) {
    // Pixels falling outside dst are skipped one by one, so x and y may be negative. The coverage
    // of 255 leaves the source's own alpha as the weight.
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i)
            if (x + i >= 0 && x + i < dst.w && y + j >= 0 && y + j < dst.h)
                Blend(dst.at(x + i, y + j), src.at(i, j), 255);
}

// ------------------------------------------------------------------------------ text

class Face {
public:
    Face(FT_Library lib, const std::string& file, int pixels) {
        // The size is set only if the file opened. A width of 0 tells FreeType to use the height
        // for both. The library handle has to outlive the face.
        ok_ = FT_New_Face(lib, file.c_str(), 0, &face_) == 0 && FT_Set_Pixel_Sizes(face_, 0, pixels) == 0;
    }
    ~Face() {
        // The pointer is tested rather than ok_, because the file may have opened and only the
        // size been refused. The face has a single owner, so hand a Face on by reference rather
        // than by value.
        if (face_) FT_Done_Face(face_);
    }
    bool ok() const { return ok_; }
    // FreeType gives these metrics in 64ths of a pixel, and shifting by 6 leaves whole pixels:
    // 1408 becomes 22. The face must have loaded, so check ok() first.
    int ascender() const { return int(face_->size->metrics.ascender >> 6); }
    // The descender is negative for what hangs below the baseline, so subtracting it adds that
    // depth to the height.
    int height() const { return int((face_->size->metrics.ascender - face_->size->metrics.descender) >> 6); }
    // Loads and renders one character; null when the face has none.
    FT_GlyphSlot Glyph(char c) {
        // The returned slot belongs to the face and is overwritten by the next call, so use it
        // before loading another character. The cast keeps char values above 127 from turning into
        // negative codes.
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
        // x is the pen position and moves on by the advance after each glyph; a character that
        // fails to load takes no room, here as in Width.
        for (char c : text) {
            FT_GlyphSlot g = Glyph(c);
            if (!g) continue;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned col = 0; col < bm.width; ++col) {
                    // The bitmap's offsets are relative to the pen and the baseline, and
                    // bitmap_top counts upwards. With the baseline at 50 and a top of 16, the
                    // first row lands on 34. Rows in the buffer are pitch bytes apart, which may
                    // be more than the width.
                    const int px = x + g->bitmap_left + int(col), py = y - g->bitmap_top + int(r);
                    if (px >= 0 && px < img.w && py >= 0 && py < img.h)
                        Blend(img.at(px, py), colour, bm.buffer[r * bm.pitch + col]);
                }
            x += int(g->advance.x >> 6);
        }
    }
    // Centred on cx, its middle at cy, with a soft shadow.
    void DrawCentred(Image& img, const std::string& text, float cx, float cy, uint32_t colour, bool shadow = true) {
        const int x = int(std::lround(cx - Width(text) / 2.0f));
        // The baseline lies below the middle by half the ascender, less two pixels: for an
        // ascender of 20 and cy = 30 it is at 38.
        const int y = int(std::lround(cy + ascender() / 2.0f - 2.0f));
        // The shadow is drawn before the text, which then covers all but the two pixels showing to
        // the right and below.
        if (shadow) Draw(img, text, x + 2, y + 2, WithAlpha(0xFF000000u, 0x90));
        Draw(img, text, x, y, colour);
    }

private:
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// These are file paths and not open faces, because each picture opens its own Face at the size it
// needs.
struct Fonts {
    std::string sans, sansBold, serif, serifBold;
};

// A font sheet (white glyphs, coverage in alpha) with ASCII 32 to 126, and its description
// written under each of the given names.
bool MakeFont(FT_Library lib, const std::string& ttf, int pixels, const std::string& dir, const std::string& sheet,
              const std::vector<std::string>& names) {
    // The glyphs are gone through twice. The first pass only measures them and hands out cells,
    // since the sheet's height is known only when the last one is placed; the second draws them
    // and writes the description.
    Face face(lib, ttf, pixels);
    if (!face.ok()) return false;
    // The two extra pixels leave an empty row above and below the glyph, so that neighbouring
    // cells do not bleed into each other when the sheet is sampled.
    const int cellH = face.height() + 2, sheetW = pixels > 30 ? 512 : 256;
    // w is the width of the cell on the sheet and post is the correction after it, so that w +
    // post equals the glyph's true advance.
    struct Placed {
        int code, x, y, w, post;
    };
    std::vector<Placed> placed;
    int x = 0, y = 0;
    for (int code = 32; code < 127; ++code) {
        FT_GlyphSlot g = face.Glyph(char(code));
        if (!g) continue;
        const int advance = int(g->advance.x >> 6);
        // A glyph that would start left of the pen is moved to the cell's edge, as otherwise it
        // would be drawn into the cell before it.
        const int left = std::max(0, int(g->bitmap_left));
        // The cell holds the wider of the advance and the ink, plus an empty column. With advance
        // 12, left 1 and a bitmap 10 wide, w is 12 + 1 = 13 and post is -1.
        const int w = std::max(advance, left + int(g->bitmap.width)) + 1;
        // A cell that does not fit in the rest of the row starts the next one, so no glyph is
        // split.
        if (x + w > sheetW) {
            x = 0;
            y += cellH;
        }
        placed.push_back({code, x, y, w, advance - w});
        x += w;
    }
    // y is still the top of the last row, hence the added cell height. The background is
    // transparent white rather than black, so smooth scaling mixes no dark colour into the glyph
    // edges.
    Image img(sheetW, y + cellH, 0x00FFFFFFu);
    std::string desc = "[HGEFONT]\nBitmap=" + sheet + "\n";
    for (const Placed& p : placed) {
        // Only characters that loaded in the first pass have a place, and they are loaded again
        // because the slot kept nothing but the last one.
        FT_GlyphSlot g = face.Glyph(char(p.code));
        const FT_Bitmap& bm = g->bitmap;
        const int left = std::max(0, int(g->bitmap_left));
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned col = 0; col < bm.width; ++col) {
                // The added 1 is the empty row at the top. Measuring from the ascender puts the
                // baselines of all cells at the same height, so letters line up in a text.
                const int px = p.x + left + int(col), py = p.y + 1 + face.ascender() - g->bitmap_top + int(r);
                const unsigned a = bm.buffer[r * bm.pitch + col];
                // Written directly and not blended, because the cell is empty and the coverage
                // itself is the alpha that is wanted.
                if (a && px < img.w && py >= 0 && py < img.h) img.at(px, py) = (a << 24) | 0x00FFFFFFu;
            }
        // Codes as hexadecimal: the quote and the backslash need no escaping.
        char line[64];
        // The fields are the code, the cell's place and size, then the corrections before and
        // after it. The one before is 0 because the left bearing is already part of the cell. The
        // letter A in a cell 13 wide and 28 high at (26, 0) gives "Char=41,26,0,13,28,0,-1".
        std::snprintf(line, sizeof line, "Char=%02X,%d,%d,%d,%d,0,%d\n", p.code, p.x, p.y, p.w, cellH, p.post);
        desc += line;
    }
    // The sheet is saved beside its descriptions, which name it without a folder. If it fails, no
    // description is written that would point to it.
    if (!WritePng(dir + "/FontUnicode/" + sheet, img)) return false;
    for (const std::string& name : names)
        if (!WriteText(dir + "/FontUnicode/" + name + ".fnt", desc)) return false;
    return true;
}

// The calls are chained with &&, so the first failure leaves the remaining fonts unmade. Each call
// needs a sheet name of its own, or a later one would overwrite the earlier picture; one sheet can
// serve several font names, as for default and main.
bool MakeFonts(FT_Library lib, const Fonts& f, const std::string& dir) {
    return MakeFont(lib, f.sans, 22, dir, "sans22.png", {"default", "main"}) &&
           MakeFont(lib, f.sansBold, 24, dir, "sans_bold24.png", {"options"}) &&
           MakeFont(lib, f.sans, 21, dir, "sans21.png", {"items"}) &&
           MakeFont(lib, f.sansBold, 21, dir, "sans_bold21.png", {"items_active"}) &&
           MakeFont(lib, f.serif, 22, dir, "serif22.png", {"comics"}) &&
           MakeFont(lib, f.sansBold, 28, dir, "sans_bold28.png", {"player_name"}) &&
           MakeFont(lib, f.serifBold, 42, dir, "serif_bold42.png", {"comics_big"});
}

// A small deterministic random source for the painted details.
struct Rng {
    // The sequence depends on the seed alone, and each number depends on how many were taken
    // before. Adding or removing a call in a painting routine therefore changes all the details
    // drawn after it.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed) {}
    float Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, and the generator relies on that.
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result reaches 0 but stays below 1: a
        // state of 0x80000000 gives 0.5.
        return float(s >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// ------------------------------------------------------------------------------ the dusk town

// Sky from night at the top to amber at the horizon.
void DuskSky(Image& img, float x, float y, float w, float h, float light = 1.0f) {
    // light dims or brightens the three colours together, so the same sky can serve for dusk and
    // for night.
    const uint32_t top = Shade(0xFF141233u, light), mid = Shade(0xFF6B3F63u, light), low = Shade(0xFFE09458u, light);
    Fill(img, Rect(x, y, w, h), [=](float, float py) {
        // Two gradients meeting at 60 percent of the height: t = 0.3 is half way from top to mid,
        // and t = 0.8 half way from mid to low.
        const float t = (py - y) / h;
        return t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
    });
}

// Roofs and towers of the marsh town along baseY, with lit windows.
void Town(Image& img, float x0, float x1, float baseY, float scale, uint32_t seed, float lit = 1.0f) {
    Rng rng(seed);
    // lit is the strength of the windows from 0 to 1 and becomes their alpha; beyond 1 the value
    // would no longer fit in the byte.
    const uint32_t dark = 0xFF1B1526u, window = WithAlpha(0xFFFFC46Bu, unsigned(255 * lit));
    // The step is taken at the end of the body, because it depends on the width drawn for the
    // house.
    for (float x = x0; x < x1;) {
        const float w = rng.Range(40, 90) * scale, h = rng.Range(30, 80) * scale, roof = rng.Range(14, 34) * scale;
        Fill(img,
             Polygon({{x, baseY}, {x, baseY - h}, {x + w / 2, baseY - h - roof}, {x + w, baseY - h}, {x + w, baseY}}),
             dark);
        if (rng.Next() < 0.3f) {  // a tower
            // The tower stands at 60 percent of the house's width and is measured from the house's
            // own height, so it rises above the wall by 30 to 60 units times the scale.
            const float tw = 14 * scale, th = h + rng.Range(30, 60) * scale, tx = x + w * 0.6f;
            Fill(img,
                 Polygon({{tx, baseY},
                          {tx, baseY - th},
                          {tx + tw / 2, baseY - th - 22 * scale},
                          {tx + tw, baseY - th},
                          {tx + tw, baseY}}),
                 dark);
        }
        // Three possible windows at 20, 45 and 70 percent of the width. A height is drawn from rng
        // only for a window that is lit.
        for (int i = 0; i < 3; ++i)
            if (rng.Next() < 0.55f)
                Fill(img, Rect(x + w * (0.2f + 0.25f * i), baseY - h * rng.Range(0.35f, 0.8f), 5 * scale, 7 * scale),
                     window);
        // The next house may overlap this one by up to 10 units or leave a gap of up to 8. Since a
        // house is at least 40 wide, x still moves forward and the loop ends, provided scale is
        // above zero.
        x += w + rng.Range(-10, 8) * scale;
    }
}

// Dark water with the sky's light in streaks.
void Marsh(Image& img, float x, float y, float w, float h, uint32_t seed) {
    Fill(img, Rect(x, y, w, h), VGrad(y, 0xFF2A3242u, y + h, 0xFF0B1118u));
    Rng rng(seed);
    for (int i = 0; i < 40; ++i) {
        // The power crowds the streaks towards the horizon: a random 0.5 becomes about 0.33. They
        // also shorten on the way down, by a factor from 1.2 at the top to 0.5 at the lowest
        // place, 70 percent of the height.
        const float py = y + std::pow(rng.Next(), 1.6f) * h * 0.7f, len = rng.Range(20, 120) * (1.2f - (py - y) / h);
        const float px = x + rng.Range(0, w);
        Fill(img, Capsule(px, py, px + len, py, 1.2f), WithAlpha(0xFFE7A35Eu, unsigned(rng.Range(40, 110))));
    }
}

void Reeds(Image& img, float x, float baseY, int n, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // x is the middle of the clump: stems start up to 40 pixels to either side and their tips
        // lean up to 18 more.
        const float px = x + rng.Range(-40, 40), h = rng.Range(60, 150), lean = rng.Range(-18, 18);
        Fill(img, Capsule(px, baseY, px + lean, baseY - h, 2.2f), 0xFF0D1410u);
        if (rng.Next() < 0.5f) Fill(img, Ellipse(px + lean, baseY - h, 4, 12), 0xFF2A1C12u);
    }
}

void Moon(Image& img, float cx, float cy, float r) {
    // The halo is three times the moon's radius and goes first, so that the disc covers its bright
    // centre.
    Glow(img, cx, cy, r * 3.0f, 0x60F5E6C0u);
    Fill(img, Circle(cx, cy, r), Radial(cx - r * 0.3f, cy - r * 0.3f, r * 1.4f, 0xFFFFF8E2u, 0xFFE6D3A6u));
    Fill(img, Circle(cx + r * 0.3f, cy + r * 0.2f, r * 0.18f), 0x30A08A66u);
    Fill(img, Circle(cx - r * 0.35f, cy + r * 0.35f, r * 0.12f), 0x30A08A66u);
}

Image DuskTown(int w, int h, float horizon, float light, uint32_t seed) {
    // Built from back to front. The parts take seed to seed + 3, so each has its own sequence and
    // changing one does not shift the details of the others.
    Image img(w, h, 0xFF000000u);
    DuskSky(img, 0, 0, float(w), horizon + 6, light);
    Moon(img, w * 0.8f, h * 0.19f, h * 0.06f);
    // The town starts and ends 20 pixels outside the picture so that no gap shows at the sides.
    // Sky, town and water all meet at horizon + 6; moving just one of them would open a seam. The
    // scale is 1.2 for a picture 768 high and follows the height.
    Town(img, -20, float(w) + 20, horizon + 6, h / 768.0f * 1.2f, seed);
    Marsh(img, 0, horizon + 6, float(w), h - horizon - 6, seed + 1);
    Reeds(img, w * 0.06f, float(h), 14, seed + 2);
    Reeds(img, w * 0.94f, float(h), 14, seed + 3);
    return img;
}

// ------------------------------------------------------------------------------ interface pictures

const uint32_t kGold = 0xFFE8D9A8u, kGoldDeep = 0xFFB08A3Eu, kPlum = 0xFF3A2446u, kInk = 0xFF120C18u;

// The classic pointer, its tip at (1, 1) inside a black outline.
Image Pointer() {
    static const float kShape[][2] = {{0, 0}, {0, 21}, {5, 16}, {9, 25}, {13, 23}, {9, 15}, {16, 15}};
    const int n = sizeof kShape / sizeof kShape[0];
    // The same crossing test as in Polygon, but without a distance, so the pointer has hard edges
    // and no half-transparent pixels.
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
            // The white body is the arrow moved by one pixel in both directions. The copies moved
            // by 0 and by 2 stick out around it, and what they cover beyond the white becomes the
            // black outline. The white test must come first.
            if (inside(px - 1, py - 1)) img.at(x, y) = 0xFFFFFFFFu;
            else if (inside(px, py) || inside(px - 2, py - 2) || inside(px - 2, py) || inside(px, py - 2))
                img.at(x, y) = 0xFF000000u;
        }
    return img;
}

// A magnifying glass, the lens centred at (12, 12).
Image Glass() {
    Image img(32, 32);
    // The handle is drawn before the lens, which hides its upper end. Each part is laid down in
    // black first and then slimmer in colour, leaving a rim of 1.5 pixels.
    Fill(img, Capsule(19, 19, 28, 28, 4.0f), 0xFF000000u);
    Fill(img, Capsule(19, 19, 28, 28, 2.5f), 0xFF8A5A2Eu);
    Fill(img, Circle(12, 12, 10), 0xFF000000u);
    Fill(img, Circle(12, 12, 8.5f), 0xFFE8E8E8u);
    Fill(img, Circle(12, 12, 6.5f), 0xC0A8D4F0u);
    Fill(img, Circle(9.5f, 9.5f, 2.0f), 0xE0FFFFFFu);
    return img;
}

// The button plate in its three states, one above the other (up, over, down), each 240 x 52.
Image ButtonPlates() {
    Image img(240, 156);
    for (int state = 0; state < 3; ++state) {
        // The middles are at 26, 78 and 130. The plate is 23 high on either side and its shadow
        // reaches 25 down, so nothing spills into the next state's 52 rows.
        const float cy = 26.0f + 52.0f * state;
        const Shape plate = Box(120, cy, 116, 23, 14);
        const uint32_t top = state == 1 ? 0xFF6A4678u : state == 2 ? 0xFF24162Cu : 0xFF4A3056u;
        // The pressed state has the darker colour at the top and the lighter one at the bottom,
        // the reverse of the other two, which makes the plate look pushed in.
        const uint32_t bottom = state == 1 ? 0xFF3A2446u : state == 2 ? 0xFF3A2446u : 0xFF24162Cu;
        Fill(img, Box(121, cy + 2, 116, 23, 14), 0x70000000u);
        Fill(img, plate, VGrad(cy - 23, top, cy + 23, bottom));
        Fill(img, Outline(Box(120, cy, 114, 21, 13), 2.5f), state == 1 ? 0xFFFFE9A8u : kGold);
        if (state == 1) Fill(img, Outline(Box(120, cy, 110, 17, 11), 1.0f), 0x80FFE9A8u);
    }
    return img;
}

// A round button in three states side by side (up, over, down), each s x s, with its icon.
Image RoundButtons(int s, const std::function<void(Image&, float, float, float, uint32_t)>& icon) {
    Image img(s * 3, s);
    for (int state = 0; state < 3; ++state) {
        // For s = 48 the middles are at 24, 72 and 120 and r is 22, which leaves two pixels to the
        // neighbouring state. The icon gets this middle and radius and has to stay within them,
        // since nothing clips it.
        const float cx = s / 2.0f + s * state, cy = s / 2.0f, r = s / 2.0f - 2;
        Fill(img, Circle(cx, cy, r),
             Radial(cx, cy - r / 2, r * 1.6f, state == 1 ? 0xFF7A5690u : 0xFF4A3056u,
                    state == 2 ? 0xFF1A1020u : 0xFF24162Cu));
        Fill(img, Outline(Circle(cx, cy, r - 1.5f), 2.5f), state == 1 ? 0xFFFFE9A8u : kGold);
        icon(img, cx, cy, r, state == 1 ? 0xFFFFF4D0u : kGold);
    }
    return img;
}

void PauseIcon(Image& img, float cx, float cy, float r, uint32_t c) {
    // The bars are sized from r: at r = 22 each is about 5.7 wide and 18.5 high and stands 5.5
    // from the middle.
    Fill(img, Box(cx - r * 0.25f, cy, r * 0.13f, r * 0.42f, 1.5f), c);
    Fill(img, Box(cx + r * 0.25f, cy, r * 0.13f, r * 0.42f, 1.5f), c);
}

void CloseIcon(Image& img, float cx, float cy, float r, uint32_t c) {
    // k is the reach of the cross along each axis; at r = 20 it is 7.6, so the arms end about 10.7
    // from the middle, inside the rim.
    const float k = r * 0.38f;
    Fill(img, Capsule(cx - k, cy - k, cx + k, cy + k, r * 0.11f), c);
    Fill(img, Capsule(cx - k, cy + k, cx + k, cy - k, r * 0.11f), c);
}

// A dark, gold-rimmed panel for dialogs.
Image Dialog(int w, int h) {
    Image img(w, h);
    // The shadow is moved by (3, 4) within a margin of 6, so it still ends inside the picture, 3
    // pixels from the right border and 2 from the bottom.
    Fill(img, Box(w / 2.0f + 3, h / 2.0f + 4, w / 2.0f - 6, h / 2.0f - 6, 22), 0x80000000u);
    Fill(img, Box(w / 2.0f, h / 2.0f, w / 2.0f - 6, h / 2.0f - 6, 22), VGrad(0, 0xF02A1C34u, float(h), 0xF0120C18u));
    // The corner radius shrinks as the line moves inwards, 22 for the panel and 19 three pixels
    // further in, which keeps the lines about parallel round the corners.
    Fill(img, Outline(Box(w / 2.0f, h / 2.0f, w / 2.0f - 9, h / 2.0f - 9, 19), 3.0f), kGold);
    Fill(img, Outline(Box(w / 2.0f, h / 2.0f, w / 2.0f - 16, h / 2.0f - 16, 13), 1.0f), 0x90B08A3Eu);
    return img;
}

Image Groove(int w, int h, uint32_t c0, uint32_t c1, bool rim) {
    Image img(w, h);
    // The corner radius equals the half height, so both ends are half circles. main makes the
    // slider's back and fill with the same size and rim, so one lies exactly on the other.
    const Shape s = Box(w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1, h / 2.0f - 1);
    Fill(img, s, VGrad(0, c0, float(h), c1));
    if (rim) Fill(img, Outline(Box(w / 2.0f, h / 2.0f, w / 2.0f - 2, h / 2.0f - 2, h / 2.0f - 2), 2.0f), kGoldDeep);
    return img;
}

Image Knob() {
    Image img(26, 40);
    Fill(img, Box(14, 21, 11, 18, 6), 0x80000000u);
    Fill(img, Box(13, 20, 11, 18, 6), HGrad(2, 0xFFFFF2C8u, 24, 0xFFC09A50u));
    Fill(img, Outline(Box(13, 20, 10, 17, 5), 2.0f), 0xFF6A4A1Eu);
    // Three grip lines at y = 14, 20 and 26, centred on the knob.
    for (int i = -1; i <= 1; ++i) Fill(img, Capsule(9, 20 + 6.0f * i, 17, 20 + 6.0f * i, 1.0f), 0xFF6A4A1Eu);
    return img;
}

Image CheckBox(bool on) {
    Image img(40, 40);
    Fill(img, Box(20, 20, 17, 17, 6), VGrad(3, 0xFF24162Cu, 37, 0xFF120C18u));
    Fill(img, Outline(Box(20, 20, 16, 16, 5), 2.5f), kGold);
    // The box is the same in both pictures and just the tick is added, so switching between them
    // does not make the frame jump. The two strokes share the point (18, 28) and meet in a round
    // corner.
    if (on) {
        Fill(img, Capsule(11, 21, 18, 28, 3.2f), 0xFFFFE08Au);
        Fill(img, Capsule(18, 28, 30, 11, 3.2f), 0xFFFFE08Au);
    }
    return img;
}

Image Field(int w, int h) {
    Image img(w, h);
    // Dark at the top and lighter below, the other way round from Dialog, so the field looks sunk
    // into the panel.
    Fill(img, Box(w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1, 10), VGrad(0, 0xF0120C18u, float(h), 0xF02A1C34u));
    Fill(img, Outline(Box(w / 2.0f, h / 2.0f, w / 2.0f - 2, h / 2.0f - 2, 9), 2.0f), kGold);
    return img;
}

// The progress bar's frame: gold rim around a transparent window where the fill shows.
Image ProgressFrame() {
    Image img(640, 44);
    // The window spans x from 14 to 626 and y from 11 to 33. It is cut out of the frame and not
    // painted, so it remains transparent.
    const Shape outer = Box(320, 22, 318, 20, 20), window = Box(320, 22, 306, 11, 11);
    Fill(img, Subtract(outer, window), VGrad(0, 0xFF4A3056u, 44, 0xFF1A1020u));
    Fill(img, Outline(Box(320, 22, 316, 18, 18), 2.0f), kGold);
    Fill(img, Outline(window, 2.0f), kGoldDeep);
    return img;
}

// A w x h picture from one colour at the top to another at the bottom.
Image Gradient(int w, int h, uint32_t top, uint32_t bottom) {
    Image img(w, h);
    Fill(img, Rect(0, 0, float(w), float(h)), VGrad(0, top, float(h), bottom));
    return img;
}

// As high as the window of ProgressFrame, 22, but 616 wide against 612, so centred behind the
// frame it reaches two pixels under the rim at both ends.
Image ProgressFill() { return Gradient(616, 22, 0xFFFFE6A0u, 0xFFC07A2Au); }

// A soft white dot (particles take their colour from the system).
Image Particle() {
    Image img(32, 32);
    Glow(img, 16, 16, 15.5f, 0xFFFFFFFFu);
    return img;
}

Image Sparkle() {
    Image img(32, 32);
    Glow(img, 16, 16, 10, 0xC0FFFFFFu);
    // The four-pointed star reaches 15 from the middle of a 32-pixel picture, beyond the glow of
    // 10 and just inside the border.
    Fill(img, Star(16, 16, 15, 3, 4), 0xFFFFFFFFu);
    return img;
}

// The studio's emblem: a diamond with a crescent, centred at (cx, cy), r its half size.
void Emblem(Image& img, float cx, float cy, float r) {
    const Shape diamond = Polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
    Fill(img, diamond, VGrad(cy - r, 0xFF6A4678u, cy + r, 0xFF24162Cu));
    Fill(img, Outline(diamond, r * 0.08f), kGold);
    // The crescent is a disc with a smaller one taken out, moved up and to the right. At r = 85
    // the discs have radii of about 38 and 32.
    Fill(img, Subtract(Circle(cx, cy, r * 0.45f), Circle(cx + r * 0.18f, cy - r * 0.1f, r * 0.38f)), 0xFFF3E9C8u);
}

Image StudioLogo(FT_Library lib, const Fonts& f) {
    Image img(520, 300);
    Emblem(img, 260, 105, 85);
    Face face(lib, f.sansBold, 54);
    // When the font cannot be opened, the picture is still returned, with the emblem but without
    // this text. MiniLogo does the same.
    if (face.ok()) face.DrawCentred(img, "KORVANE", 260, 238, kGold);
    Face small(lib, f.sans, 18);
    if (small.ok()) small.DrawCentred(img, "games of the marsh", 260, 280, 0xFFB8A8C8u, false);
    return img;
}

Image MiniLogo(FT_Library lib, const Fonts& f) {
    Image img(260, 90);
    Emblem(img, 45, 45, 38);
    Face face(lib, f.sansBold, 34);
    if (face.ok()) face.DrawCentred(img, "KORVANE", 170, 45, kGold);
    return img;
}

// The game's name with a gold rule under it, centred on a w x h picture.
Image TitleLogo(FT_Library lib, const Fonts& f, int w, int h, int pixels) {
    Image img(w, h);
    Face face(lib, f.serifBold, pixels);
    // Without its font the result is an empty, transparent picture of the asked size, so the
    // caller can still write it.
    if (!face.ok()) return img;
    // The name is centred 6 pixels above the middle to make room for the rule at h - 12.
    face.DrawCentred(img, "Velmora - Duskfen", w / 2.0f, h / 2.0f - 6, 0xFFF2E2B0u);
    Fill(img, Capsule(30, h - 12.0f, w - 30.0f, h - 12.0f, 1.2f), kGoldDeep);
    Fill(img,
         Polygon({{w / 2.0f, h - 18.0f}, {w / 2.0f + 6, h - 12.0f}, {w / 2.0f, h - 6.0f}, {w / 2.0f - 6, h - 12.0f}}),
         kGold);
    return img;
}

// The menu: the town at dusk.
Image MenuBackground() { return DuskTown(1024, 768, 470, 1.0f, 11); }

// Loading and credits: the same town later in the night, a lantern in front.
Image NightBackground(uint32_t seed) {
    Image img = DuskTown(1024, 768, 500, 0.55f, seed);
    // A translucent veil over the finished picture darkens moon, windows and reflections too,
    // which the light factor of the sky does not reach. Over opaque pixels the result stays
    // opaque.
    Fill(img, Rect(0, 0, 1024, 768), 0x50000010u);
    return img;
}

// ------------------------------------------------------------------------------ the level's panel

const uint32_t kWood = 0xFF4A3222u, kWoodDark = 0xFF24170Fu, kBrass = 0xFFC9A45Au;

// The strip at the bottom: carved wood with a dark inset where the task texts stand.
Image PanelBackground(bool comics) {
    Image img(1024, 96);
    const uint32_t c0 = comics ? 0xFF22304Au : kWood, c1 = comics ? 0xFF101826u : kWoodDark;
    Fill(img, Rect(0, 0, 1024, 96), VGrad(0, c0, 96, c1));
    // Nine grain lines, 9 pixels apart, that fall by 2, 3 or 4 pixels across the picture in turn,
    // so they do not look ruled.
    for (int i = 0; i < 9; ++i)
        Fill(img, Capsule(0, 12.0f + 9.0f * i, 1024, 14.0f + 9.0f * i + (i % 3), 0.6f), WithAlpha(Shade(c0, 1.3f), 50));
    // The inset covers x from 186 to 838 and y from 14 to 90, and the gradient below uses the same
    // 14 and 90. Move them together.
    const Shape inset = Box(512, 52, 326, 38, 10);
    Fill(img, inset, VGrad(14, Shade(c1, 0.55f), 90, Shade(c1, 0.8f)));
    Fill(img, Outline(inset, 2.0f), comics ? 0xFF8AA0C8u : kGoldDeep);
    return img;
}

Image PanelShadow() { return Gradient(1024, 24, 0x00000000u, 0x90000000u); }

// A gold line with diamonds over the top of the inset.
Image DropCurtain() {
    Image img(660, 16);
    Fill(img, Capsule(12, 8, 648, 8, 1.5f), kGold);
    // Nine diamonds from x = 30 to x = 630, which leaves the same 30 pixels at both ends of the
    // 660.
    for (int i = 0; i < 9; ++i) {
        const float x = 30.0f + 75.0f * i;
        Fill(img, Polygon({{x, 2}, {x + 6, 8}, {x, 14}, {x - 6, 8}}), kGold);
    }
    return img;
}

Image Cornice() {
    Image img(1024, 20);
    Fill(img, Rect(0, 2, 1024, 16), VGrad(2, 0xFF6A4A30u, 18, 0xFF2E1E14u));
    // A light line along the top and a dark one along the bottom make the bar look raised. The two
    // rows above and the two below it stay transparent.
    Fill(img, Rect(0, 2, 1024, 2), 0xFF8A6A48u);
    Fill(img, Rect(0, 16, 1024, 2), 0xFF1A100Au);
    return img;
}

// The carved block at either end of the strip; mirrored for the right.
Image PanelSide(bool right) {
    Image img(180, 110);
    const Shape block = Box(90, 58, 86, 50, 24);
    Fill(img, block, VGrad(8, 0xFF5A3E2Au, 108, 0xFF1E140Cu));
    Fill(img, Outline(Box(90, 58, 82, 46, 21), 2.0f), kGoldDeep);
    // The block itself is symmetrical, so moving the brass knob is enough to mirror it: 30 from
    // the left on one side and 150, which is 30 from the right, on the other.
    const float cx = right ? 30.0f : 150.0f;
    Fill(img, Circle(cx, 58, 8), kBrass);
    Fill(img, Circle(cx, 58, 4), kWoodDark);
    return img;
}

// The plate of a round panel button: a brass ring with a dark middle, and an icon.
Image RoundPlate(const std::function<void(Image&)>& icon) {
    Image img(84, 84);
    Fill(img, Circle(43, 44, 40), 0x80000000u);
    Fill(img, Circle(42, 42, 40), Radial(34, 30, 60, 0xFFF0D48Au, 0xFF7A5A24u));
    // The dark disc of radius 31 is laid over the brass disc of radius 40, which leaves a ring 9
    // wide. TimerDisc, with radius 30, fits into this middle.
    Fill(img, Circle(42, 42, 31), Radial(42, 30, 40, 0xFF3A2A44u, 0xFF140C18u));
    Fill(img, Outline(Circle(42, 42, 31), 1.5f), 0xFF5A4018u);
    // An empty function is allowed and gives the bare plate, as main does for button_round.png.
    // Otherwise the icon draws in the plate's own coordinates, whose middle is (42, 42).
    if (icon) icon(img);
    return img;
}

Image TimerDisc(uint32_t inner, uint32_t outer) {
    Image img(84, 84);
    Fill(img, Circle(42, 42, 30), Radial(42, 34, 34, inner, outer));
    return img;
}

Image TimerRing() {
    Image img(84, 84);
    Fill(img, Outline(Circle(42, 42, 34), 6.0f), [](float x, float y) {
        // t goes from 0 at radius 31 to 1 at radius 37. The alpha peaks in the middle of the band:
        // radius 34 gives t = 0.5 and 230, radius 32.5 gives t = 0.25 and 115.
        const float t = (Len(x - 42, y - 42) - 31) / 6.0f;
        return WithAlpha(0xFFFFF2B0u, unsigned(230 * (1.0f - std::fabs(t - 0.5f) * 2.0f)));
    });
    return img;
}

// The hint's face: an eye with a spark; bright when hovered, dim when pressed.
Image HintFace(int state) {
    Image img(60, 60);
    // The states are 0 for normal, 1 for hovered and 2 for pressed, the numbers that main passes
    // in; SkipFace uses the same ones.
    const uint32_t c = state == 1 ? 0xFFFFF6D0u : state == 2 ? 0xFFB89850u : 0xFFF0D890u;
    // Two circles of radius 24 whose centres lie 28 apart overlap in a lens 20 high, from y = 20
    // to y = 40, and about 39 wide.
    const Shape eye = Intersect(Circle(30, 44, 24), Circle(30, 16, 24));
    Fill(img, eye, c);
    Fill(img, Outline(eye, 2.0f), Shade(c, 0.4f));
    Fill(img, Circle(30, 30, 8), 0xFF3A6AA0u);
    Fill(img, Circle(30, 30, 4), 0xFF101018u);
    Fill(img, Circle(27, 27, 2), 0xFFFFFFFFu);
    if (state != 2) Fill(img, Star(47, 13, 8, 2.5f, 4), 0xFFFFFFFFu);
    return img;
}

// The skip's face: two arrows.
Image SkipFace(int state) {
    Image img(60, 60);
    const uint32_t c = state == 1 ? 0xFFFFF6D0u : state == 2 ? 0xFFB89850u : 0xFFF0D890u;
    for (int i = 0; i < 2; ++i) {
        // The arrows are 16 wide and 16 apart, so the tip of the first touches the back of the
        // second at x = 32.
        const float x = 16.0f + 16.0f * i;
        const Shape arrow = Polygon({{x, 16}, {x + 16, 30}, {x, 44}});
        Fill(img, arrow, c);
        Fill(img, Outline(arrow, 2.0f), Shade(c, 0.4f));
    }
    return img;
}

void BagIcon(Image& img, float cx, float cy, float s, uint32_t c) {
    // Body and neck are joined before they are drawn, so the outline runs round both and no line
    // crosses the bag where they overlap.
    const Shape bag =
        Union(Ellipse(cx, cy + s * 0.15f, s * 0.55f, s * 0.48f), Box(cx, cy - s * 0.35f, s * 0.22f, s * 0.12f, 3));
    Fill(img, bag, VGrad(cy - s * 0.5f, Shade(c, 1.1f), cy + s * 0.6f, Shade(c, 0.55f)));
    Fill(img, Outline(bag, 2.0f), Shade(c, 0.3f));
    Fill(img, Capsule(cx - s * 0.3f, cy - s * 0.2f, cx + s * 0.3f, cy - s * 0.2f, 2.2f), 0xFFE8C060u);
}

Image Bag() {
    Image img(56, 56);
    BagIcon(img, 28, 30, 44, 0xFF8A5A34u);
    return img;
}

Image DownButton() {
    Image img(130, 38);
    const Shape plate = Box(65, 19, 62, 16, 12);
    Fill(img, plate, VGrad(3, 0xFF5A3E2Au, 35, 0xFF24170Fu));
    Fill(img, Outline(plate, 2.0f), kGold);
    return img;
}

Image HelpButton(FT_Library lib, const Fonts& f) {
    Image img(44, 44);
    Fill(img, Circle(22, 22, 20), Radial(18, 14, 30, 0xFFF0D48Au, 0xFF7A5A24u));
    Fill(img, Circle(22, 22, 15), 0xFF24162Cu);
    Face face(lib, f.sansBold, 22);
    if (face.ok()) face.DrawCentred(img, "?", 22, 22, kGold, false);
    return img;
}

// ------------------------------------------------------------------------------ level 1: the study

// Book spines standing on a shelf from x0 to x1 with their feet at y, leaving the gaps free.
void Books(Image& img, float x0, float x1, float y, const std::vector<std::pair<float, float>>& gaps, uint32_t seed) {
    static const uint32_t kColours[] = {0xFF6A2A2Au, 0xFF2A4A6Au, 0xFF3A5A2Au, 0xFF6A5A2Au,
                                        0xFF4A2A5Au, 0xFF7A4A2Au, 0xFF2A5A5Au, 0xFF5A3A3Au};
    Rng rng(seed);
    // x moves on inside the body: by the book's width when one is placed, by 4 when none fits.
    for (float x = x0; x < x1;) {
        const float w = rng.Range(13, 26), h = rng.Range(72, 100);
        // A book must end before x1 and touch none of the gaps, which are ranges of x. With the
        // gap from 126 to 176, a book 20 wide at x = 110 would end at 130, so it is refused and a
        // new size is tried at 114.
        bool free = x + w <= x1;
        for (const auto& g : gaps)
            if (x + w > g.first && x < g.second) free = false;
        if (free) {
            // The product lies between 0 and 8 without reaching it, and the remainder keeps the
            // index within the eight colours in any case.
            const uint32_t c = kColours[int(rng.Next() * 8) % 8];
            // One pixel less than the width leaves a thin line of the shelf's darkness between two
            // books.
            Fill(img, Rect(x, y - h, w - 1, h), HGrad(x, Shade(c, 1.25f), x + w, Shade(c, 0.7f)));
            Fill(img, Rect(x + 2, y - h + 10, w - 5, 3), WithAlpha(kGold, 150));
            Fill(img, Rect(x + 2, y - 16, w - 5, 3), WithAlpha(kGold, 150));
            x += w;
        } else {
            x += 4;
        }
    }
}

void Planks(Image& img, float y0, float y1, uint32_t c0, uint32_t c1, uint32_t seed) {
    Fill(img, Rect(0, y0, 1024, y1 - y0), VGrad(y0, c0, y1, c1));
    Rng rng(seed);
    // Each row is 18 percent deeper than the one before, 14, then 16.5, then 19.5, which makes the
    // floor seem to come closer. y is advanced by the old step before step grows, so the joints
    // drawn with step reach exactly to the next line. The last row may run past y1; both scenes
    // end at the picture's lower border, which cuts it off.
    for (float y = y0, step = 14; y < y1; y += step, step *= 1.18f) {
        Fill(img, Rect(0, y, 1024, 1.5f), 0x50000000u);
        for (float x = rng.Range(0, 200); x < 1024; x += rng.Range(160, 320))
            Fill(img, Rect(x, y, 1.5f, step), 0x40000000u);
    }
}

Image StudyScene() {
    Image img(1024, 768);
    // Wall, wallpaper and wainscot.
    Fill(img, Rect(0, 0, 1024, 520), VGrad(0, 0xFF2E2434u, 520, 0xFF54404Cu));
    // Pale stripes 16 wide at every 48 pixels, with so little alpha that the wall's gradient shows
    // through.
    for (int x = 0; x < 1024; x += 48) Fill(img, Rect(float(x), 0, 16, 420), 0x14FFE0C0u);
    Fill(img, Rect(0, 420, 1024, 100), VGrad(420, 0xFF3E2A1Cu, 520, 0xFF2A1A10u));
    for (int x = 10; x < 1024; x += 128) Fill(img, Outline(Rect(float(x), 436, 108, 68, 4), 1.5f), 0x60A07850u);
    Planks(img, 520, 768, 0xFF5A3A24u, 0xFF24160Cu, 5);
    Fill(img, Rect(0, 514, 1024, 10), 0xFF1E120Au);

    // The window with the town at dusk, curtains and sill.
    Fill(img, Rect(620, 60, 240, 270), 0xFF2A1A12u);
    // The view is painted straight into the scene, over the frame: the glass is the area from
    // (636, 76) to (844, 314), and the calls below use the same numbers.
    DuskSky(img, 636, 76, 208, 238);
    // The halo has three times the radius, 42, so it reaches x = 842 and y = 76 and just stays
    // within the glass.
    Moon(img, 800, 118, 14);
    // The last house can run on beyond 850, because Town checks only where a house starts. The
    // right curtain, drawn later from 850 to 900, covers that part, so the order must stay.
    Town(img, 630, 850, 292, 0.42f, 21);
    Fill(img, Rect(636, 292, 208, 22), VGrad(292, 0xFF2A3242u, 314, 0xFF101820u));
    // The glazing bars cross at the middle of the glass, (740, 195), and come after the view that
    // they divide.
    Fill(img, Rect(736, 76, 8, 238), 0xFF2A1A12u);
    Fill(img, Rect(636, 191, 208, 8), 0xFF2A1A12u);
    Fill(img, Rect(606, 328, 268, 18), VGrad(328, 0xFF7A5A3Cu, 346, 0xFF4A3020u));
    // Light falling from the window onto the floor.
    Fill(img, Polygon({{636, 346}, {844, 346}, {900, 660}, {560, 660}}), 0x18FFC880u);
    for (int side = 0; side < 2; ++side) {
        const float x = side ? 850.0f : 578.0f;
        Fill(img, Rect(x, 36, 50, 392, 6), HGrad(x, 0xFF5A2A48u, x + 50, 0xFF34182Au));
        for (int k = 1; k < 4; ++k) Fill(img, Rect(x + 12.0f * k, 40, 2, 384), 0x40000000u);
    }
    Fill(img, Capsule(560, 36, 920, 36, 4), kBrass);

    // The bookshelf, its books leaving room for the things on the shelves.
    Fill(img, Rect(50, 50, 290, 452), 0xFF3A2416u);
    Fill(img, Rect(66, 66, 258, 430), 0xFF1C100Au);
    for (float y : {180.0f, 300.0f, 420.0f})
        Fill(img, Rect(58, y, 274, 12), VGrad(y, 0xFF7A5234u, y + 12, 0xFF3A2416u));
    Fill(img, Rect(50, 50, 290, 14), 0xFF5A3A24u);
    // The books' feet stand at the y of the three boards. Boards are 120 apart and 12 thick, which
    // leaves 108 for books of at most 100. The gaps are the free places for objects, so a change
    // there has to fit the objects standing in them.
    Books(img, 68, 322, 180, {{126, 176}, {244, 300}}, 31);
    Books(img, 68, 322, 300, {{196, 262}, {268, 312}}, 32);
    Books(img, 68, 322, 420, {{84, 134}}, 33);

    // The painting: the lighthouse of the next scene.
    Fill(img, Rect(398, 108, 174, 144), VGrad(108, 0xFFE8C060u, 252, 0xFF8A6420u));
    Fill(img, Rect(410, 120, 150, 120), VGrad(120, 0xFF28305Au, 240, 0xFF6A4A6Au));
    Fill(img, Rect(410, 200, 150, 40), VGrad(200, 0xFF1E3A5Au, 240, 0xFF0E1A2Au));
    Fill(img, Polygon({{476, 200}, {480, 142}, {490, 142}, {494, 200}}), 0xFFE8E0D0u);
    Fill(img, Rect(478, 160, 14, 8), 0xFFA03030u);
    Fill(img, Rect(476, 180, 18, 8), 0xFFA03030u);
    Fill(img, Polygon({{485, 140}, {560, 120}, {560, 150}}), 0x40FFF0A0u);

    // The desk (its drawer is an object of its own).
    Fill(img, Rect(388, 500, 18, 78), 0xFF3A2416u);
    // The legs go first, so that the front of the desk, painted next, covers their upper ends.
    Fill(img, Rect(584, 500, 18, 78), 0xFF3A2416u);
    Fill(img, Rect(385, 414, 220, 88), VGrad(414, 0xFF5A3A24u, 502, 0xFF3A2416u));
    Fill(img, Rect(368, 396, 254, 20, 3), VGrad(396, 0xFF8A6040u, 416, 0xFF4A3020u));

    // The rug.
    Fill(img, Ellipse(560, 612, 232, 54), 0xFF6A1E22u);
    Fill(img, Outline(Ellipse(560, 612, 214, 44), 4.0f), 0xFFC89A48u);
    Fill(img, Outline(Ellipse(560, 612, 150, 28), 2.0f), 0xFFC89A48u);
    return img;
}

Image CoinPicture() {
    Image img(40, 40);
    // Like the other object pictures, the coin leaves room for the outer half of its outline:
    // radius 18 plus 1 is 19 of the 20 pixels there are from the middle to the border.
    Fill(img, Circle(20, 20, 18), Radial(14, 12, 30, 0xFFFFF0A0u, 0xFFB07A1Au));
    Fill(img, Outline(Circle(20, 20, 18), 2.0f), 0xFF6A4A10u);
    Fill(img, Outline(Circle(20, 20, 12.5f), 1.5f), 0xFF9A6A18u);
    Fill(img, Star(20, 20, 8, 3.5f, 5), 0xFFD8A838u);
    return img;
}

Image FeatherPicture() {
    Image img(36, 90);
    // A turn of 0.12, about 7 degrees clockwise, leans the top to the right, in line with the
    // quill drawn last from (20, 6) to (15, 86).
    const Shape vane = Rotate(Ellipse(18, 38, 12, 34), 18, 38, 0.12f);
    Fill(img, vane, HGrad(6, 0xFFF8F4FFu, 30, 0xFF8AA0C8u));
    Fill(img, Outline(vane, 1.5f), 0xFF4A5A7Au);
    // The strands run from the middle to x = 8 and x = 26 in turn.
    for (int i = 0; i < 6; ++i)
        Fill(img, Capsule(18, 16.0f + 9.0f * i, 8.0f + (i % 2) * 18, 12.0f + 9.0f * i, 0.7f), 0x504A5A7Au);
    Fill(img, Capsule(20, 6, 15, 86, 1.6f), 0xFF3A2A1Au);
    return img;
}

Image CandlePicture() {
    Image img(34, 80);
    Glow(img, 17, 14, 16, 0x90FFC040u);
    Fill(img, Polygon({{17, 2}, {23, 14}, {17, 22}, {11, 14}}), Radial(17, 16, 10, 0xFFFFFFC0u, 0xFFFF8A20u));
    Fill(img, Capsule(17, 20, 17, 26, 1.0f), 0xFF201010u);
    Draw(img, Rect(10, 25, 14, 44, 2), HGrad(10, 0xFFFFF4D8u, 24, 0xFFC8B890u), 0xFF6A5A40u, 1.5f);
    Draw(img, Ellipse(17, 72, 15, 6), Solid(kBrass), 0xFF5A4018u, 1.5f);
    return img;
}

Image HourglassPicture() {
    Image img(48, 70);
    Draw(img, Rect(4, 2, 40, 8, 3), Solid(0xFF6A4428u), 0xFF2A1A0Cu, 1.5f);
    Draw(img, Rect(4, 60, 40, 8, 3), Solid(0xFF6A4428u), 0xFF2A1A0Cu, 1.5f);
    const Shape glass =
        Union(Polygon({{9, 10}, {39, 10}, {26, 35}, {22, 35}}), Polygon({{22, 35}, {26, 35}, {39, 60}, {9, 60}}));
    // The glass is laid down half transparent before the sand and its outline after it, so the
    // sand appears to be inside.
    Fill(img, glass, 0x70C8E8FFu);
    Fill(img, Polygon({{16, 60}, {32, 60}, {24, 46}}), 0xFFE0A848u);
    Fill(img, Polygon({{17, 22}, {31, 22}, {24, 33}}), 0xFFE0A848u);
    Fill(img, Outline(glass, 1.5f), 0xFF4A6A8Au);
    Fill(img, Capsule(6, 10, 6, 60, 1.5f), 0xFF4A3020u);
    Fill(img, Capsule(42, 10, 42, 60, 1.5f), 0xFF4A3020u);
    return img;
}

Image ApplePicture() {
    Image img(50, 54);
    const Shape apple = Union(Circle(18, 32, 17), Circle(32, 32, 17));
    Draw(img, apple, Radial(16, 24, 34, 0xFFFF6A5Au, 0xFF8A1A1Au), 0xFF4A0A0Au, 1.5f);
    Fill(img, Capsule(25, 17, 28, 4, 2.0f), 0xFF4A3020u);
    // The leaf is turned about its own middle, (35, 10), so it tilts without moving away from the
    // stem.
    Fill(img, Rotate(Ellipse(35, 10, 9, 4), 35, 10, -0.5f), 0xFF4A8A2Au);
    Fill(img, Ellipse(15, 26, 4, 6), 0x70FFFFFFu);
    return img;
}

Image BottlePicture(uint32_t glass) {
    Image img(36, 86);
    const Shape body = Union(Rect(4, 34, 28, 50, 8), Union(Rect(12, 12, 12, 26, 2), Ellipse(18, 36, 14, 8)));
    // One colour makes the whole bottle: 1.4 times as bright at the left, 0.6 at the right and
    // 0.35 for the edge. Passing another colour gives a matching bottle.
    Draw(img, body, HGrad(4, Shade(glass, 1.4f), 32, Shade(glass, 0.6f)), Shade(glass, 0.35f), 1.5f);
    Draw(img, Rect(11, 3, 14, 12, 3), Solid(0xFFB08A5Au), 0xFF5A4020u, 1.5f);
    Fill(img, Rect(8, 40, 4, 36, 2), 0x60FFFFFFu);
    Fill(img, Rect(8, 52, 20, 16, 2), 0xFFE8D8B0u);
    return img;
}

Image CompassPicture() {
    Image img(56, 56);
    Draw(img, Circle(28, 28, 26), Radial(20, 18, 40, 0xFFF0D48Au, 0xFF8A6420u), 0xFF4A3410u, 1.5f);
    Fill(img, Circle(28, 28, 19), 0xFFF4EEDCu);
    for (int i = 0; i < 8; ++i) {
        // Eight marks 45 degrees apart, from radius 15 to 18, just inside the dial's 19.
        const float a = kPi / 4 * i;
        Fill(img,
             Capsule(28 + 15 * std::cos(a), 28 + 15 * std::sin(a), 28 + 18 * std::cos(a), 28 + 18 * std::sin(a), 0.8f),
             0xFF6A5A40u);
    }
    Fill(img, Polygon({{28, 12}, {32, 28}, {24, 28}}), 0xFFC02A2Au);
    Fill(img, Polygon({{28, 44}, {32, 28}, {24, 28}}), 0xFF2A4A8Au);
    Fill(img, Circle(28, 28, 2.5f), kBrass);
    return img;
}

Image BellPicture() {
    Image img(54, 60);
    const Shape bell = Union(Polygon({{10, 46}, {14, 22}, {40, 22}, {44, 46}}), Ellipse(27, 22, 14, 13));
    Draw(img, bell, Radial(20, 16, 40, 0xFFFFF0A0u, 0xFF9A6A18u), 0xFF5A3A08u, 1.5f);
    Draw(img, Ellipse(27, 47, 22, 5), Solid(0xFFC89A38u), 0xFF5A3A08u, 1.5f);
    Fill(img, Circle(27, 53, 4), 0xFF6A4A18u);
    Fill(img, Outline(Circle(27, 7, 5), 2.5f), 0xFF6A4A18u);
    return img;
}

Image MaskPicture() {
    Image img(80, 52);
    const Shape mask =
        Subtract(Subtract(Union(Ellipse(24, 24, 22, 16), Ellipse(56, 24, 22, 16)), Ellipse(25, 22, 8, 5)),
                 Ellipse(55, 22, 8, 5));
    // The eye holes and the arch for the nose are cut out of the shape instead of being painted
    // dark, so whatever lies behind the mask shows through, and Draw's edge follows the cuts as
    // well.
    const Shape shaped = Subtract(mask, Ellipse(40, 46, 10, 10));
    Draw(img, shaped, HGrad(2, 0xFF8A3AA0u, 78, 0xFF4A1A6Au), 0xFF24102Au, 1.5f);
    Fill(img, Outline(Union(Ellipse(25, 22, 8, 5), Ellipse(55, 22, 8, 5)), 2.0f), kGold);
    Fill(img, Capsule(40, 10, 40, 30, 1.5f), kGold);
    Fill(img, Star(10, 8, 6, 2, 5), kGold);
    return img;
}

Image TeacupPicture() {
    Image img(64, 46);
    Draw(img, Ellipse(32, 38, 30, 7), Solid(0xFFF0F0F8u), 0xFF6A6A8Au, 1.5f);
    // The handle's ring is centred on the cup's right side and drawn first, so the cup hides its
    // inner half.
    Fill(img, Outline(Circle(50, 20, 8), 3.5f), 0xFFE8E8F0u);
    // The rectangle cuts the ellipse off at y = 12, which gives the cup its flat top. The thin
    // ellipse drawn there at the end is the tea.
    const Shape cup = Intersect(Ellipse(30, 14, 20, 22), Rect(8, 12, 44, 26));
    Draw(img, cup, HGrad(10, 0xFFFFFFFFu, 50, 0xFFC8C8D8u), 0xFF6A6A8Au, 1.5f);
    Fill(img, Rect(11, 18, 38, 4), 0xFF3A5AA0u);
    Fill(img, Ellipse(30, 13, 20, 3), 0xFF8A5A3Au);
    return img;
}

Image MapPicture() {
    Image img(84, 56);
    Draw(img, Rect(10, 6, 64, 44, 2), Solid(0xFFE8D8A8u), 0xFF8A6A3Au, 1.5f);
    Draw(img, Rect(4, 4, 10, 48, 5), Solid(0xFFD0B880u), 0xFF8A6A3Au, 1.5f);
    Draw(img, Rect(70, 4, 10, 48, 5), Solid(0xFFD0B880u), 0xFF8A6A3Au, 1.5f);
    // Six dashes, 7 pixels apart and rising by 3, lead towards the cross.
    for (int i = 0; i < 6; ++i)
        Fill(img, Capsule(20.0f + 7 * i, 36 - 3.0f * i, 23.0f + 7 * i, 35 - 3.0f * i, 0.9f), 0xFF8A3A2Au);
    Fill(img, Capsule(58, 14, 66, 22, 1.6f), 0xFFC02A2Au);
    Fill(img, Capsule(58, 22, 66, 14, 1.6f), 0xFFC02A2Au);
    return img;
}

Image RingPicture() {
    Image img(36, 36);
    Fill(img, Outline(Circle(18, 22, 11), 5.0f), Radial(12, 16, 24, 0xFFFFF0A0u, 0xFFA0701Au));
    Glow(img, 18, 9, 12, 0x8080C0FFu);
    Draw(img, Circle(18, 9, 6), Radial(16, 7, 8, 0xFFC8E8FFu, 0xFF2A5AC0u), 0xFF1A2A6Au, 1.2f);
    return img;
}

Image ChestPicture(bool open) {
    Image img(150, open ? 130 : 110);
    // The open picture is 20 pixels taller and its body stands 20 lower, so in both pictures the
    // body ends 4 pixels above the lower border. Set with their lower borders at the same place,
    // the two show the body unmoved.
    const float top = open ? 20.0f : 0.0f;
    if (open) {
        Draw(img, Rect(12, 2, 126, 34, 10), VGrad(2, 0xFF6A4428u, 36, 0xFF3A2416u), 0xFF1A0E06u, 2.0f);
        Fill(img, Rect(16, top + 18, 118, 26), 0xFF140A04u);
    } else {
        Draw(img, Rect(8, 4, 134, 40, 14), VGrad(4, 0xFF7A5234u, 44, 0xFF4A3020u), 0xFF1A0E06u, 2.0f);
    }
    Draw(img, Rect(8, top + 38, 134, 68), VGrad(top + 38, 0xFF6A4428u, top + 106, 0xFF3A2416u), 0xFF1A0E06u, 2.0f);
    // On the shut chest the metal bands run over lid and body, from 4 to 106; on the open one they
    // cover the body only, from 58 to 126.
    for (float x : {26.0f, 124.0f})
        Fill(img, Rect(x - 5, open ? top + 38 : 4.0f, 10, open ? 68.0f : 102.0f), 0xFF8A7040u);
    if (!open) {
        Draw(img, Rect(63, 34, 24, 28, 3), Solid(kBrass), 0xFF4A3410u, 1.5f);
        Fill(img, Circle(75, 44, 3.5f), 0xFF140A04u);
        Fill(img, Rect(73.5f, 44, 3, 9), 0xFF140A04u);
    }
    return img;
}

Image DrawerPicture() {
    Image img(170, 44);
    Draw(img, Rect(2, 2, 166, 40, 3), VGrad(2, 0xFF7A5234u, 42, 0xFF4A3020u), 0xFF1A0E06u, 2.0f);
    Fill(img, Outline(Rect(10, 8, 150, 28, 2), 1.2f), 0x60E8C080u);
    Draw(img, Circle(85, 22, 6), Radial(83, 20, 8, 0xFFFFF0A0u, 0xFF8A6420u), 0xFF4A3410u, 1.2f);
    return img;
}

Image KeyPicture() {
    Image img(90, 40);
    const Paint iron = VGrad(4, 0xFFE8D8A0u, 36, 0xFF8A6A30u);
    // Ring, shaft and teeth are joined into one shape so that a single edge runs round the key.
    // The bow is an Outline, so its hole is transparent.
    const Shape key = Union(Outline(Circle(18, 20, 11), 7.0f),
                            Union(Rect(28, 17, 56, 7, 2), Union(Rect(70, 22, 6, 12), Rect(78, 22, 6, 9))));
    Draw(img, key, iron, 0xFF3A2A10u, 1.5f);
    return img;
}

// The drawer seen from above, as the close-up shows it: papers, a pencil, room for a key.
Image DrawerCloseUp() {
    Image img(620, 420);
    Fill(img, Rect(0, 0, 620, 420, 10), VGrad(0, 0xFF6A4428u, 420, 0xFF3A2416u));
    Fill(img, Rect(26, 26, 568, 368, 4), VGrad(26, 0xFF2A1A10u, 394, 0xFF4A3020u));
    for (int i = 1; i < 6; ++i) Fill(img, Rect(26, 26.0f + 61.0f * i, 568, 2), 0x40000000u);
    Fill(img, Outline(Rect(4, 4, 612, 412, 8), 3.0f), kGold);
    // The sheet's writing below is turned by the same angle about the same point, the sheet's
    // middle at (170, 140). Change them together or the lines slide off the paper; the second
    // sheet works the same way with (390, 285) and 0.18.
    const Shape paper1 = Rotate(Rect(70, 70, 200, 140), 170, 140, -0.12f);
    Draw(img, paper1, Solid(0xFFE8E0C8u), 0xFF8A8068u, 1.0f);
    for (int i = 0; i < 6; ++i)
        Fill(img, Rotate(Capsule(90, 100.0f + 18 * i, 250, 100.0f + 18 * i, 1.0f), 170, 140, -0.12f), 0x806A6050u);
    const Shape paper2 = Rotate(Rect(300, 220, 180, 130), 390, 285, 0.18f);
    Draw(img, paper2, Solid(0xFFF0E8D0u), 0xFF8A8068u, 1.0f);
    Fill(img, Rotate(Capsule(330, 250, 450, 250, 1.0f), 390, 285, 0.18f), 0x806A6050u);
    Fill(img, Rotate(Capsule(330, 275, 420, 275, 1.0f), 390, 285, 0.18f), 0x806A6050u);
    Fill(img, Capsule(120, 320, 250, 290, 5.0f), 0xFFE0B030u);
    Fill(img, Polygon({{250, 285}, {266, 286}, {252, 296}}), 0xFF2A1A10u);
    Fill(img, Circle(500, 110, 26), Radial(494, 102, 30, 0xFFE8E8F0u, 0xFF8A8AA0u));
    Fill(img, Circle(500, 110, 16), 0xFF4A4A5Au);
    return img;
}

// ------------------------------------------------------------------------------ level 2: the lighthouse room

Image LighthouseScene() {
    Image img(1024, 768);
    // Stone wall in courses.
    Fill(img, Rect(0, 0, 1024, 540), VGrad(0, 0xFF2A3040u, 540, 0xFF4A5060u));
    // One sequence serves the wall's joints and then the stars and the ripples, so changing the
    // stones also moves the stars.
    Rng rng(41);
    for (int row = 0; row * 44 < 540; ++row) {
        const float y = row * 44.0f;
        Fill(img, Rect(0, y, 1024, 2), 0x50000000u);
        // Odd rows start 50 pixels further left, so the joints do not line up from one course to
        // the next.
        for (float x = (row % 2) * -50.0f; x < 1024; x += rng.Range(80, 120)) Fill(img, Rect(x, y, 2, 44), 0x50000000u);
    }
    Planks(img, 540, 768, 0xFF4A4038u, 0xFF1E1A16u, 43);
    Fill(img, Rect(0, 534, 1024, 10), 0xFF141210u);

    // The round window: night sea, stars and the beam of the lighthouse.
    Fill(img, Circle(512, 230, 162), 0xFF2A1A12u);
    Fill(img, Outline(Circle(512, 230, 158), 6.0f), kBrass);
    // This shape is used again as a mask: the sea, the ripples, the beam and the lighthouse are
    // intersected with it, so nothing is painted over the frame.
    const Shape glass = Circle(512, 230, 148);
    Fill(img, glass, VGrad(82, 0xFF0A0E24u, 300, 0xFF2A3A6Au));
    Fill(img, Intersect(glass, Rect(360, 280, 310, 110)), VGrad(280, 0xFF1A2A4Au, 380, 0xFF0A1020u));
    for (int i = 0; i < 30; ++i) {
        const float x = rng.Range(380, 650), y = rng.Range(90, 270);
        // Stars are tested by distance instead of being masked. A limit of 140 against the glass's
        // 148 leaves room for the largest radius, 1.6. No radius is drawn from rng for a star that
        // is left out.
        if (Len(x - 512, y - 230) < 140) Fill(img, Circle(x, y, rng.Range(0.6f, 1.6f)), 0xFFFFF8E0u);
    }
    for (int i = 0; i < 12; ++i) {
        const float y = 290.0f + 8.0f * i, x = rng.Range(380, 600);
        Fill(img, Intersect(glass, Capsule(x, y, x + rng.Range(20, 60), y, 1.0f)), 0x60A0C0E8u);
    }
    Fill(img, Intersect(glass, Polygon({{580, 262}, {680, 200}, {680, 250}})), 0x50FFF0A0u);
    Fill(img, Intersect(glass, Rect(572, 252, 10, 30)), 0xFFE8E0D0u);
    // The bars come last because they lie over everything seen through the window.
    Fill(img, Rect(352, 226, 320, 8), 0xFF2A1A12u);
    Fill(img, Rect(508, 72, 8, 316), 0xFF2A1A12u);

    // The table.
    Fill(img, Rect(150, 450, 16, 110), 0xFF2A1E16u);
    Fill(img, Rect(398, 450, 16, 110), 0xFF2A1E16u);
    Fill(img, Rect(130, 432, 300, 20, 3), VGrad(432, 0xFF6A5040u, 452, 0xFF3A2A20u));

    // The cabinet; its door is an object, behind it a shelf in the dark.
    Fill(img, Rect(720, 200, 220, 362, 4), VGrad(200, 0xFF5A3E2Au, 562, 0xFF2A1A10u));
    // The dark opening is 140 x 260, the size of the shut door from DoorPicture, which therefore
    // covers it exactly when placed at (760, 260).
    Fill(img, Rect(760, 260, 140, 260), 0xFF0E0906u);
    Fill(img, Rect(760, 450, 140, 10), 0xFF3A2416u);
    Fill(img, Rect(712, 192, 236, 16, 3), 0xFF6A4A34u);

    // A coil of rope and a net on the wall.
    Fill(img, Outline(Ellipse(930, 640, 60, 18), 8.0f), 0xFFB89A68u);
    Fill(img, Outline(Ellipse(930, 632, 42, 12), 6.0f), 0xFFA08A58u);
    for (int i = 0; i < 6; ++i) {
        Fill(img, Capsule(60.0f + 20 * i, 60, 40.0f + 20 * i, 200, 1.0f), 0x60C8B890u);
        Fill(img, Capsule(40, 60.0f + 24 * i, 160, 70.0f + 24 * i, 1.0f), 0x60C8B890u);
    }
    return img;
}

Image ShellPicture() {
    Image img(56, 50);
    // The rectangle keeps the circle above y = 40, which leaves a fan. The ribs start from the
    // circle's centre, (28, 40), and are 24 long within its radius of 26.
    const Shape fan = Intersect(Circle(28, 40, 26), Rect(0, 0, 56, 40));
    Draw(img, fan, Radial(28, 40, 30, 0xFFFFE0D0u, 0xFFE08A70u), 0xFF8A4A3Au, 1.5f);
    for (int i = -3; i <= 3; ++i)
        Fill(img, Capsule(28, 40, 28 + 24 * std::sin(i * 0.36f), 40 - 24 * std::cos(i * 0.36f), 1.0f), 0xFFA05A48u);
    Draw(img, Polygon({{20, 40}, {36, 40}, {32, 48}, {24, 48}}), Solid(0xFFE8A090u), 0xFF8A4A3Au, 1.2f);
    return img;
}

Image StarfishPicture() {
    Image img(60, 60);
    const Shape star = Star(30, 32, 28, 11, 5);
    Draw(img, star, Radial(30, 30, 30, 0xFFFFC070u, 0xFFD05A20u), 0xFF7A2A0Au, 1.5f);
    Rng rng(51);
    for (int i = 0; i < 14; ++i) Fill(img, Circle(rng.Range(16, 44), rng.Range(18, 46), 1.2f), 0xC0FFF0C0u);
    return img;
}

Image LanternPicture() {
    Image img(50, 80);
    Glow(img, 25, 46, 26, 0x90FFD060u);
    Fill(img, Outline(Circle(25, 8, 6), 2.5f), 0xFF3A3A3Au);
    Draw(img, Rect(10, 14, 30, 8, 2), Solid(0xFF4A4A50u), 0xFF1A1A1Au, 1.2f);
    Fill(img, Rect(12, 22, 26, 44), 0x90FFE8A0u);
    Fill(img, Polygon({{25, 32}, {30, 44}, {25, 54}, {20, 44}}), Radial(25, 46, 10, 0xFFFFFFC0u, 0xFFFF9A30u));
    // The bars follow the glass and the flame, so the light seems to burn behind them.
    for (float x : {12.0f, 25.0f, 38.0f}) Fill(img, Rect(x - 1.5f, 22, 3, 44), 0xFF2A2A30u);
    Draw(img, Rect(8, 64, 34, 10, 2), Solid(0xFF4A4A50u), 0xFF1A1A1Au, 1.2f);
    return img;
}

Image AnchorPicture() {
    Image img(64, 76);
    const Paint iron = VGrad(0, 0xFF9AA0B0u, 76, 0xFF4A505Au);
    // The anchor is put together piece by piece. Union copies both its arguments, so a can be
    // replaced by a shape containing the old a. It is drawn once at the end, which gives one edge
    // round the whole.
    Shape a = Union(Outline(Circle(32, 10, 6), 3.5f), Rect(29, 16, 6, 50, 2));
    a = Union(a, Rect(16, 22, 32, 5, 2));
    // Of the ring, the part below its centre at y = 44 is kept; it forms the two curved arms.
    a = Union(a, Intersect(Outline(Circle(32, 44, 26), 6.0f), Rect(0, 44, 64, 32)));
    a = Union(a, Polygon({{2, 44}, {12, 40}, {10, 52}}));
    a = Union(a, Polygon({{62, 44}, {52, 40}, {54, 52}}));
    Draw(img, a, iron, 0xFF1E2228u, 1.5f);
    return img;
}

Image FishPicture() {
    Image img(80, 44);
    const Shape fish = Union(Ellipse(34, 22, 28, 14), Polygon({{56, 22}, {78, 8}, {74, 22}, {78, 36}}));
    Draw(img, fish, VGrad(8, 0xFFC8D8E8u, 36, 0xFF5A7A9Au), 0xFF2A3A4Au, 1.5f);
    Fill(img, Circle(16, 18, 4), 0xFFFFFFFFu);
    Fill(img, Circle(15, 18, 2), 0xFF101018u);
    for (int i = 0; i < 3; ++i) Fill(img, Outline(Circle(30.0f + 8 * i, 22, 6), 1.0f), 0x604A6A8Au);
    return img;
}

Image TelescopePicture() {
    Image img(110, 40);
    const Paint brass = VGrad(0, 0xFFFFE8A0u, 40, 0xFF8A6420u);
    // The tubes overlap by 4 pixels and get wider to the right, each drawn over the end of the one
    // before. They share a gradient, so the shine lies at the same height on all three.
    Draw(img, Rect(4, 12, 36, 16, 3), brass, 0xFF4A3410u, 1.5f);
    Draw(img, Rect(36, 10, 40, 20, 3), brass, 0xFF4A3410u, 1.5f);
    Draw(img, Rect(72, 7, 34, 26, 3), brass, 0xFF4A3410u, 1.5f);
    Fill(img, Rect(100, 9, 4, 22), 0xFF203050u);
    return img;
}

Image PearlPicture() {
    Image img(36, 36);
    Glow(img, 18, 18, 18, 0x80FFFFFFu);
    Fill(img, Circle(18, 18, 11), Radial(14, 13, 16, 0xFFFFFFFFu, 0xFFC8C0D8u));
    Fill(img, Circle(14, 13, 3), 0xFFFFFFFFu);
    return img;
}

// The cabinet's door: shut with a lock of five lamps, or swung open against its hinge.
Image DoorPicture(bool open) {
    // Both pictures are 260 high, so the door keeps its height when it swings open and shows only
    // its narrow side.
    if (open) {
        Image img(40, 260);
        Draw(img, Rect(4, 2, 32, 256, 3), HGrad(4, 0xFF6A4A34u, 36, 0xFF3A2416u), 0xFF140A04u, 2.0f);
        return img;
    }
    Image img(140, 260);
    Draw(img, Rect(2, 2, 136, 256, 4), VGrad(2, 0xFF6A4A34u, 258, 0xFF3A2416u), 0xFF140A04u, 2.0f);
    Fill(img, Outline(Rect(16, 16, 108, 100, 3), 2.0f), 0x70E8C080u);
    Fill(img, Outline(Rect(16, 144, 108, 100, 3), 2.0f), 0x70E8C080u);
    Draw(img, Rect(40, 112, 60, 36, 4), Solid(kBrass), 0xFF4A3410u, 1.5f);
    // Five lamps from x = 50 to x = 90, centred on the brass plate.
    for (int i = 0; i < 5; ++i) Fill(img, Circle(50.0f + 10 * i, 130, 3), 0xFF3A2A10u);
    return img;
}

Image MiniGameBoard() {
    Image img(600, 320);
    Fill(img, Box(302, 164, 296, 154, 20), 0x80000000u);
    Fill(img, Box(300, 160, 296, 154, 20), VGrad(6, 0xFF4A3222u, 314, 0xFF1E140Cu));
    Fill(img, Outline(Box(300, 160, 290, 148, 17), 3.0f), kGold);
    Fill(img, Rect(60, 150, 480, 6, 3), 0xFF8A6A40u);
    return img;
}

Image Lamp(bool on) {
    Image img(80, 80);
    // The two lamps differ only in this glow and in the colours of the bulb and its rim, so one
    // can replace the other at the same place. The glow goes first because it lies behind the
    // bulb.
    if (on) Glow(img, 40, 38, 40, 0xC0FFD870u);
    Fill(img, Circle(40, 36, 22),
         on ? Radial(34, 30, 28, 0xFFFFFFE0u, 0xFFFFB030u) : Radial(34, 30, 28, 0xFF5A5A6Au, 0xFF24242Cu));
    Fill(img, Outline(Circle(40, 36, 22), 2.0f), on ? 0xFFB07A20u : 0xFF141418u);
    Draw(img, Rect(30, 56, 20, 14, 3), Solid(kBrass), 0xFF4A3410u, 1.5f);
    return img;
}

// ------------------------------------------------------------------------------ particle systems

// The platform's 128-byte particle-system record, little-endian.
struct ParticleInfo {
    // The struct is written to the file as it lies in memory, so the order and types of its
    // members are the file format. It holds 32 values of four bytes without padding, and the bytes
    // come out little-endian only when the generator runs on such a machine.
    uint32_t unused = 0;
    int32_t emission = 0;
    // The default lifetime of -1 is kept by the tail, the hint and the dust; the sparkle sets 1.5.
    float lifetime = -1, lifeMin = 0, lifeMax = 0, direction = 0, spread = 0;
    uint32_t relative = 0;
    float speedMin = 0, speedMax = 0, gravityMin = 0, gravityMax = 0, radialMin = 0, radialMax = 0, tangentialMin = 0,
          tangentialMax = 0, sizeStart = 1, sizeEnd = 1, sizeVar = 0, spinStart = 0, spinEnd = 0, spinVar = 0;
    float colourStart[4] = {1, 1, 1, 1}, colourEnd[4] = {1, 1, 1, 0};
    float colourVar = 0, alphaVar = 0;
};
// This catches a member added, removed or resized, but not two members of the same type that
// change places.
static_assert(sizeof(ParticleInfo) == 128, "the particle record is 128 bytes");

bool WriteParticles(const std::string& path, const ParticleInfo& info) { return WriteBytes(path, &info, sizeof info); }

bool MakeParticles(const std::string& dir) {
    // Members that are not set keep the defaults of the struct, so no gravity, spin or sideways
    // pull here. The same goes for the systems below.
    ParticleInfo tail;  // the trail of a found object's flight
    tail.emission = 160;
    // A spread of a full turn sends particles out in all directions, which makes the direction
    // left at 0 unimportant.
    tail.lifeMin = 0.25f, tail.lifeMax = 0.55f, tail.spread = 2 * kPi;
    tail.speedMin = 10, tail.speedMax = 30;
    tail.sizeStart = 0.55f, tail.sizeEnd = 0.05f, tail.sizeVar = 0.2f;
    tail.colourStart[0] = 1, tail.colourStart[1] = 0.92f, tail.colourStart[2] = 0.6f, tail.colourStart[3] = 0.9f;
    tail.colourEnd[0] = 1, tail.colourEnd[1] = 0.7f, tail.colourEnd[2] = 0.3f, tail.colourEnd[3] = 0;
    tail.colourVar = 0.1f;

    ParticleInfo hint;  // the four emitters circling a hinted object
    hint.emission = 90;
    hint.lifeMin = 0.4f, hint.lifeMax = 0.9f, hint.spread = 2 * kPi;
    hint.speedMin = 8, hint.speedMax = 24, hint.gravityMin = -20, hint.gravityMax = -10;
    hint.sizeStart = 0.5f, hint.sizeEnd = 0.1f, hint.sizeVar = 0.1f;
    hint.colourStart[0] = 1, hint.colourStart[1] = 0.95f, hint.colourStart[2] = 0.7f, hint.colourStart[3] = 1;
    hint.colourEnd[0] = 1, hint.colourEnd[1] = 0.6f, hint.colourEnd[2] = 0.2f, hint.colourEnd[3] = 0;

    ParticleInfo dust;  // motes drifting in the light of a window
    // Few particles with long lives, 5 and 5 to 8, against 160 and at most 0.55 for the tail: the
    // dust hangs in the air instead of forming a stream.
    dust.emission = 5;
    dust.lifeMin = 5, dust.lifeMax = 8, dust.spread = 2 * kPi;
    dust.speedMin = 3, dust.speedMax = 9, dust.gravityMin = 2, dust.gravityMax = 5;
    dust.tangentialMin = -3, dust.tangentialMax = 3;
    dust.sizeStart = 0.12f, dust.sizeEnd = 0.22f, dust.sizeVar = 0.3f;
    dust.colourStart[0] = 1, dust.colourStart[1] = 0.9f, dust.colourStart[2] = 0.7f, dust.colourStart[3] = 0.55f;
    dust.colourEnd[0] = 1, dust.colourEnd[1] = 0.85f, dust.colourEnd[2] = 0.6f, dust.colourEnd[3] = 0;
    dust.alphaVar = 0.3f;

    ParticleInfo sparkle;  // the burst when a scene is done
    sparkle.emission = 150;
    sparkle.lifetime = 1.5f, sparkle.lifeMin = 0.8f, sparkle.lifeMax = 1.6f, sparkle.spread = 2 * kPi;
    sparkle.speedMin = 60, sparkle.speedMax = 160, sparkle.gravityMin = 40, sparkle.gravityMax = 80;
    sparkle.sizeStart = 0.45f, sparkle.sizeEnd = 0.1f, sparkle.spinStart = 2, sparkle.spinEnd = 6;
    sparkle.colourStart[0] = 1, sparkle.colourStart[1] = 0.85f, sparkle.colourStart[2] = 0.4f,
    sparkle.colourStart[3] = 1;
    sparkle.colourEnd[0] = 1, sparkle.colourEnd[1] = 1, sparkle.colourEnd[2] = 1, sparkle.colourEnd[3] = 0;

    const std::string p = dir + "/ParticleSystem/";
    // The first file that fails stops the chain, and the ones after it are not written.
    return WriteParticles(p + "ObjectMoveTail.psi", tail) && WriteParticles(p + "HintNew.psi", hint) &&
           WriteParticles(p + "Dust.psi", dust) && WriteParticles(p + "Sparkle.psi", sparkle);
}

// ------------------------------------------------------------------------------ sound

const int kRate = 22050;

// Ogg Vorbis, mono, with a fixed stream serial so the bytes do not change between runs.
bool WriteVorbis(const std::string& path, const std::vector<float>& samples, int serial, float quality = 0.1f) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // One channel at kRate, the rate the synthesis also counts its samples with. If the two
    // differed, pitch and length would be wrong. A lower quality gives a smaller file; the music
    // uses 0.
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        std::fclose(file);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // Ogg tools often choose the serial at random. Here each file gets a number from its caller:
    // sounds from 100 up, music 200 and 201, the movie's sound 301.
    ogg_stream_init(&os, serial);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // A decoder needs these three packets, in this order, before any sound. They are flushed to
    // the file before the first samples go in, so the audio begins on a new page, as Ogg Vorbis
    // requires.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    bool ok = true;
    ogg_page og;
    auto write = [&](const ogg_page& page) {
        // After the first failed write nothing more is written and ok stays false, while the
        // encoder still runs to its end and everything is freed in one place.
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) == size_t(page.header_len) &&
             std::fwrite(page.body, 1, page.body_len, file) == size_t(page.body_len);
    };
    while (ogg_stream_flush(&os, &og)) write(og);
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        // The samples go in blocks of at most 1024, followed by an empty one: 2500 samples make
        // 1024, 1024, 452 and 0.
        const size_t n = std::min<size_t>(1024, samples.size() - at);
        if (n == 0) {
            // Reporting zero samples tells the encoder that the stream is over. It then hands out
            // the remaining blocks and marks the last packet as the end.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // The encoder lends its own buffer, one array per channel, and the following call
            // reports how much of it was filled.
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        // A block of samples may give no block for the encoder or several, hence the nested loops:
        // blocks become packets, and packets collect until a page is full enough to be written.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    write(og);
                    // The page carrying the end mark can come only after the empty block was
                    // reported; it ends the outer loop.
                    if (ogg_page_eos(&og)) ended = true;
                }
            }
        }
        if (n == 0 && !ended) {  // nothing more came out: flush what is left
            while (ogg_stream_flush(&os, &og)) write(og);
            // From here on n would remain 0 and the end would be reported again and again, so the
            // loop is ended even if no page with the end mark was seen.
            ended = true;
        }
    }
    // Taken down in the reverse order of the set-up. The encoder's state and block refer to vi, so
    // vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(file) == 0 && ok;
}

std::vector<float> Silence(float seconds) { return std::vector<float>(size_t(seconds * kRate), 0.0f); }

// A note: a sine with a little of its octave, a quick attack and an exponential decay.
void Note(std::vector<float>& out, float start, float freq, float length, float amp, float decay,
          float attack = 0.005f) {
    const size_t from = size_t(start * kRate), n = size_t(length * kRate);
    // The note is added to what is already there and the buffer grows when needed, so calls may
    // overlap and come in any order. Sweep and Noise work the same way.
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // The loudness is a product of three parts: a rise during attack, the exponential decay
        // and a fade over the last 0.02 seconds. Without the rise and the fade the note would
        // start or stop with a click. attack must be above zero.
        const float env = std::min(1.0f, t / attack) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.02f);
        const float ph = 2 * kPi * freq * t;
        // The second and third harmonics at 0.25 and 0.1 warm the plain sine. Together they can
        // lift the peak somewhat above amp.
        out[from + i] += amp * env * (std::sin(ph) + 0.25f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph));
    }
}

// A pitch gliding from f0 to f1.
void Sweep(std::vector<float>& out, float start, float f0, float f1, float length, float amp) {
    const size_t from = size_t(start * kRate), n = size_t(length * kRate);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    float ph = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / kRate, f = f0 + (f1 - f0) * t / length;
        // The phase is summed up sample by sample because the frequency changes. Putting f * t
        // into the sine would move the pitch twice as far: the glide from 900 to 420 would arrive
        // at 900 - 2 * 480 = -60.
        ph += 2 * kPi * f / kRate;
        out[from + i] += amp * std::sin(ph) * std::min(1.0f, t / 0.01f) * std::min(1.0f, (length - t) / 0.05f);
    }
}

// Filtered noise: a soft whoosh.
void Noise(std::vector<float>& out, float start, float length, float amp, uint32_t seed) {
    const size_t from = size_t(start * kRate), n = size_t(length * kRate);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    Rng rng(seed);
    float low = 0;
    for (size_t i = 0; i < n; ++i) {
        // Half a sine wave as loudness: silent at both ends and loudest in the middle, so no extra
        // fades are needed.
        const float t = float(i) / kRate, env = std::sin(kPi * t / length);
        // Each sample moves 8 percent of the way towards a new random value, which takes out the
        // high hiss. That also makes the noise much quieter, and the factor 3 below brings some of
        // it back.
        low += (rng.Range(-1, 1) - low) * 0.08f;
        out[from + i] += amp * env * low * 3.0f;
    }
}

// Twelve steps double the frequency and note 69 is 440 Hz, so 57 gives 220 and 81 gives 880.
float Midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// Slow chords with a plucked line over them; the loop ends where it began.
std::vector<float> Music(const std::vector<std::vector<int>>& chords, const std::vector<int>& line, float beat) {
    // A chord lasts four beats: four chords at 0.5 seconds a beat make 8 seconds.
    std::vector<float> out = Silence(beat * 4 * float(chords.size()));
    for (size_t c = 0; c < chords.size(); ++c) {
        const float start = beat * 4 * float(c);
        for (int n : chords[c]) {
            const size_t from = size_t(start * kRate), len = size_t(beat * 4 * kRate);
            // The second limit is needed because start and length are cut to whole samples
            // separately, so their sum could pass the end of the buffer.
            for (size_t i = 0; i < len && from + i < out.size(); ++i) {
                const float t = float(i) / kRate, T = beat * 4;
                // The chord swells and fades over its four beats. The small second part keeps a
                // little sound under the dip between two chords.
                const float env = std::sin(kPi * t / T) * 0.9f + 0.1f * std::min(1.0f, t / 0.2f);
                const float ph = 2 * kPi * Midi(n) * t;
                out[from + i] += 0.06f * env * (std::sin(ph) + 0.3f * std::sin(2 * ph));
            }
        }
    }
    // Entry i of the line starts at beat i and sounds for one and a half beats, so it rings into
    // the next. A 0 is a rest.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] > 0) Note(out, beat * float(i), Midi(line[i]), beat * 1.5f, 0.12f, 3.0f);
    // Note may have made the buffer longer. It is cut back to the length of the chords, which is
    // what makes the piece fit when it repeats; what lies beyond is dropped.
    out.resize(size_t(beat * 4 * float(chords.size()) * kRate));
    return out;
}

bool MakeSounds(const std::string& dir) {
    const std::string s = dir + "/Sounds/";
    // Each sound as its file and the notes, sweeps and noise it is made of.
    typedef std::function<void(std::vector<float>&)> Synth;
    const std::vector<std::pair<const char*, Synth>> sounds = {
        {"btn_over.ogg", [](std::vector<float>& v) { Note(v, 0, 1320, 0.08f, 0.25f, 40); }},
        {"btn_press.ogg", [](std::vector<float>& v) { Sweep(v, 0, 900, 420, 0.09f, 0.35f); }},
        {"mouse_over.ogg", [](std::vector<float>& v) { Note(v, 0, 1760, 0.05f, 0.12f, 60); }},
        {"hint.ogg",
         [](std::vector<float>& v) {
             const int notes[] = {84, 88, 91, 96};
             // The four notes start 0.07 seconds apart but last 0.6, so they pile up into a chord.
             for (int i = 0; i < 4; ++i) Note(v, 0.07f * i, Midi(notes[i]), 0.6f, 0.18f, 5);
         }},
        {"found.ogg",
         [](std::vector<float>& v) {
             Note(v, 0, Midi(88), 0.35f, 0.22f, 8);
             Note(v, 0.08f, Midi(93), 0.4f, 0.22f, 7);
         }},
        {"pickup.ogg", [](std::vector<float>& v) { Sweep(v, 0, 400, 1200, 0.22f, 0.25f); }},
        {"wrong.ogg",
         [](std::vector<float>& v) {
             // Two tones of 110 and 116 Hz together throb six times a second, which makes the
             // sound harsh.
             Note(v, 0, 110, 0.3f, 0.3f, 6);
             Note(v, 0, 116, 0.3f, 0.3f, 6);
         }},
        {"unlock.ogg",
         [](std::vector<float>& v) {
             Noise(v, 0, 0.06f, 0.5f, 7);
             Note(v, 0.05f, Midi(79), 0.4f, 0.2f, 6);
             Note(v, 0.12f, Midi(86), 0.45f, 0.2f, 5);
         }},
        {"open.ogg", [](std::vector<float>& v) { Noise(v, 0, 0.3f, 0.35f, 9); }},
        {"level_done.ogg",
         [](std::vector<float>& v) {
             const int notes[] = {72, 76, 79, 84, 79, 84, 88};
             // The notes follow 0.12 seconds apart; the last is held three times as long and fades
             // more slowly.
             for (int i = 0; i < 7; ++i)
                 Note(v, 0.12f * i, Midi(notes[i]), i == 6 ? 1.2f : 0.4f, 0.18f, i == 6 ? 2.5f : 5);
         }},
    };
    // The serials follow the order of the table, so a new sound put in the middle changes the
    // bytes of all the files after it, though not their sound. Adding at the end avoids that.
    int serial = 100;
    for (const auto& sound : sounds) {
        // The buffer starts empty and is made as long as the notes need.
        std::vector<float> v;
        sound.second(v);
        if (!WriteVorbis(s + sound.first, v, serial++)) return false;
    }

    const std::vector<float> menu = Music({{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}},
                                          {69, 0, 72, 0, 76, 0, 72, 0, 65, 0, 69, 0, 72, 0, 69, 0,
                                           64, 0, 67, 0, 72, 0, 67, 0, 67, 0, 71, 0, 74, 0, 71, 0},
                                          0.5f);
    const std::vector<float> level = Music(
        {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}},
        {62, 0, 0, 65, 0, 0, 69, 0, 58, 0, 0, 62, 0, 0, 65, 0, 60, 0, 0, 64, 0, 0, 67, 0, 57, 0, 0, 61, 0, 0, 64, 0},
        0.5f);
    return WriteVorbis(dir + "/Music/menu.ogg", menu, 200, 0.0f) &&
           WriteVorbis(dir + "/Music/level.ogg", level, 201, 0.0f);
}

// ------------------------------------------------------------------------------ the intro movie

const int kMovieW = 320, kMovieH = 240, kMovieFps = 12, kMovieFrames = 36;

// One picture of the movie: the moon rises over the town, the title fades in, all fades out.
Image MovieFrame(int frame, FT_Library lib, const Fonts& f) {
    // Seconds since the start and the whole length: 36 frames at 12 a second make 3 seconds, and
    // the last frame stands at t = 2.92.
    const float t = float(frame) / kMovieFps, T = float(kMovieFrames) / kMovieFps;
    Image img(kMovieW, kMovieH, 0xFF000000u);
    DuskSky(img, 0, 0, kMovieW, 150, 0.8f + 0.1f * t);
    // The moon climbs 18 pixels a second, from y = 120 to 67.5 in the last frame.
    Moon(img, 250, 120 - 18 * t, 12);
    // The seeds are the same for each frame, so houses and water stand still while the moon moves.
    Town(img, -10, kMovieW + 10, 154, 0.5f, 61);
    Marsh(img, 0, 154, kMovieW, kMovieH - 154, 62);
    if (t > 1.0f) {
        Face face(lib, f.serifBold, 30);
        // The title is drawn on a transparent layer of its own, so that letters and shadow can be
        // faded together before they are laid over the picture.
        Image title(kMovieW, 60);
        if (face.ok()) face.DrawCentred(title, "Velmora", kMovieW / 2.0f, 30, 0xFFF2E2B0u);
        const float a = std::min(1.0f, (t - 1.0f) / 0.8f);
        // The layer's alpha is scaled and its colours are kept. The title reaches full strength
        // 0.8 seconds after it starts to appear.
        for (uint32_t& p : title.argb) p = WithAlpha(p, unsigned(float(p >> 24) * a));
        Paste(img, title, 0, 40);
    }
    // The smallest of the three wins: the picture brightens during the first half second and
    // darkens during the last. Frame 0 is black, frame 3 at t = 0.25 has half its brightness, and
    // the last frame about a sixth.
    const float fade = std::min({1.0f, t / 0.5f, (T - t) / 0.5f});
    for (uint32_t& p : img.argb) p = Shade(p, std::max(0.0f, fade));
    return img;
}

bool WriteTheora(const std::string& path, FT_Library lib, const Fonts& f) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    th_info ti;
    th_info_init(&ti);
    // Theora codes frames in blocks of 16 pixels, so both sizes must be multiples of 16, as 320
    // and 240 are. For another size, round these up and keep the true size in pic_width and
    // pic_height.
    ti.frame_width = kMovieW;
    ti.frame_height = kMovieH;
    ti.pic_width = kMovieW;
    ti.pic_height = kMovieH;
    ti.pic_x = 0;
    ti.pic_y = 0;
    ti.fps_numerator = kMovieFps;
    ti.fps_denominator = 1;
    ti.aspect_numerator = 1;
    ti.aspect_denominator = 1;
    ti.colorspace = TH_CS_UNSPECIFIED;
    // Colour is stored at half the width and height. The loops below average blocks of 2 x 2
    // pixels, so the movie's sides must be even.
    ti.pixel_fmt = TH_PF_420;
    // With no bitrate asked for, the quality decides, on Theora's scale from 0 to 63.
    ti.target_bitrate = 0;
    ti.quality = 32;
    // Six bits for the distance from the last key frame allow up to 64 frames, more than the movie
    // has.
    ti.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&ti);
    if (!enc) {
        std::fclose(file);
        return false;
    }
    th_comment tc;
    th_comment_init(&tc);
    ogg_stream_state os;
    ogg_stream_init(&os, 300);
    bool ok = true;
    ogg_page og;
    auto write = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, page.header_len, file) == size_t(page.header_len) &&
             std::fwrite(page.body, 1, page.body_len, file) == size_t(page.body_len);
    };
    ogg_packet op;
    // The first header packet alone on the first page, then the others.
    if (th_encode_flushheader(enc, &tc, &op) > 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_flush(&os, &og)) write(og);
    }
    while (th_encode_flushheader(enc, &tc, &op) > 0) ogg_stream_packetin(&os, &op);
    while (ogg_stream_flush(&os, &og)) write(og);

    // One brightness value per pixel, 76800, and a quarter as many for each colour plane, 19200.
    // The planes are reused for each frame.
    std::vector<unsigned char> y(size_t(kMovieW) * kMovieH), cb(size_t(kMovieW / 2) * (kMovieH / 2)), cr(cb.size());
    for (int frame = 0; frame < kMovieFrames; ++frame) {
        const Image img = MovieFrame(frame, lib, f);
        auto clamp = [](float v) { return (unsigned char)std::min(255.0f, std::max(0.0f, std::round(v))); };
        for (int j = 0; j < kMovieH; ++j)
            for (int i = 0; i < kMovieW; ++i) {
                const uint32_t p = img.at(i, j);
                const float r = float((p >> 16) & 0xFF), g = float((p >> 8) & 0xFF), b = float(p & 0xFF);
                // Brightness goes to the range 16 to 235 that video uses: black gives 16, and
                // white gives 16 + 219.859 * 255 / 256 = 235.
                y[size_t(j) * kMovieW + i] = clamp(16 + (65.738f * r + 129.057f * g + 25.064f * b) / 256);
            }
        for (int j = 0; j < kMovieH / 2; ++j)
            for (int i = 0; i < kMovieW / 2; ++i) {
                float r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    // k walks through the four pixels of the block: its remainder by 2 is the step
                    // to the right, its half the step down.
                    const uint32_t p = img.at(2 * i + k % 2, 2 * j + k / 2);
                    r += float((p >> 16) & 0xFF) / 4, g += float((p >> 8) & 0xFF) / 4, b += float(p & 0xFF) / 4;
                }
                // The three factors add up to 0 here and in the next line, so a grey pixel gives
                // 128, the value for no colour, in both planes.
                cb[size_t(j) * (kMovieW / 2) + i] = clamp(128 + (-37.945f * r - 74.494f * g + 112.439f * b) / 256);
                cr[size_t(j) * (kMovieW / 2) + i] = clamp(128 + (112.439f * r - 94.154f * g - 18.285f * b) / 256);
            }
        th_ycbcr_buffer buffer;
        // The members are width, height, bytes from one row to the next, and the data. The rows
        // are packed, so the third equals the first.
        buffer[0] = {kMovieW, kMovieH, kMovieW, y.data()};
        buffer[1] = {kMovieW / 2, kMovieH / 2, kMovieW / 2, cb.data()};
        buffer[2] = {kMovieW / 2, kMovieH / 2, kMovieW / 2, cr.data()};
        // A refused frame makes the whole movie count as failed, but the loop goes on and the
        // clean-up below is still reached.
        if (th_encode_ycbcr_in(enc, buffer) != 0) ok = false;
        // The flag for the last frame lets the encoder mark the end of the stream. It comes from
        // kMovieFrames, so changing the length needs nothing here.
        while (th_encode_packetout(enc, frame == kMovieFrames - 1, &op) > 0) {
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og)) write(og);
        }
    }
    while (ogg_stream_flush(&os, &og)) write(og);
    ogg_stream_clear(&os);
    th_comment_clear(&tc);
    th_encode_free(enc);
    return std::fclose(file) == 0 && ok;
}

// The movie's sound: wind over the water, then a chord as the title comes.
std::vector<float> MovieSound() {
    std::vector<float> v = Silence(float(kMovieFrames) / kMovieFps);
    Noise(v, 0, 3.0f, 0.25f, 71);
    // The chord starts at 1.0, when the title begins to appear in MovieFrame, and the slow attack
    // of 0.2 lets it swell. All three notes end at 3.0 with the picture.
    Note(v, 1.0f, Midi(57), 2.0f, 0.1f, 1.5f, 0.2f);
    Note(v, 1.0f, Midi(64), 2.0f, 0.08f, 1.5f, 0.2f);
    Note(v, 1.1f, Midi(69), 1.9f, 0.08f, 1.5f, 0.2f);
    // Rounding in the starts and lengths may leave a sample too many, so the sound is set to
    // exactly the movie's length, 66150 samples.
    v.resize(size_t(float(kMovieFrames) / kMovieFps * kRate));
    return v;
}

// ------------------------------------------------------------------------------ all of it

struct Job {
    // The path below the sample data folder, starting with a slash. The picture is made only when
    // its turn comes, so one picture at a time is held in memory.
    std::string file;
    std::function<Image()> make;
};

}  // namespace

int main(int argc, char** argv) {
    // The exit code is 2 for a wrong call, 1 when something could not be made and 0 when
    // everything was written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font folder> <sample data folder>\n", argv[0]);
        return 2;
    }
    const std::string fontDir = argv[1], data = argv[2];
    const Fonts f{fontDir + "/DejaVuSans.ttf", fontDir + "/DejaVuSans-Bold.ttf", fontDir + "/DejaVuSerif.ttf",
                  fontDir + "/DejaVuSerif-Bold.ttf"};
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return 1;
    const std::string ui = "/Pictures/UI/", panel = "/Pictures/Panel/", l1 = "/Pictures/Level1/",
                      l2 = "/Pictures/Level2/", bg = "/Pictures/Backgrounds/";
    // Some of these functions hold references to lib and f, so the table must be worked through
    // before FreeType is shut down. The folders named in the paths have to exist below the data
    // folder.
    const std::vector<Job> jobs = {
        {ui + "pointer.png", Pointer},
        {ui + "glass.png", Glass},
        {ui + "button.png", ButtonPlates},
        {ui + "pause.png", [] { return RoundButtons(48, PauseIcon); }},
        {ui + "close.png", [] { return RoundButtons(44, CloseIcon); }},
        {ui + "dialog.png", [] { return Dialog(560, 440); }},
        {ui + "dialog_small.png", [] { return Dialog(480, 240); }},
        {ui + "slider_back.png", [] { return Groove(320, 24, 0xFF120C18u, 0xFF2A1C34u, true); }},
        {ui + "slider_fill.png", [] { return Groove(320, 24, 0xFFFFE6A0u, 0xFFC07A2Au, true); }},
        {ui + "slider_knob.png", Knob},
        {ui + "check_on.png", [] { return CheckBox(true); }},
        {ui + "check_off.png", [] { return CheckBox(false); }},
        {ui + "field.png", [] { return Field(360, 50); }},
        {ui + "list.png", [] { return Dialog(500, 410); }},
        {ui + "progress_back.png", ProgressFrame},
        {ui + "progress_fill.png", ProgressFill},
        {ui + "particle.png", Particle},
        {ui + "sparkle.png", Sparkle},
        {ui + "logo_studio.png", [&] { return StudioLogo(lib, f); }},
        {ui + "logo_mini.png", [&] { return MiniLogo(lib, f); }},
        {ui + "logo_title.png", [&] { return TitleLogo(lib, f, 520, 90, 44); }},
        {ui + "title.png", [&] { return TitleLogo(lib, f, 760, 120, 64); }},
        {bg + "menu.png", MenuBackground},
        {bg + "loading.png", [] { return NightBackground(12); }},
        {bg + "credits.png", [] { return NightBackground(13); }},
        {panel + "background.png", [] { return PanelBackground(false); }},
        {panel + "background_comics.png", [] { return PanelBackground(true); }},
        {panel + "shadow.png", PanelShadow},
        {panel + "drop_curtain.png", DropCurtain},
        {panel + "cornice.png", Cornice},
        {panel + "left.png", [] { return PanelSide(false); }},
        {panel + "right.png", [] { return PanelSide(true); }},
        {panel + "button_round.png", [] { return RoundPlate(nullptr); }},
        {panel + "button_inventory.png",
         [] { return RoundPlate([](Image& i) { BagIcon(i, 42, 42, 36, 0xFF8A5A34u); }); }},
        {panel + "button_menu.png",
         [] {
             return RoundPlate([](Image& i) {
                 for (int k = -1; k <= 1; ++k) Fill(i, Capsule(30, 42.0f + 9 * k, 54, 42.0f + 9 * k, 2.5f), kGold);
             });
         }},
        {panel + "timer_back1.png", [] { return TimerDisc(0xFF2A2034u, 0xFF0E0A12u); }},
        {panel + "timer_back2.png", [] { return TimerDisc(0xFFFFE08Au, 0xFFB07A2Au); }},
        {panel + "timer_filled.png", TimerRing},
        {panel + "hint.png", [] { return HintFace(0); }},
        {panel + "hint_over.png", [] { return HintFace(1); }},
        {panel + "hint_pressed.png", [] { return HintFace(2); }},
        {panel + "skip.png", [] { return SkipFace(0); }},
        {panel + "skip_over.png", [] { return SkipFace(1); }},
        {panel + "skip_pressed.png", [] { return SkipFace(2); }},
        {panel + "button_down.png", DownButton},
        {panel + "button_help.png", [&] { return HelpButton(lib, f); }},
        {panel + "bag.png", Bag},
        {l1 + "scene.png", StudyScene},
        {l1 + "coin.png", CoinPicture},
        {l1 + "feather.png", FeatherPicture},
        {l1 + "candle.png", CandlePicture},
        {l1 + "hourglass.png", HourglassPicture},
        {l1 + "apple.png", ApplePicture},
        {l1 + "bottle.png", [] { return BottlePicture(0xFF2A7A4Au); }},
        {l1 + "compass.png", CompassPicture},
        {l1 + "bell.png", BellPicture},
        {l1 + "mask.png", MaskPicture},
        {l1 + "teacup.png", TeacupPicture},
        {l1 + "map.png", MapPicture},
        {l1 + "ring.png", RingPicture},
        {l1 + "chest_closed.png", [] { return ChestPicture(false); }},
        {l1 + "chest_open.png", [] { return ChestPicture(true); }},
        {l1 + "drawer.png", DrawerPicture},
        {l1 + "key.png", KeyPicture},
        {l1 + "closeup.png", DrawerCloseUp},
        {l2 + "scene.png", LighthouseScene},
        {l2 + "shell.png", ShellPicture},
        {l2 + "starfish.png", StarfishPicture},
        {l2 + "lantern.png", LanternPicture},
        {l2 + "anchor.png", AnchorPicture},
        {l2 + "fish.png", FishPicture},
        {l2 + "telescope.png", TelescopePicture},
        {l2 + "pearl.png", PearlPicture},
        {l2 + "door_closed.png", [] { return DoorPicture(false); }},
        {l2 + "door_open.png", [] { return DoorPicture(true); }},
        {l2 + "board.png", MiniGameBoard},
        {l2 + "lamp_off.png", [] { return Lamp(false); }},
        {l2 + "lamp_on.png", [] { return Lamp(true); }},
    };
    // A failure is noted and the work goes on, so one run reports the trouble in each group. The
    // exit code still tells that something is missing.
    bool ok = MakeFonts(lib, f, data);
    if (!ok) std::fprintf(stderr, "gen_sample: the fonts could not be made\n");
    for (const Job& job : jobs)
        if (!WritePng(data + job.file, job.make())) {
            std::fprintf(stderr, "gen_sample: %s could not be written\n", job.file.c_str());
            ok = false;
        }
    if (!MakeParticles(data))
        ok = false, std::fprintf(stderr, "gen_sample: the particle systems could not be written\n");
    if (!MakeSounds(data)) ok = false, std::fprintf(stderr, "gen_sample: the sounds could not be written\n");
    // If the movie fails, its sound is not attempted, and one message stands for both.
    if (!WriteTheora(data + "/Movies/intro.ogv", lib, f) || !WriteVorbis(data + "/Movies/intro.ogg", MovieSound(), 301))
        ok = false, std::fprintf(stderr, "gen_sample: the movie could not be written\n");
    // This comes after the movie because its title is the last thing to open a face; the faces
    // themselves were closed when the functions that made them returned.
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
