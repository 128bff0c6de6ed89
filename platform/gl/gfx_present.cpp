// Presenting the logical picture in the window (scaled, aspect kept, black bars), reading
// it back, snapshots and the QF_SHOTS hook.
#include <algorithm>
#include <cstdio>
#include <string>

#include "core/hge_impl.h"
#include "gl/gfx_internal.h"
#include "gl/image_decode.h"
#include "qf_files.h"
#include "qf_hooks.h"
#include "qf_text.h"

namespace qfgl {

// The logical picture scaled into a framebuffer of w x h that counts rows from the
// bottom, as a window does; the rest is black.
void GfxDevice::Impl::PresentInto(GLuint drawFbo, int w, int h) {
    // vp is counted from the top of the window, so the y values for GL are worked out from h
    // below.
    const QfViewport vp = QfComputeViewport(w, h, logicalW, logicalH);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, logicalFbo);
    // The scissor test limits clears and blits too; left on, the clip rectangle would cut both the
    // black bars and the picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Row 0 of the logical picture is its top, so the copy turns it over.
    const bool exact = vp.w == logicalW && vp.h == logicalH;
    // The destination's first y is the larger one, which flips the copy. With h = 600, vp.y = 60
    // and vp.h = 480, logical row 0 lands at y = 540 and the last row at y = 60. Nearest filtering
    // keeps an unscaled picture exact to the pixel.
    glBlitFramebuffer(0, 0, logicalW, logicalH, vp.x, h - vp.y, vp.x + vp.w, h - vp.y - vp.h, GL_COLOR_BUFFER_BIT,
                      exact ? GL_NEAREST : GL_LINEAR);
    // Drawing expects the scissor test on and the current target bound, so both are put back.
    glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, curFbo);
}

// Copies whatever the logical picture holds and does not flush, so a pending batch must be drawn
// beforehand. A window with no drawable area is skipped.
void GfxDevice::Impl::Present() {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (dw <= 0 || dh <= 0) return;
    PresentInto(0, dw, dh);
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_FRAMEBUFFER, curFbo);
}

// Runs PresentInto on a temporary renderbuffer, so the result follows the same scaling and bars as
// the real window. On failure pixels is left as it was.
bool GfxDevice::RenderWindowPicture(int w, int h, std::vector<DWORD>& pixels) {
    Impl& d = *impl_;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    // The pending batch belongs to the logical picture only while no other target is selected.
    if (d.curTarget == 0) d.Flush();
    GLuint fbo = 0, color = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<DWORD> bottomUp(size_t(w) * size_t(h));
    if (ok) {
        d.PresentInto(fbo, w, h);
        ok = d.ReadPixels(fbo, w, h, bottomUp.data());
    }
    // Needed here for the case where the framebuffer was incomplete and PresentInto never ran to
    // rebind the current one.
    glBindFramebuffer(GL_FRAMEBUFFER, d.curFbo);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    if (!ok) return false;
    pixels.resize(bottomUp.size());
    // The window-style buffer has its bottom row first: with h = 3, output row 0 comes from
    // bottomUp row 2.
    for (int y = 0; y < h; ++y)
        std::copy(&bottomUp[size_t(h - 1 - y) * w], &bottomUp[size_t(h - 1 - y) * w] + w, &pixels[size_t(y) * w]);
    return true;
}

// Reads w x h ARGB pixels into out (room for all of them), row 0 first.
bool GfxDevice::Impl::ReadPixels(GLuint fbo, int w, int h, DWORD* out) {
    if (w <= 0 || h <= 0) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // This format and type pack each pixel as a 0xAARRGGBB word, the layout of DWORD colours.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, curFbo);
    return glGetError() == GL_NO_ERROR;
}

// Reads the logical picture without flushing, so the frame must be fully drawn before the call.
// Several shots may name the same frame, and one that fails does not stop the rest.
void GfxDevice::Impl::TakeShots() {
    const qf::TestHooks& hooks = qf::Hooks();
    if (hooks.shots.empty() || !owner) return;
    const long frame = owner->FrameNumber();
    for (const auto& shot : hooks.shots) {
        if (shot.first != frame) continue;
        std::vector<DWORD> pixels(size_t(logicalW) * size_t(logicalH));
        std::string png, error;
        if (!ReadPixels(logicalFbo, logicalW, logicalH, pixels.data()) ||
            !qfimg::EncodePng(pixels.data(), logicalW, logicalH, png)) {
            error = "cannot read the picture";
        } else if (qf::WriteFileAtomic(shot.second, png, &error, true)) {
            continue;
        }
        owner->LogText("QF_SHOTS: " + shot.second + ": " + error);
        std::fprintf(stderr, "QF_SHOTS: %s: %s\n", shot.second.c_str(), error.c_str());
    }
}

// No flip is needed, because row 0 of the logical framebuffer is already the top.
bool GfxDevice::ReadLogicalPicture(std::vector<DWORD>& pixels, int& width, int& height) {
    Impl& d = *impl_;
    if (d.curTarget == 0) d.Flush();
    width = d.logicalW;
    height = d.logicalH;
    pixels.resize(size_t(width) * size_t(height));
    return d.ReadPixels(d.logicalFbo, d.logicalW, d.logicalH, pixels.data());
}

// A given name is used as it stands; without one, numbers 1 to 999 are tried and the call fails
// when all are taken.
bool GfxDevice::Snapshot(const char* filename) {
    Impl& d = *impl_;
    std::string path;
    if (filename && *filename) {
        path = filename;
    } else {
        // The first free "shotNNN.png" in the game folder.
        for (int i = 1; i < 1000 && path.empty(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "shot%03d.png", i);
            std::string candidate = d.owner ? d.owner->Resource_MakePath(name) : std::string(name);
            if (!qf::FileExists(candidate)) path = candidate;
        }
        if (path.empty()) return false;
    }
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    if (!ReadLogicalPicture(pixels, w, h)) return false;
    std::string data;
    const bool encoded = qf::EndsWithCaseBlind(path, ".bmp") ? qfimg::EncodeBmp(pixels.data(), w, h, data)
                                                             : qfimg::EncodePng(pixels.data(), w, h, data);
    std::string error;
    if (!encoded || !qf::WriteFileAtomic(path, data, &error, true)) {
        if (d.owner) d.owner->LogText("Can't write snapshot " + path + (error.empty() ? "" : ": " + error));
        return false;
    }
    // The folder has just changed, so cached listings must not be used again.
    qf::InvalidateDirectoryCache();
    return true;
}

}  // namespace qfgl
