// Figures for the renderer and the texture loader, each against a baseline measured in
// the same run:
//  - quads per second through Gfx_RenderQuad, 10 000 sprites a frame on one texture and
//    on 8 alternating textures, against plain OpenGL drawing the same vertices with one
//    buffer upload and one draw per batch (the same batches). The two sides take turns
//    over several short runs, so a busy machine's pauses do not land on one side only;
//  - megapixels per second of Texture_Load on PNG and JPEG files against libpng and
//    libjpeg decoding the same files (read from disk the same way), and with the GL
//    upload counted: Texture_Load plus the renderer's upload at the first draw, against
//    the library's decode plus a plain glTexImage2D of the same pixels.
// Prints the figures and the ratios. Not a test: nothing here fails on a slow machine.
#include <epoxy/gl.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/hge_impl.h"
#include "file_text.h"
#include "gl/gfx_device.h"
#include "gl/image_decode.h"
#include "headless_platform.h"
#include "hge.h"
#include "jpeg_files.h"
#include "qf_files.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kSprites = 10000;
constexpr int kTextures = 8;
constexpr int kSpriteSize = 16;

struct Scene {
    std::vector<hgeQuad> quads;  // the frame's sprites, in drawing order
};

Scene MakeScene(const HTEXTURE* textures, int textureCount) {
    Scene s;
    std::mt19937 rng(42);
    s.quads.resize(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        hgeQuad& q = s.quads[i];
        hgeQuadInit(q);
        const float x = float(rng() % (1024 - kSpriteSize)), y = float(rng() % (768 - kSpriteSize));
        const float xs[4] = {x, x + kSpriteSize, x + kSpriteSize, x}, ys[4] = {y, y, y + kSpriteSize, y + kSpriteSize};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) q.v[k] = hgeVertex{xs[k], ys[k], 0.5f, 0xFFFFFFFF, us[k], vs[k], 0, 0};
        q.tex = textures[i % textureCount];
        q.blend = BLEND_DEFAULT;
    }
    return s;
}

// --- our renderer ---
double OursQuadsPerSecond(HGE* hge, const Scene& scene, int frames, int warmup) {
    auto frame = [&] {
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0xFF000000);
        for (const hgeQuad& q : scene.quads) hge->Gfx_RenderQuad(&q);
        hge->Gfx_EndScene();
        glFinish();
    };
    for (int i = 0; i < warmup; ++i) frame();
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return double(kSprites) * frames / Seconds(t0, Clock::now());
}

