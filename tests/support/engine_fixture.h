// An engine on the platform started headless on the real renderer, with its entity
// manager, an optional resource script, a scratch folder, PNG fixtures and read-back of
// the picture. Input comes from a QF_INPUT replay when a test runs frames.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/hge_impl.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "gl/gfx_device.h"
#include "hge.h"
#include "hgeresource.h"
#include "picture.h"
#include "qf_hooks.h"

namespace drawtest {

inline void WriteFile(const std::string& path, const std::string& data) { qfsupport::WriteAll(path, data); }

inline std::string ReadFile(const std::string& path) { return qfsupport::ReadAll(path); }

// A PNG of ARGB pixels, top row first.
inline void WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(w);
    img.height = uint32_t(h);
    img.format = PNG_FORMAT_BGRA;  // little-endian ARGB words
    ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, argb.data(), 0, nullptr)) << path;
}

// A picture filled by a function of the pixel.
inline void WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
    WritePng(path, w, h, px);
}

// The box around the pixels that differ from the background (x2, y2 exclusive).
struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool empty = true;
    bool operator==(const Box& o) const {
        return empty == o.empty && (empty || (x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2));
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    if (b.empty) return out << "(empty)";
    return out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

inline Box MakeBox(int x1, int y1, int x2, int y2) {
    Box b;
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    b.empty = false;
    return b;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"QF_FIXED_DT", "QF_FRAMES", "QF_INPUT", "QF_SHOTS", "QF_DESKTOP", "QF_GAME_DIR"})
            ::unsetenv(v);
        qf::ReloadHooks();
        CHtmlLog::Instance().Reset();
        char tmpl[] = "/tmp/qf-drawables-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = std::string(tmpl) + "/";
        engine_ = new QuorFramework::CEngine();
        hge_ = engine_->GetHGE();
        ASSERT_NE(hge_, nullptr);
        hge_->System_SetState(HGE_WINDOWED, true);
        hge_->System_SetState(HGE_SCREENWIDTH, 1024);
        hge_->System_SetState(HGE_SCREENHEIGHT, 768);
        hge_->System_SetState(HGE_TEXTUREFILTER, false);
        hge_->System_SetState(HGE_DONTSUSPEND, true);
        hge_->System_SetState(HGE_LOGFILE, Path("app.log").c_str());
        engine_->m_drawCursorSprite = false;
        engine_->m_pEntityManager = new QuorFramework::EntityManager();
    }

    void TearDown() override {
        delete engine_;
        engine_ = nullptr;
        for (const char* v : {"QF_FIXED_DT", "QF_FRAMES", "QF_INPUT", "QF_GAME_DIR"}) ::unsetenv(v);
        qf::ReloadHooks();
        CHtmlLog::Instance().Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return dir_ + name; }

    // Starts the platform (after the test has set up its replay, when it has one).
    void Start() {
        ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
        dev_ = static_cast<HGE_Impl*>(hge_)->Gfx();
        ASSERT_NE(dev_, nullptr);
    }

    // The resource script, written to the scratch folder and read by a new manager.
    void UseResources(const std::string& script) {
        WriteFile(Path("resources.res"), script);
        delete engine_->m_pResourceManager;
        engine_->m_pResourceManager = new hgeResourceManager(Path("resources.res").c_str());
    }

    // One scene: black, then whatever draw does; the picture is read back.
    void Draw(const std::function<void()>& draw) {
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(0xFF000000);
        draw();
        hge_->Gfx_EndScene();
        qfsupport::ReadPicture(dev_, picture_);
    }

    DWORD At(int x, int y) const { return picture_[size_t(y) * 1024 + size_t(x)] | 0xFF000000u; }
    bool Lit(int x, int y) const { return (At(x, y) & 0x00FFFFFFu) != 0; }

    // The box of lit pixels inside the search area (whole picture by default), optionally
    // only of pixels that pass the filter.
    Box LitBox(int ax1 = 0, int ay1 = 0, int ax2 = 1024, int ay2 = 768,
               const std::function<bool(DWORD)>& keep = nullptr) const {
        Box b;
        for (int y = ay1; y < ay2; ++y)
            for (int x = ax1; x < ax2; ++x) {
                DWORD c = At(x, y);
                if (!(c & 0x00FFFFFFu) || (keep && !keep(c))) continue;
                if (b.empty) {
                    b = MakeBox(x, y, x + 1, y + 1);
                } else {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x + 1);
                    b.y2 = std::max(b.y2, y + 1);
                }
            }
        return b;
    }

    // The lines of the platform log.
    std::vector<std::string> LogLines() const { return qfsupport::Lines(ReadFile(Path("app.log"))); }

    // Input replayed by frame number and the number of frames the loop runs; call
    // before Start.
    void Replay(const std::string& replay, int frames) {
        WriteFile(Path("input.txt"), replay);
        ::setenv("QF_INPUT", Path("input.txt").c_str(), 1);
        ::setenv("QF_FRAMES", std::to_string(frames).c_str(), 1);
        qf::ReloadHooks();
    }

    // Runs the frames through the engine's frame and render functions; onFrame runs
    // after each frame's update with the frame number (from 1).
    void Loop(const std::function<void(int)>& onFrame) {
        s_onFrame = onFrame;
        s_frame = 0;
        hge_->System_SetState(HGE_FRAMEFUNC, &EngineTest::Frame);
        hge_->System_SetState(HGE_RENDERFUNC, &QuorFramework::CEngine::RenderCallback);
        ASSERT_TRUE(hge_->System_Start()) << hge_->System_GetErrorMessage();
        s_onFrame = nullptr;
    }

    static bool Frame() {
        bool quit = QuorFramework::CEngine::FrameCallback();
        ++s_frame;
        if (s_onFrame) s_onFrame(s_frame);
        return quit;
    }

    QuorFramework::CEngine* engine_ = nullptr;
    HGE* hge_ = nullptr;
    qfgl::GfxDevice* dev_ = nullptr;
    std::string dir_;
    std::vector<DWORD> picture_;
    static inline std::function<void(int)> s_onFrame;
    static inline int s_frame = 0;
};

}  // namespace drawtest
