// An engine on the platform started headless on the real renderer, with its entity
// manager and audio manager, a scratch folder with the HTML log in it, read-back of the
// picture, and frames run through the engine's own frame function (with a QF_INPUT
// replay when a test sets one before Start).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "core/hge_impl.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "gl/gfx_device.h"
#include "hge.h"
#include "log_rows.h"
#include "picture.h"
#include "qf_hooks.h"
#include "temp_dir.h"

namespace qfsupport {

class HeadlessEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHooks();
        OpenScratchLog(Path("Log.html"));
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
        engine_->m_pAudioManager = new QuorFramework::AudioManager();
        engine_->m_pAudioManager->OpenDevice();
    }

    void TearDown() override {
        delete engine_;
        engine_ = nullptr;
        ResetHooks();
        CHtmlLog::Instance().Reset();
    }

    static void ResetHooks() {
        for (const char* v : {"QF_FIXED_DT", "QF_FRAMES", "QF_INPUT", "QF_SHOTS", "QF_DESKTOP", "QF_GAME_DIR"})
            ::unsetenv(v);
        qf::ReloadHooks();
    }

    // Starts the platform (after the replay, when the test has one).
    void Start() {
        ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
        dev_ = static_cast<HGE_Impl*>(hge_)->Gfx();
        ASSERT_NE(dev_, nullptr);
    }

    std::string Path(const std::string& name) const { return dir_ / name; }

    // One scene: the background, then whatever draw does; the picture is read back.
    void Draw(const std::function<void()>& draw, DWORD background = 0xFF000000) {
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(background);
        draw();
        hge_->Gfx_EndScene();
        ReadPicture(dev_, picture_);
    }

    DWORD At(int x, int y) const { return picture_[size_t(y) * 1024 + size_t(x)] | 0xFF000000u; }

    // The texts of the HTML log's rows of one level, in order.
    std::vector<std::string> LogRowsOf(const std::string& level) const {
        std::vector<std::string> out;
        for (const LogRow& row : ReadLogRows(Path("Log.html")))
            if (row.level == level) out.push_back(row.text);
        return out;
    }
    std::vector<std::string> Warnings() const { return LogRowsOf("Warning"); }

    // Input replayed by frame number and the number of frames the loop runs; call
    // before Start.
    void Replay(const std::string& replay, int frames) {
        WriteAll(Path("input.txt"), replay);
        ::setenv("QF_INPUT", Path("input.txt").c_str(), 1);
        ::setenv("QF_FRAMES", std::to_string(frames).c_str(), 1);
        ::setenv("QF_FIXED_DT", "0.01", 1);
        qf::ReloadHooks();
    }

    // Runs the frames through the engine's frame and render functions; onFrame runs
    // after each frame's update with the frame number (from 1).
    void Loop(const std::function<void(int)>& onFrame) {
        s_onFrame = onFrame;
        s_frame = 0;
        hge_->System_SetState(HGE_FRAMEFUNC, &HeadlessEngineTest::Frame);
        hge_->System_SetState(HGE_RENDERFUNC, &QuorFramework::CEngine::RenderCallback);
        ASSERT_TRUE(hge_->System_Start()) << hge_->System_GetErrorMessage();
        s_onFrame = nullptr;
    }

    static bool Frame() {
        const bool quit = QuorFramework::CEngine::FrameCallback();
        ++s_frame;
        if (s_onFrame) s_onFrame(s_frame);
        return quit;
    }

    TempDir dir_{"qf-engine-"};
    QuorFramework::CEngine* engine_ = nullptr;
    HGE* hge_ = nullptr;
    qfgl::GfxDevice* dev_ = nullptr;
    std::vector<DWORD> picture_;
    static inline std::function<void(int)> s_onFrame;
    static inline int s_frame = 0;
};

}  // namespace qfsupport