// --- plain OpenGL, same vertices, same batches ---
class PlainGl {
public:
    PlainGl(SDL_Window* window, const std::vector<std::vector<DWORD>>& texturePixels, int texSize) : window_(window) {
        SaveState();
        const char* vs =
            "#version 330 core\n"
            "layout(location=0) in vec3 p; layout(location=1) in vec4 c; layout(location=2) in vec2 t;\n"
            "out vec4 vc; out vec2 vt;\n"
            "void main(){ gl_Position = vec4(p.x/512.0-1.0, p.y/384.0-1.0, 2.0*p.z-1.0, 1.0);"
            " vc=c; vt=t; }\n";
        const char* fs =
            "#version 330 core\n"
            "in vec4 vc; in vec2 vt; uniform sampler2D s; out vec4 o;\n"
            "void main(){ vec4 c = texture(s, vt) * vc; if (c.a < 0.5/255.0) discard; o = c; }\n";
        program_ = glCreateProgram();
        for (auto [type, src] :
             {std::make_pair(GLenum(GL_VERTEX_SHADER), vs), std::make_pair(GLenum(GL_FRAGMENT_SHADER), fs)}) {
            GLuint sh = glCreateShader(type);
            glShaderSource(sh, 1, &src, nullptr);
            glCompileShader(sh);
            glAttachShader(program_, sh);
            glDeleteShader(sh);
        }
        glLinkProgram(program_);
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
        for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        std::vector<GLushort> idx(6000);
        for (int q = 0; q < 1000; ++q) {
            const GLushort n = GLushort(q * 4);
            const GLushort pattern[6] = {n, GLushort(n + 1), GLushort(n + 2), GLushort(n + 2), GLushort(n + 3), n};
            std::copy(pattern, pattern + 6, &idx[size_t(q) * 6]);
        }
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
        for (const auto& px : texturePixels) {
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texSize, texSize, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         px.data());
            textures_.push_back(t);
        }
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, 1024, 768);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        RestoreState();
    }
    ~PlainGl() {
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteTextures(GLsizei(textures_.size()), textures_.data());
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &color_);
    }

    // textureOf: which of the baseline's textures each quad uses (the renderer's batching
    // rules: a new batch on a texture change or after 1000 quads).
    double QuadsPerSecond(const Scene& scene, const std::vector<int>& textureOf, int frames, int warmup) {
        SaveState();
        glUseProgram(program_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        std::vector<hgeVertex> batch(4000);
        auto frame = [&] {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glViewport(0, 0, 1024, 768);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            int count = 0, bound = -1;
            auto flush = [&] {
                if (!count) return;
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * 4 * 32, batch.data(), GL_STREAM_DRAW);
                glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
                count = 0;
            };
            for (size_t i = 0; i < scene.quads.size(); ++i) {
                if (textureOf[i] != bound || count == 1000) {
                    flush();
                    if (textureOf[i] != bound) {
                        bound = textureOf[i];
                        glBindTexture(GL_TEXTURE_2D, textures_[size_t(bound)]);
                    }
                }
                std::memcpy(&batch[size_t(count) * 4], scene.quads[i].v, sizeof scene.quads[i].v);
                ++count;
            }
            flush();
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
            glBlitFramebuffer(0, 0, 1024, 768, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            SDL_GL_SwapWindow(window_);
            glFinish();
        };
        for (int i = 0; i < warmup; ++i) frame();
        const auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) frame();
        const double rate = double(kSprites) * frames / Seconds(t0, Clock::now());
        RestoreState();
        return rate;
    }

    // A new texture made of the pixels, then two draws of a small quad with it: the time
    // of the upload with the first draw, and of the second draw (seconds), as the
    // renderer's upload is timed. bgra: the pixels go up as GL_BGRA words (the driver
    // converts them); otherwise as RGBA bytes that a swizzle reads back in order.
    std::pair<double, double> UploadAtFirstDraw(const std::vector<uint32_t>& px, int w, int h, bool bgra) {
        SaveState();
        glUseProgram(program_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glActiveTexture(GL_TEXTURE0);
        glBindSampler(0, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, 1024, 768);
        const hgeVertex quad[4] = {{0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0},
                                   {4, 0, 0.5f, 0xFFFFFFFF, 1, 0, 0, 0},
                                   {4, 4, 0.5f, 0xFFFFFFFF, 1, 1, 0, 0},
                                   {0, 4, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0}};
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glFinish();
        const auto t0 = Clock::now();
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (bgra) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        }
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
        const auto t1 = Clock::now();
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
        const auto t2 = Clock::now();
        glDeleteTextures(1, &t);
        RestoreState();
        return {Seconds(t0, t1), Seconds(t1, t2)};
    }

private:
    // The renderer keeps its GL state to itself; put back everything touched here.
    void SaveState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &saved_.program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved_.vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &saved_.vbo);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &saved_.activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_.texture0);
        glGetIntegerv(GL_SAMPLER_BINDING, &saved_.sampler0);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved_.drawFbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &saved_.readFbo);
        glGetIntegerv(GL_VIEWPORT, saved_.viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &saved_.blendSrc);
        glGetIntegerv(GL_BLEND_DST_RGB, &saved_.blendDst);
        saved_.scissor = glIsEnabled(GL_SCISSOR_TEST);
        saved_.depth = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved_.texture0);
    }
    void RestoreState() {
        glUseProgram(GLuint(saved_.program));
        glBindVertexArray(GLuint(saved_.vao));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(saved_.vbo));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(saved_.texture0));
        glBindSampler(0, GLuint(saved_.sampler0));
        glActiveTexture(GLenum(saved_.activeTexture));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(saved_.drawFbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(saved_.readFbo));
        glViewport(saved_.viewport[0], saved_.viewport[1], saved_.viewport[2], saved_.viewport[3]);
        glBlendFunc(GLenum(saved_.blendSrc), GLenum(saved_.blendDst));
        if (saved_.scissor) glEnable(GL_SCISSOR_TEST);
        else glDisable(GL_SCISSOR_TEST);
        if (saved_.depth) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
    }

    struct {
        GLint program, vao, vbo, activeTexture, texture0, sampler0, drawFbo, readFbo, viewport[4], blendSrc, blendDst;
        GLboolean scissor, depth;
    } saved_{};
    SDL_Window* window_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fbo_ = 0, color_ = 0;
    std::vector<GLuint> textures_;
};

// --- texture loading ---

std::string ReadAll(const std::string& path) {
    std::string data;
    qf::ReadFile(path, data);
    return data;
}

// libpng alone: read the file, decode to BGRA into a new buffer (handed to keep when
// given). The pixel count, 0 on failure.
size_t LibpngDecode(const std::string& path, std::vector<uint32_t>* keep) {
    const std::string data = ReadAll(path);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) return 0;
    img.format = PNG_FORMAT_BGRA;
    const size_t n = size_t(img.width) * img.height;
    std::unique_ptr<uint32_t[]> out(new uint32_t[n]);
    if (!png_image_finish_read(&img, nullptr, out.get(), 0, nullptr)) return 0;
    if (keep) keep->assign(out.get(), out.get() + n);
    return n;
}

