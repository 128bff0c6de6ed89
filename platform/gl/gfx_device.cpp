// The GL device: context and set-up, blend modes, batching of quads, triples and lines,
// clipping and the view transform. The logical picture is drawn into an off-screen
// framebuffer of the logical size with row 0 at the top, so read-back needs no flip and
// the present step scales it into the window.
#include <cmath>
#include <cstring>

#include "core/hge_impl.h"
#include "gl/gfx_internal.h"

namespace qfgl {
namespace {

// A negative value means no limit. Otherwise Create uses the smaller of this and the driver's
// count, so a value below 2 makes Create fail.
int g_unitLimit = -1;

const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTex;
layout(location = 3) in vec2 aTex2;
uniform mat4 uMatrix;
uniform vec4 uTex2Matrix;  // scale x, scale y, offset x, offset y
out vec4 vColor;
out vec2 vTex;
out vec2 vTex2;
void main() {
    gl_Position = uMatrix * vec4(aPos, 1.0);
    vColor = aColor;
    vTex = aTex;
    vTex2 = aTex2 * uTex2Matrix.xy + uTex2Matrix.zw;
}
)";

// Stage 0: texture times (or plus) the vertex colour, alpha multiplied; no texture gives
// the vertex colour. Stage 1: the second texture multiplies, or nothing when unbound.
// Alpha test: alpha of at least 1/255 passes.
const char* kFragmentShader = R"(
in vec4 vColor;
in vec2 vTex;
in vec2 vTex2;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if STAGE0 != 0
    vec4 t = texture(uTex0, vTex);
#if STAGE0 == 2
    c.rgb = min(t.rgb + vColor.rgb, vec3(1.0));
#else
    c.rgb = t.rgb * vColor.rgb;
#endif
    c.a = t.a * vColor.a;
#endif
#if STAGE1 != 0
    vec4 t2 = texture(uTex1, vTex2);
    c.rgb *= t2.rgb;
#if STAGE1 == 2
    c.a *= t2.a;
#endif
#endif
    if (c.a < 0.5 / 255.0) discard;
    fragColor = c;
}
)";

// The program for the stages' current operations.
int ProgramIndex(bool tex0, bool colorAdd, bool tex1, bool tex1Alpha) {
    // The index is a row for stage 0 and a column for stage 1, and BuildPrograms fills its table
    // by the same formula. Colour add with a second texture that leaves alpha alone gives 2 * 3 +
    // 1 = 7.
    const int stage0 = tex0 ? (colorAdd ? 2 : 1) : 0;
    const int stage1 = tex1 ? (tex1Alpha ? 2 : 1) : 0;
    return stage0 * 3 + stage1;
}

