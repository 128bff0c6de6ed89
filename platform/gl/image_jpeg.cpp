// JPEG through libjpeg(-turbo), decoded straight into ARGB rows. Errors arrive by
// longjmp, so the state lives with the caller of the function that calls setjmp.
#include <cstdio>  // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

#include "gl/image_decode.h"

namespace qfimg {
namespace {

// mgr must stay the first member: libjpeg hands back a pointer to it, which the callbacks cast to
// the whole struct.
struct ErrorManager {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    bool hitEnd;  // the data ran out before the picture did
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// ReadJpeg.
void OnErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

void OnMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    // On truncated data libjpeg only warns and carries on with a made-up end marker. Noting that
    // warning lets ReadJpeg reject a picture that would otherwise seem complete; other warnings
    // are ignored.
    if (level < 0 && err->mgr.msg_code == JWRN_JPEG_EOF) err->hitEnd = true;
}

void OnOutput(j_common_ptr) {}

int ReadJpeg(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size, Image* out,
             std::vector<uint8_t>* cmykRow) {
    // Must run before any libjpeg call, since a fatal error in any of them lands here.
    if (setjmp(err->jump)) return kErrCorrupt;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return kErrCorrupt;
    if (err->hitEnd) return kErrCorrupt;
    if (cinfo->image_width > unsigned(kMaxSide) || cinfo->image_height > unsigned(kMaxSide)) return kErrTooLarge;

    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // libjpeg does not convert CMYK to RGB, so those files are read as CMYK and converted below.
    // Bytes in B, G, R, A order form an ARGB value on a little-endian machine, so other files
    // decode straight into the pixels.
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    int rc = AllocateImage(*out, cinfo->output_width, cinfo->output_height);
    if (rc != kOk) return rc;
    const unsigned w = cinfo->output_width;
    if (cmyk) cmykRow->resize(size_t(w) * 4);

    while (cinfo->output_scanline < cinfo->output_height) {
        uint32_t* dst = &out->pixels[size_t(cinfo->output_scanline) * w];
        JSAMPROW row = cmyk ? cmykRow->data() : reinterpret_cast<JSAMPROW>(dst);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return kErrCorrupt;
        if (cmyk) {
            // Stored inverted (the usual Adobe form): each channel times K.
            const uint8_t* s = cmykRow->data();
            for (unsigned x = 0; x < w; ++x, s += 4) {
                uint32_t k = s[3];
                // With the inverted form, 255 means no ink: 200 at k = 128 gives 100, and k = 0
                // gives black.
                uint32_t r = s[0] * k / 255, g = s[1] * k / 255, b = s[2] * k / 255;
                dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        }
        if (err->hitEnd) return kErrCorrupt;
    }
    return kOk;
}

}  // namespace

int DecodeJpeg(const uint8_t* data, size_t size, Image& out) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return kErrUnknownFormat;
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    // jpeg_std_error fills in every callback, so the replacements must follow it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnErrorExit;
    err.mgr.emit_message = OnMessage;
    err.mgr.output_message = OnOutput;
    err.hitEnd = false;
    std::vector<uint8_t> cmykRow;
    int rc = ReadJpeg(&cinfo, &err, data, size, &out, &cmykRow);
    // Runs for success and failure alike, as ReadJpeg returns without releasing the decompressor.
    jpeg_destroy_decompress(&cinfo);
    if (rc != kOk) out = Image();
    return rc;
}

}  // namespace qfimg
