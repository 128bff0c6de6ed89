// PNG through libpng. libpng reports errors by longjmp, so everything that lives across
// the jump is owned by the caller of the function that calls setjmp.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "gl/image_decode.h"

namespace qfimg {
namespace {

// Cursor over the caller's bytes, which are not copied. pos never exceeds size, so size - pos
// cannot wrap.
struct MemReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
    // png_error does not return: it reaches OnError and jumps back, so the copy below runs only
    // when all n bytes are there.
    if (r->size - r->pos < n) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void OnError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void OnWarning(png_structp, png_const_charp) {}

// Runs under setjmp; rows and out belong to the caller.
int ReadPng(png_structp png, png_infop info, MemReader* reader, Image* out, std::vector<png_bytep>* rows) {
    // Any libpng error after this point resumes here, so it must come before the other libpng
    // calls.
    if (setjmp(png_jmpbuf(png))) return kErrCorrupt;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_read_fn(png, reader, ReadFromMemory);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    // The transformations from here on turn every colour type and depth into four 8-bit channels:
    // palettes and small greys are expanded, transparency chunks become alpha, 16-bit samples lose
    // their low byte and grey is widened to three colours.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Applies only to rows without an alpha channel, making them opaque. Together with the BGR
    // order this gives B, G, R, A bytes, an ARGB value on a little-endian machine.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Measured after png_read_update_info, so it reflects the transformations. Rows are written
    // directly into the pixel buffer, and a wider row would overrun its place there.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) return kErrUnsupported;

    int rc = AllocateImage(*out, w, h);
    if (rc != kOk) return rc;
    rows->resize(h);
    // Each row pointer aims into the image itself. png_read_image needs them all at once because
    // an interlaced file visits the rows in several passes.
    for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = reinterpret_cast<png_bytep>(&out->pixels[size_t(y) * w]);
    png_read_image(png, rows->data());
    return kOk;
}

struct MemWriter {
    std::string* out;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t n) {
    static_cast<MemWriter*>(png_get_io_ptr(png))->out->append(reinterpret_cast<const char*>(data), n);
}
void FlushNothing(png_structp) {}

int WritePng(png_structp png, png_infop info, MemWriter* writer, const uint32_t* pixels, int width, int height,
             std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return kErrCorrupt;
    png_set_write_fn(png, writer, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A low level on zlib's scale of 0 to 9, favouring speed over file size.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_set_bgr(png);
    rows->resize(height);
    for (int y = 0; y < height; ++y)
        (*rows)[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + size_t(y) * width));
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    return kOk;
}

}  // namespace

int DecodePng(const uint8_t* data, size_t size, Image& out) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return kErrUnknownFormat;
    // Null means a library version mismatch or no memory; callers see it as kErrTooLarge.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return kErrTooLarge;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kErrTooLarge;
    }
    // Starts at 0 because png_read_info expects to read the signature itself, although it was
    // checked above.
    MemReader reader{data, size, 0};
    std::vector<png_bytep> rows;
    int rc = ReadPng(png, info, &reader, &out, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (rc != kOk) out = Image();
    return rc;
}

bool EncodePng(const uint32_t* pixels, int width, int height, std::string& out) {
    // WriteToMemory appends, so old contents have to go first.
    out.clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    MemWriter writer{&out};
    std::vector<png_bytep> rows;
    int rc = WritePng(png, info, &writer, pixels, width, height, &rows);
    png_destroy_write_struct(&png, &info);
    return rc == kOk;
}

}  // namespace qfimg