// libjpeg alone, the same way.
size_t LibjpegDecode(const std::string& path, std::vector<uint32_t>* keep) {
    const std::string data = ReadAll(path);
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&c);
    const size_t n = size_t(c.output_width) * c.output_height;
    std::unique_ptr<uint32_t[]> out(new uint32_t[n]);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out[size_t(c.output_scanline) * c.output_width]);
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    if (keep) keep->assign(out.get(), out.get() + n);
    return n;
}

// A picture with smooth areas and detail, like game art, compressible but not trivially.
std::vector<uint32_t> TestPicture(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t r = uint32_t((x * 255) / w), g = uint32_t((y * 255) / h),
                     b = uint32_t(((x ^ y) & 0x3F) + (rng() & 7));
            uint32_t a = (x / 64 + y / 64) % 3 == 0 ? 0x80 : 0xFF;
            px[size_t(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    return px;
}

template <class F>
double MegapixelsPerSecond(F load, int rounds) {
    size_t pixels = load();  // warm the caches
    const auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) pixels = load();
    return double(pixels) * rounds / 1e6 / Seconds(t0, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
    // Optional names pick parts: quads1, quads8, png, jpeg (all by default).
    auto wanted = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    std::string error;
    HGE* hge = qfsupport::StartHeadlessPlatform("", &error);
    if (!hge) {
        std::fprintf(stderr, "System_Initiate failed: %s\n", error.c_str());
        return 1;
    }
    HGE_Impl* impl = static_cast<HGE_Impl*>(hge);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // Eight small textures of different colours.
    std::vector<std::vector<DWORD>> pixels(kTextures);
    HTEXTURE textures[kTextures];
    for (int t = 0; t < kTextures; ++t) {
        textures[t] = hge->Texture_Create(32, 32);
        DWORD* p = hge->Texture_Lock(textures[t], false);
        for (int i = 0; i < 32 * 32; ++i) p[i] = 0xFF000000u | (0x1F1F1Fu * uint32_t(t + 1)) | uint32_t(i & 0xFF);
        pixels[t].assign(p, p + 32 * 32);
        hge->Texture_Unlock(textures[t]);
    }
    PlainGl plain(impl->Window(), pixels, 32);
    {
        const int frames = 5, rounds = 9;
        std::printf("\n%d sprites of %dx%d pixels a frame; %d rounds of %d frames a side, taking turns (medians)\n",
                    kSprites, kSpriteSize, kSpriteSize, rounds, frames);
        for (int textureCount : {1, kTextures}) {
            if (!wanted(textureCount == 1 ? "quads1" : "quads8")) continue;
            Scene scene = MakeScene(textures, textureCount);
            std::vector<int> textureOf(kSprites);
            for (int i = 0; i < kSprites; ++i) textureOf[size_t(i)] = i % textureCount;
            impl->Gfx()->Stats() = qfgl::GfxStats();
            OursQuadsPerSecond(hge, scene, 2, 0);
            const double batches = double(impl->Gfx()->Stats().drawCalls) / 2;
            plain.QuadsPerSecond(scene, textureOf, 0, 2);
            // The load of a shared machine swings the rate of both sides by more than the
            // gap between them, and in phases: each round runs the two one after the other,
            // and the figures are the medians over the rounds.
            std::vector<double> oursRuns, baseRuns, paired;
            for (int round = 0; round < rounds; ++round) {
                oursRuns.push_back(OursQuadsPerSecond(hge, scene, frames, 1));
                baseRuns.push_back(plain.QuadsPerSecond(scene, textureOf, frames, 1));
                paired.push_back(oursRuns.back() / baseRuns.back());
            }
            std::printf(
                "%d texture%s (%.0f draw calls a frame): Gfx_RenderQuad %.3f M quads/s, plain GL %.3f M quads/s, "
                "ratio %.2f (target >= %.2f; the rounds' ratios from %.2f to %.2f)\n",
                textureCount, textureCount > 1 ? "s alternating" : "", batches, Median(oursRuns) / 1e6,
                Median(baseRuns) / 1e6, Median(paired), textureCount > 1 ? 0.8 : 0.9,
                *std::min_element(paired.begin(), paired.end()), *std::max_element(paired.begin(), paired.end()));
        }
    }

    // Texture loading.
    const qfsupport::TempDir dir("qf-gfx-benchmark-");
    const int size = 1024;
    const std::vector<uint32_t> picture = TestPicture(size, size);
    const std::string png = dir / "picture.png", jpg = dir / "picture.jpg";
    // The PNG as the renderer's own encoder writes its screenshots.
    std::string pngBytes;
    if (!qfimg::EncodePng(picture.data(), size, size, pngBytes) || !qfsupport::WriteAll(png, pngBytes) ||
        !qfsupport::WriteJpeg(jpg, size, size, picture, 90)) {
        std::fprintf(stderr, "cannot write the test pictures in %s\n", dir.folder().c_str());
        return 1;
    }
    std::printf(
        "\nloading a %dx%d picture: file read and decode into a new buffer (Texture_Load keeps it as\n"
        "the texture's copy; GL receives it at the texture's first draw, timed on its own below)\n",
        size, size);
    struct Format {
        const char* name;
        const char* library;
        std::string path;
        size_t (*decode)(const std::string&, std::vector<uint32_t>*);
    } formats[] = {{"PNG", "libpng", png, LibpngDecode}, {"JPEG", "libjpeg", jpg, LibjpegDecode}};
    for (const Format& f : formats) {
        if (!wanted(f.name[0] == 'P' ? "png" : "jpeg")) continue;
        const int rounds = 8;
        auto ourLoad = [&]() -> size_t {
            HTEXTURE t = hge->Texture_Load(f.path.c_str());
            size_t n = size_t(hge->Texture_GetWidth(t)) * size_t(hge->Texture_GetHeight(t));
            hge->Texture_Free(t);
            return n;
        };
        auto libLoad = [&]() -> size_t { return f.decode(f.path, nullptr); };
        double ours = 0, lib = 0;
        for (int rep = 0; rep < 4; ++rep) {
            ours = std::max(ours, MegapixelsPerSecond(ourLoad, rounds));
            lib = std::max(lib, MegapixelsPerSecond(libLoad, rounds));
        }

        // The renderer's upload, made at a texture's first draw: a small scene (into a
        // render target, so no present) drawing a freshly loaded texture, against the same
        // scene drawing it again. The plain one: glTexImage2D of the library's pixels and
        // the same two draws, in whichever of the two plain forms this driver takes
        // faster. Each one's fastest of several runs, taking turns.
        std::vector<uint32_t> decoded;
        f.decode(f.path, &decoded);
        HTARGET target = hge->Target_Create(64, 64, false);
        double firstDraw = 1e9, againDraw = 1e9;
        std::pair<double, double> plainBgra{1e9, 1e9}, plainRgba{1e9, 1e9};
        auto keepFastest = [](std::pair<double, double>& best, std::pair<double, double> run) {
            best.first = std::min(best.first, run.first);
            best.second = std::min(best.second, run.second);
        };
        for (int rep = 0; rep < 10; ++rep) {
            HTEXTURE t = hge->Texture_Load(f.path.c_str());
            hgeQuad q;
            hgeQuadInit(q);
            const float xs[4] = {0, 4, 4, 0}, ys[4] = {0, 0, 4, 4};
            for (int k = 0; k < 4; ++k) q.v[k] = hgeVertex{xs[k], ys[k], 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
            q.tex = t;
            q.blend = BLEND_DEFAULT;
            for (double* best : {&firstDraw, &againDraw}) {
                glFinish();
                const auto t0 = Clock::now();
                hge->Gfx_BeginScene(target);
                hge->Gfx_RenderQuad(&q);
                hge->Gfx_EndScene();
                glFinish();
                *best = std::min(*best, Seconds(t0, Clock::now()));
            }
            hge->Texture_Free(t);
            keepFastest(plainBgra, plain.UploadAtFirstDraw(decoded, size, size, true));
            keepFastest(plainRgba, plain.UploadAtFirstDraw(decoded, size, size, false));
        }
        hge->Target_Free(target);
        const double upload = std::max(0.0, firstDraw - againDraw);
        const double bgraUpload = std::max(0.0, plainBgra.first - plainBgra.second);
        const double rgbaUpload = std::max(0.0, plainRgba.first - plainRgba.second);
        const double plainUpload = std::min(bgraUpload, rgbaUpload);
        const double mp = double(size) * size / 1e6;
        const double oursWithUpload = mp / (mp / ours + upload);
        const double libWithUpload = mp / (mp / lib + plainUpload);
        std::printf("%-4s: Texture_Load %.1f MP/s, %s alone %.1f MP/s, ratio %.2f (target >= 0.90)\n", f.name, ours,
                    f.library, lib, ours / lib);
        std::printf(
            "      upload at the first draw: the renderer's %.2f ms, plain glTexImage2D %.2f ms (BGRA words %.2f ms, "
            "RGBA bytes %.2f ms)\n",
            upload * 1e3, plainUpload * 1e3, bgraUpload * 1e3, rgbaUpload * 1e3);
        std::printf("      with the upload: Texture_Load %.1f MP/s, %s + glTexImage2D %.1f MP/s, ratio %.2f\n",
                    oursWithUpload, f.library, libWithUpload, oursWithUpload / libWithUpload);
    }

    for (HTEXTURE t : textures) hge->Texture_Free(t);
    qfsupport::StopPlatform(hge);
    return 0;
}