GLuint CompileShader(GLenum type, const char* prefix, const char* source, std::string* error) {
    GLuint s = glCreateShader(type);
    // The prefix goes first because #version must precede the rest of the shader and the STAGE
    // macros must be defined before the source tests them.
    const char* parts[2] = {prefix, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("Can't compile the renderer's shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A factor group's lowest set bit (shifted down to bit 0) to its factor.
GLenum Factor(int bit) {
    // The order follows the bits of a factor group: bit 4 picks GL_SRC_ALPHA. The loop below ends
    // only if a bit is set, which is why both callers test for zero first.
    static const GLenum order[10] = {GL_ZERO,      GL_ONE,
                                     GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    int i = 0;
    while (!((bit >> i) & 1)) ++i;
    return order[i];
}

GLenum SourceFactor(int blend) {
    int bits = (blend & BLEND_SRC_MASK) >> 4;
    // bits & -bits keeps the lowest set bit, so a group with several bits still gives one factor:
    // binary 110 becomes 010, which is GL_ONE. An empty group falls back to the usual source
    // alpha.
    return bits ? Factor(bits & -bits) : GL_SRC_ALPHA;
}

GLenum DestFactor(int blend) {
    int bits = (blend & BLEND_DST_MASK) >> 14;
    return bits ? Factor(bits & -bits) : GL_ONE_MINUS_SRC_ALPHA;
}

// Any type other than quads and triples counts as lines, matching the default case in Flush.
int VerticesPer(int primType) { return primType == HGEPRIM_QUADS ? 4 : primType == HGEPRIM_TRIPLES ? 3 : 2; }

}  // namespace

// Create reads the limit once, so it has to be set before the device is made.
void GfxDevice::LimitTextureUnitsForTesting(int n) { g_unitLimit = n; }

GfxDevice::GfxDevice() : impl_(new Impl) {}

GfxDevice::~GfxDevice() {
    Impl& d = *impl_;
    // Create also ends here when it fails, since its unique_ptr goes out of scope. Without a
    // context there is nothing in GL to release.
    if (!d.context) return;
    // GL deletes act on the current context, so this one is made current first and is deleted
    // last, after its objects.
    SDL_GL_MakeCurrent(d.window, d.context);
    d.FreeAll();
    GLuint samplers[2] = {d.sampler0, d.sampler1};
    glDeleteSamplers(2, samplers);
    glDeleteBuffers(1, &d.vbo);
    glDeleteBuffers(1, &d.ibo);
    glDeleteVertexArrays(1, &d.vao);
    for (Impl::Program& p : d.programs)
        if (p.id) glDeleteProgram(p.id);
    glDeleteFramebuffers(1, &d.logicalFbo);
    glDeleteRenderbuffers(1, &d.logicalColor);
    glDeleteRenderbuffers(1, &d.logicalDepth);
    SDL_GL_MakeCurrent(d.window, nullptr);
    SDL_GL_DeleteContext(d.context);
}

// Builds the nine stage combinations up front, so that a change of texture or blend mode in Flush
// is just a change of program. One vertex shader serves them all. On failure the programs already
// made stay in the table for the destructor.
bool GfxDevice::Impl::BuildPrograms(std::string* error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, "#version 330 core\n", kVertexShader, error);
    if (!vs) return false;
    bool ok = true;
    for (int stage0 = 0; stage0 < 3 && ok; ++stage0) {
        for (int stage1 = 0; stage1 < 3 && ok; ++stage1) {
            const std::string prefix = "#version 330 core\n#define STAGE0 " + std::to_string(stage0) +
                                       "\n#define STAGE1 " + std::to_string(stage1) + "\n";
            GLuint fs = CompileShader(GL_FRAGMENT_SHADER, prefix.c_str(), kFragmentShader, error);
            if (!fs) {
                ok = false;
                break;
            }
            Program& p = programs[stage0 * 3 + stage1];
            p.id = glCreateProgram();
            glAttachShader(p.id, vs);
            glAttachShader(p.id, fs);
            glLinkProgram(p.id);
            // The shader is still attached, so GL only marks it here and frees it together with
            // the program.
            glDeleteShader(fs);
            GLint linked = 0;
            glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
            if (!linked) {
                char log[1024] = {0};
                glGetProgramInfoLog(p.id, sizeof log - 1, nullptr, log);
                if (error) *error = std::string("Can't link the renderer's shader: ") + log;
                ok = false;
                break;
            }
            glUseProgram(p.id);
            p.uMatrix = glGetUniformLocation(p.id, "uMatrix");
            p.uTex2Matrix = glGetUniformLocation(p.id, "uTex2Matrix");
            // Sampler uniforms belong to the program and glUniform acts on the one in use, hence
            // glUseProgram above. The units never change, so they are set once.
            glUniform1i(glGetUniformLocation(p.id, "uTex0"), 0);
            glUniform1i(glGetUniformLocation(p.id, "uTex1"), 1);
        }
    }
    glDeleteShader(vs);
    glUseProgram(0);
    return ok;
}

std::unique_ptr<GfxDevice> GfxDevice::Create(HGE_Impl* owner, SDL_Window* window, std::string* error) {
    std::unique_ptr<GfxDevice> dev(new GfxDevice);
    Impl& d = *dev->impl_;
    d.owner = owner;
    d.window = window;
    // Reports to both the owner and the caller, then returns an empty pointer; dev is destroyed on
    // the way out and releases what was built so far.
    auto fail = [&](const std::string& message) {
        if (owner) owner->PostError(message);
        if (error) *error = message;
        return std::unique_ptr<GfxDevice>();
    };
    if (!window) return fail("Can't create the graphics device: no window");

    d.context = SDL_GL_CreateContext(window);
    // SDL makes a new context current, which the version query needs. epoxy gives major * 10 +
    // minor, so 33 means 3.3.
    if (d.context && epoxy_gl_version() < 33) {
        // An old default context: ask for a 3.3 core one instead.
        SDL_GL_DeleteContext(d.context);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        d.context = SDL_GL_CreateContext(window);
        if (d.context && epoxy_gl_version() < 33) {
            SDL_GL_DeleteContext(d.context);
            d.context = nullptr;
        }
    }
    if (!d.context) return fail(std::string("Can't create an OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window, d.context);
    SDL_GL_SetSwapInterval(0);  // frames are paced by the main loop, never by vsync

    if (owner) {
        owner->System_Log("OpenGL: %s, %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                          reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d.maxTextureSize);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    if (g_unitLimit >= 0 && units > g_unitLimit) units = g_unitLimit;
    if (owner) owner->System_Log("MaxSimultaneousTextures: %d", int(units));
    // Stage 1 samples from unit 1 in the same draw as stage 0, so one unit is not enough.
    if (units < 2) return fail("Single pass multitexturing not supported");

    if (!d.BuildPrograms(error)) return fail(error ? *error : std::string("Can't build the renderer's shader"));

    // The format query is core from GL 4.3 and an extension before that. A driver that prefers
    // GL_RGBA for uploads sets swapRedBlue.
    if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_internalformat_query2")) {
        GLint preferred = 0;
        glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA8, GL_TEXTURE_IMAGE_FORMAT, 1, &preferred);
        d.swapRedBlue = preferred == GL_RGBA;
        // Reading the error also clears it, so that a refused query does not trip the error check
        // at the end of Create.
        glGetError();  // a driver that cannot answer keeps the plain upload
    }

    // Vertex array of the kit's layout: position, colour (BGRA bytes), two coordinate pairs.
    d.vertices.assign(kVertexCount, hgeVertex{});
    glGenVertexArrays(1, &d.vao);
    glBindVertexArray(d.vao);
    glGenBuffers(1, &d.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glBufferData(GL_ARRAY_BUFFER, kVertexCount * sizeof(hgeVertex), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // GL_BGRA as the size makes GL read the bytes as blue, green, red, alpha, the little-endian
    // order of an ARGB DWORD; GL requires normalised unsigned bytes with it. The offsets follow
    // the struct: 12 bytes of position, 4 of colour, then 8 for each coordinate pair.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(hgeVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(hgeVertex), reinterpret_cast<void*>(24));
    std::vector<GLushort> indices(kIndexCount);
    // Each quad becomes two triangles sharing the edge between its corners 0 and 2: quad 1 starts
    // at vertex 4 and gets 4, 5, 6 and 6, 7, 4. The pattern never changes, so the indices are
    // uploaded once.
    for (int q = 0, n = 0; q < kMaxQuads; ++q, n += 4) {
        GLushort* i = &indices[size_t(q) * 6];
        i[0] = GLushort(n);
        i[1] = GLushort(n + 1);
        i[2] = GLushort(n + 2);
        i[3] = GLushort(n + 2);
        i[4] = GLushort(n + 3);
        i[5] = GLushort(n);
    }
    glGenBuffers(1, &d.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);

    // Stage 1 reads its texture clamped with a transparent black border.
    glGenSamplers(1, &d.sampler0);
    // A bound sampler object overrides the texture's own parameters, so the same texture can be
    // filtered and wrapped differently on each unit.
    glGenSamplers(1, &d.sampler1);
    static const float border[4] = {0, 0, 0, 0};
    glSamplerParameteri(d.sampler1, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glSamplerParameteri(d.sampler1, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glSamplerParameterfv(d.sampler1, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameteri(d.sampler1, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(d.sampler1, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindSampler(0, d.sampler0);
    glBindSampler(1, d.sampler1);

    // The logical picture: no alpha channel, like a window's back buffer.
    d.logicalW = owner ? owner->LogicalWidth() : 1024;
    d.logicalH = owner ? owner->LogicalHeight() : 768;
    glGenRenderbuffers(1, &d.logicalColor);
    glBindRenderbuffer(GL_RENDERBUFFER, d.logicalColor);
    // GL reads a missing destination alpha as 1, so on this buffer GL_DST_ALPHA acts like GL_ONE
    // and GL_ONE_MINUS_DST_ALPHA like GL_ZERO.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, d.logicalW, d.logicalH);
    glGenRenderbuffers(1, &d.logicalDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, d.logicalDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, d.logicalW, d.logicalH);
    glGenFramebuffers(1, &d.logicalFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.logicalFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.logicalColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.logicalDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("Can't create the logical screen buffer");

    // Render states: no culling, blending with source alpha / inverse source alpha.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    d.SelectTarget(0, d.logicalFbo, d.logicalW, d.logicalH, true);
    // glClear obeys the scissor box, so the test is off while the whole picture is blacked, then
    // stays on for SetClipping.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    dev->ApplyStates();

    if (glGetError() != GL_NO_ERROR) return fail("OpenGL reported an error while setting up the renderer");
    return dev;
}

void GfxDevice::ApplyStates() {
    Impl& d = *impl_;
    // Primitives already queued must be drawn with the old filter, wrap and depth settings, so
    // they go out before the states are read. Without an owner the values held in Impl are applied
    // as they are.
    d.Flush();
    if (d.owner) {
        d.filter = d.owner->System_GetState(HGE_TEXTUREFILTER);
        d.clamp = d.owner->System_GetState(HGE_TEXTURECLAMP);
        d.zbuffer = d.owner->System_GetState(HGE_ZBUFFER);
    }
    // Both minifying filters stay on one mipmap level; filtering chooses between blending its
    // texels and taking the nearest. Magnifying uses no mipmaps and has no such variants.
    glSamplerParameteri(d.sampler0, GL_TEXTURE_MIN_FILTER,
                        d.filter ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(d.sampler0, GL_TEXTURE_MAG_FILTER, d.filter ? GL_LINEAR : GL_NEAREST);
    GLint wrap = d.clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glSamplerParameteri(d.sampler0, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(d.sampler0, GL_TEXTURE_WRAP_T, wrap);
    d.UpdateDepthTest();
}

void GfxDevice::OnResize() {
    // The window's size is read at every present; nothing is kept.
}

// ---------------------------------------------------------------------------------------
// Render state

void GfxDevice::Impl::UpdateDepthTest() {
    // An off-screen target goes by whether it has a depth buffer. The logical screen has one
    // regardless, so there the HGE_ZBUFFER state decides.
    bool on = curTarget ? targetHasDepth : zbuffer;
    if (on) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
}

// Makes a framebuffer current and resets clipping and the view transform to the whole target, so
// both must be set again after a switch. It does not flush: queued primitives have to be drawn
// before the call or they would land in the new target.
void GfxDevice::Impl::SelectTarget(HTARGET target, GLuint fbo, int w, int h, bool depth) {
    curTarget = target;
    curFbo = fbo;
    targetW = w;
    targetH = h;
    targetHasDepth = depth;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    clipX = clipY = 0;
    clipW = w;
    clipH = h;
    glScissor(0, 0, w, h);
    static const float identity[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(view, identity, sizeof view);
    // The projection depends on the target's size, so the old matrix is stale even when the view
    // was already the identity.
    matrixDirty = true;
    UpdateDepthTest();
}

void GfxDevice::Impl::UpdateMatrix() {
    // Projection to the target (y = 0 is memory row 0, the top of the picture), depth
    // 0..1, after the view transform.
    const float sx = 2.0f / float(targetW), sy = 2.0f / float(targetH);
    // The array is in column order, as glUniformMatrix4fv expects without transposing. On an
    // 800x600 target with an identity view, x 0 and 800 become -1 and 1, y 150 becomes 150 / 300 -
    // 1 = -0.5, and depth z becomes 2z - 1.
    const float m[16] = {sx * view[0],     sy * view[1],     0,  0, sx * view[2], sy * view[3], 0, 0, 0, 0, 2, 0,
                         sx * view[4] - 1, sy * view[5] - 1, -1, 1};
    std::memcpy(matrix, m, sizeof m);
    // Uniforms are kept per program, so a new number marks the matrix stale in each of them; Flush
    // resends it when a program is next used.
    ++matrixVersion;
    matrixDirty = false;
}

// Sets GL's factors at once, while colorAdd and tex1Alpha only take effect when Flush picks the
// program. Callers flush first, since either change would otherwise reach primitives queued under
// the old mode.
void GfxDevice::Impl::ApplyBlend(int blend) {
    if (blend & BLEND_EXPLICIT) {
        // Explicit factors; the colour operation of stage 0 and depth writes stay, and
        // stage 1 takes colour only (a plain mode before may have left it on alpha too).
        srcFactor = SourceFactor(blend);
        dstFactor = DestFactor(blend);
        tex1Alpha = false;
    } else {
        // A plain mode after an explicit one sets all three of its states: the explicit
        // mode's bits say nothing about the states it left behind.
        const bool all = (curBlend & BLEND_EXPLICIT) != 0;
        // The set bits are the ones that changed. Between two plain modes an unchanged bit means
        // its state already holds, so depth writes, for example, are not sent to GL again.
        const int diff = blend ^ curBlend;
        srcFactor = GL_SRC_ALPHA;
        if (all || (diff & BLEND_ALPHABLEND)) dstFactor = (blend & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE;
        if (all || (diff & BLEND_ZWRITE)) {
            zWrite = (blend & BLEND_ZWRITE) != 0;
            glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
        }
        if (all || (diff & BLEND_COLORADD)) colorAdd = (blend & BLEND_COLORADD) != 0;
        tex1Alpha = true;
    }
    glBlendFunc(srcFactor, dstFactor);
    curBlend = blend;
}

void GfxDevice::Impl::BindTexture0(HTEXTURE tex) {
    curTex = tex;
    // An unknown handle or a texture with no GL name counts as no texture: hasTex0 turns false and
    // the program that uses vertex colour alone is picked. curTex still keeps the handle, so the
    // next primitive with it joins the batch instead of binding again.
    TextureRec* rec = FindTexture(tex);
    if (rec) EnsureUploaded(*rec);
    if (rec && !rec->id) rec = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rec ? rec->id : 0);
    hasTex0 = rec != nullptr;
}

void GfxDevice::Impl::BindTexture1(HTEXTURE tex) {
    curTex2 = tex;
    TextureRec* rec = FindTexture(tex);
    if (rec) EnsureUploaded(*rec);
    if (rec && !rec->id) rec = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, rec ? rec->id : 0);
    // Unit 0 is left active, as BindTexture0 leaves it, so that a later glBindTexture does not
    // replace stage 1's texture by accident.
    glActiveTexture(GL_TEXTURE0);
    hasTex1 = rec != nullptr;
}

// Draws the queued primitives with the state current at this moment and empties the queue. Any
// method that changes that state must therefore call it first. With nothing queued it costs no GL
// call.
void GfxDevice::Impl::Flush() {
    if (primCount <= 0) {
        primCount = 0;
        return;
    }
    // Locks since the textures were bound reach GL before the draw.
    if (hasTex0)
        if (TextureRec* rec = FindTexture(curTex)) EnsureUploaded(*rec);
    if (hasTex1)
        if (TextureRec* rec = FindTexture(curTex2)) EnsureUploaded(*rec);
    const int per = VerticesPer(primType);
    // Giving the buffer new storage on each draw lets the driver keep the old contents for draws
    // still under way instead of waiting for them. The vertex buffer bound in Create must still be
    // bound here.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(primCount) * per * GLsizeiptr(sizeof(hgeVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // This raises matrixVersion, so it has to come before the comparison with the program's
    // version below.
    if (matrixDirty) UpdateMatrix();
    const int index = ProgramIndex(hasTex0, colorAdd, hasTex1, tex1Alpha);
    Program& p = programs[index];
    if (index != curProgram) {
        glUseProgram(p.id);
        curProgram = index;
    }
    // glUniform acts on the program in use, so both uniform updates come after glUseProgram. A
    // program idle for several matrix changes gets just the latest one.
    if (p.matrixVersion != matrixVersion) {
        glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, matrix);
        p.matrixVersion = matrixVersion;
    }
    // tex2Sent forces the first upload, before which the program's copy does not reflect a value
    // sent to GL. Programs without stage 1 do not read this uniform and are skipped.
    if (hasTex1 && (!p.tex2Sent || std::memcmp(tex2Matrix, p.tex2, sizeof p.tex2) != 0)) {
        glUniform4fv(p.uTex2Matrix, 1, tex2Matrix);
        std::memcpy(p.tex2, tex2Matrix, sizeof p.tex2);
        p.tex2Sent = true;
    }
    switch (primType) {
        // The null pointer is offset 0 in the bound index buffer. Six indices per quad turn 10
        // quads into 60 indices over 40 vertices.
        case HGEPRIM_QUADS: glDrawElements(GL_TRIANGLES, primCount * 6, GL_UNSIGNED_SHORT, nullptr); break;
        case HGEPRIM_TRIPLES: glDrawArrays(GL_TRIANGLES, 0, primCount * 3); break;
        default: glDrawArrays(GL_LINES, 0, primCount * 2); break;
    }
    ++stats.drawCalls;
    stats.primitives += primCount;
    primCount = 0;
}

// ---------------------------------------------------------------------------------------
// Scenes

bool GfxDevice::BeginScene(HTARGET target) {
    Impl& d = *impl_;
    if (d.inScene) {
        if (d.owner) d.owner->PostError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    TargetRec* t = nullptr;
    if (target) {
        t = d.FindTarget(target);
        if (!t) {
            if (d.owner) d.owner->PostError("Gfx_BeginScene: Invalid render target");
            return false;
        }
    }
    // A scene on another target resets clipping and the transform through SelectTarget. A scene on
    // the same target keeps both from the scene before and just binds the framebuffer again, in
    // case something else was bound in between.
    if (target != d.curTarget) {
        if (t) d.SelectTarget(target, t->fbo, t->width, t->height, t->depth != 0);
        else d.SelectTarget(0, d.logicalFbo, d.logicalW, d.logicalH, true);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, d.curFbo);
    }
    d.primCount = 0;
    d.inScene = true;
    return true;
}

void GfxDevice::EndScene() {
    Impl& d = *impl_;
    if (!d.inScene) return;
    // The last batch goes out while the scene's target is still bound; Present would otherwise
    // show a picture without it.
    d.Flush();
    d.inScene = false;
    // Only a scene on the logical screen reaches the window. A scene on an off-screen target ends
    // with its flush.
    if (!d.curTarget) {
        d.Present();
        d.TakeShots();
    }
}

void GfxDevice::Clear(DWORD color) {
    Impl& d = *impl_;
    // What is queued was drawn before the clear and must be erased by it, not appear on top of it.
    d.Flush();
    glClearColor(GETR(color) / 255.0f, GETG(color) / 255.0f, GETB(color) / 255.0f, GETA(color) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    const bool depth = d.curTarget ? d.targetHasDepth : d.zbuffer;
    if (depth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        // glClear leaves depth untouched while depth writes are masked, so they are switched on
        // for the clear and then put back to what the blend mode asked for.
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
    }
    glClear(mask);  // inside the clipping rectangle, like a viewport clear
    if (depth) glDepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
}

// ---------------------------------------------------------------------------------------
// Primitives

void GfxDevice::RenderQuad(const hgeQuad* q) {
    Impl& d = *impl_;
    if (!d.inScene) return;
    // A batch has one type, one pair of textures and one blend mode, so a difference in any of
    // them, or a full buffer, ends it. Flush runs before the new state is set because it draws the
    // old primitives with the current state.
    if (d.primType != HGEPRIM_QUADS || d.primCount >= kMaxQuads || d.curTex != q->tex || d.curTex2 != q->tex2 ||
        d.curBlend != q->blend) {
        d.Flush();
        d.primType = HGEPRIM_QUADS;
        if (d.curBlend != q->blend) d.ApplyBlend(q->blend);
        if (d.curTex != q->tex) d.BindTexture0(q->tex);
        if (d.curTex2 != q->tex2) d.BindTexture1(q->tex2);
    }
    if (q->tex2) {
        // Stage 1's transform from this quad: it holds for the whole batch, so the batch
        // takes its last quad's. A degenerate quad keeps scale 1 rather than dividing by 0.
        const TextureRec* t1 = d.FindTexture(q->tex);
        const TextureRec* t2 = d.FindTexture(q->tex2);
        const float w1 = t1 ? float(t1->width) : 1.0f, h1 = t1 ? float(t1->height) : 1.0f;
        const float w2 = t2 ? float(t2->width) : 1.0f, h2 = t2 ? float(t2->height) : 1.0f;
        // The factor matches texels of the two textures. With widths 256 and 128, both coordinate
        // spans 0.5 and a scale of 1, sx is 256 * 0.5 / (128 * 0.5) = 2, so 128 texels of each
        // cover the quad. A tex2ScaleX of 2 halves sx and doubles the second picture's size.
        float sx = w1 * (q->v[1].tx - q->v[0].tx) / (w2 * (q->v[1].tx2 - q->v[0].tx2)) / q->tex2ScaleX;
        float sy = h1 * (q->v[2].ty - q->v[1].ty) / (h2 * (q->v[2].ty2 - q->v[1].ty2)) / q->tex2ScaleY;
        // Testing the result catches a zero span and a zero scale alike, whether the division gave
        // infinity or not-a-number.
        if (!std::isfinite(sx)) sx = 1.0f;
        if (!std::isfinite(sy)) sy = 1.0f;
        d.tex2Matrix[0] = sx;
        d.tex2Matrix[1] = sy;
        const bool offset = q->tex2OffsetX != 0.0f || q->tex2OffsetY != 0.0f;
        // The shader adds the offset after scaling, so a negative entry moves the second picture
        // towards higher coordinates. With no offset a plain 0 is stored, as -0.0f would differ
        // from it in Flush's bytewise comparison and cause a needless upload.
        d.tex2Matrix[2] = offset ? -q->tex2OffsetX : 0.0f;
        d.tex2Matrix[3] = offset ? -q->tex2OffsetY : 0.0f;
    }
    std::memcpy(&d.vertices[size_t(d.primCount) * 4], q->v, sizeof q->v);
    ++d.primCount;
}

void GfxDevice::RenderTriple(const hgeTriple* t) {
    Impl& d = *impl_;
    if (!d.inScene) return;
    if (d.primType != HGEPRIM_TRIPLES || d.primCount >= kMaxTriples || d.curTex != t->tex || d.curBlend != t->blend) {
        d.Flush();
        d.primType = HGEPRIM_TRIPLES;
        if (d.curBlend != t->blend) d.ApplyBlend(t->blend);
        if (d.curTex != t->tex) d.BindTexture0(t->tex);
        // A triple carries no second texture, so one left by an earlier quad must be unbound or it
        // would multiply into the triples.
        d.BindTexture1(0);
    }
    std::memcpy(&d.vertices[size_t(d.primCount) * 3], t->v, sizeof t->v);
    ++d.primCount;
}

void GfxDevice::RenderLine(float x1, float y1, float x2, float y2, DWORD color, float z) {
    Impl& d = *impl_;
    if (!d.inScene) return;
    // Lines take their colour from the vertices alone, so any texture still bound or any other
    // blend mode starts a new batch.
    if (d.primType != HGEPRIM_LINES || d.primCount >= kMaxLines || d.curTex || d.curTex2 ||
        d.curBlend != BLEND_DEFAULT) {
        d.Flush();
        d.primType = HGEPRIM_LINES;
        if (d.curBlend != BLEND_DEFAULT) d.ApplyBlend(BLEND_DEFAULT);
        d.BindTexture0(0);
        d.BindTexture1(0);
    }
    hgeVertex* v = &d.vertices[size_t(d.primCount) * 2];
    v[0] = hgeVertex{x1, y1, z, color, 0, 0, 0, 0};
    v[1] = hgeVertex{x2, y2, z, color, 0, 0, 0, 0};
    ++d.primCount;
}

// Lets the caller write vertices straight into the shared array. FinishBatch must follow with the
// number written; until then primCount is 0 and a flush draws nothing. Unlike RenderQuad it does
// not compute tex2Matrix, so a second texture is read with the values the last such quad left.
hgeVertex* GfxDevice::StartBatch(int prim_type, HTEXTURE tex, HTEXTURE tex2, int blend, int* max_prim) {
    Impl& d = *impl_;
    if (!d.inScene || (prim_type != HGEPRIM_QUADS && prim_type != HGEPRIM_TRIPLES && prim_type != HGEPRIM_LINES)) {
        if (max_prim) *max_prim = 0;
        return nullptr;
    }
    // The caller is about to overwrite the vertex array, so what it holds is drawn first.
    d.Flush();
    d.primType = prim_type;
    if (d.curBlend != blend) d.ApplyBlend(blend);
    if (d.curTex != tex) d.BindTexture0(tex);
    if (d.curTex2 != tex2) d.BindTexture1(tex2);
    // The division takes the HGEPRIM value itself as the number of vertices per primitive;
    // FinishBatch gets the same limit through VerticesPer.
    if (max_prim) *max_prim = kVertexCount / prim_type;
    return d.vertices.data();
}

void GfxDevice::FinishBatch(int nprim) {
    Impl& d = *impl_;
    if (!d.inScene) return;
    const int most = kVertexCount / VerticesPer(d.primType);
    // The count is cut to what the array can hold, so Flush never reads past its end. Nothing is
    // drawn yet: later primitives with the same state are added behind these.
    d.primCount = nprim < 0 ? 0 : (nprim > most ? most : nprim);
}

// ---------------------------------------------------------------------------------------
// Clipping and transform

void GfxDevice::SetClipping(int x, int y, int w, int h) {
    Impl& d = *impl_;
    d.Flush();
    const long long scrW = d.targetW, scrH = d.targetH;
    // Cut in 64 bits: a far-off rectangle must not overflow on its way to the target.
    long long cx = x, cy = y, cw = w, ch = h;
    // A width of 0 selects the whole target, whatever the other three values are.
    if (w == 0) {
        cx = 0;
        cy = 0;
        cw = scrW;
        ch = scrH;
    } else {
        // Cutting off the left or top also shortens the rectangle: x = -10 with w = 50 becomes x =
        // 0 with w = 40. On the right of an 800 wide target, x = 780 with w = 50 keeps 20.
        if (cx < 0) {
            cw += cx;
            cx = 0;
        }
        if (cy < 0) {
            ch += cy;
            cy = 0;
        }
        if (cx + cw > scrW) cw = scrW - cx;
        if (cy + ch > scrH) ch = scrH - cy;
    }
    // A rectangle wholly off the target ends up with a negative size: draw nothing. The
    // driver keeps scissor coordinates in 16 bits, so the corner of an empty rectangle
    // is kept on the target too, or it would wrap around onto it.
    if (cw < 0) cw = 0;
    if (ch < 0) ch = 0;
    // For example x = 1000 with w = 50 on an 800 wide target gives a width of -200, which becomes
    // 0, and the corner moves back to 800.
    if (cx > scrW) cx = scrW;
    if (cy > scrH) cy = scrH;
    d.clipX = int(cx);
    d.clipY = int(cy);
    d.clipW = int(cw);
    d.clipH = int(ch);
    // Row 0 is the top of the picture in the framebuffer, so y goes to GL without being flipped.
    glScissor(d.clipX, d.clipY, d.clipW, d.clipH);
}

void GfxDevice::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    Impl& d = *impl_;
    // Vertices are transformed when they are drawn, so queued ones must go out under the old view.
    d.Flush();
    // A vertical scale of 0 is the request for no transform at all; the other arguments are then
    // ignored.
    if (vscale == 0.0f) {
        const float identity[6] = {1, 0, 0, 1, 0, 0};
        std::memcpy(d.view, identity, sizeof d.view);
    } else {
        // Move (x, y) to the origin, scale, rotate, then move to (x + dx, y + dy).
        const float c = std::cos(rot), s = std::sin(rot);
        d.view[0] = hscale * c;  // x' = a x + c y + e
        d.view[1] = hscale * s;  // y' = b x + d y + f
        d.view[2] = -vscale * s;
        d.view[3] = vscale * c;
        // The last two entries keep (x, y) in place apart from the shift. With x = y = 100, scale
        // 2 and no rotation or shift, view[4] is -200 + 100 = -100, so x 100 stays at 100 and 110
        // goes to 120.
        d.view[4] = -x * d.view[0] - y * d.view[2] + x + dx;
        d.view[5] = -x * d.view[1] - y * d.view[3] + y + dy;
    }
    d.matrixDirty = true;
}

GfxStats& GfxDevice::Stats() { return impl_->stats; }

}  // namespace qfgl
