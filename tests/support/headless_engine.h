// An engine on the headless platform (started on the real renderer by Start()), with its
// entity manager and audio manager, the HTML log in the scratch folder, read-back of the
// picture, and frames run through the engine's own frame function (with a QF_INPUT
// replay when a test sets one before Start).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "headless_platform.h"
#include "hge.h"
#include "log_rows.h"

namespace qfsupport {

class HeadlessEngineTest : public HeadlessPlatformTest {
protected:
    HeadlessEngineTest() { logName_ = "app.log"; }

    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        if (HasFatalFailure()) return;
        hge_->System_SetState(HGE_DONTSUSPEND, true);
        engine_->m_drawCursorSprite = false;
        engine_->m_pEntityManager = new QuorFramework::EntityManager();
        engine_->m_pAudioManager = new QuorFramework::AudioManager();
        engine_->m_pAudioManager->OpenDevice();
    }

    // The engine makes the platform object and gives it back when it goes; the HTML log
    // is in the scratch folder meanwhile.
    HGE* CreatePlatform() override {
        OpenScratchLog(Path("Log.html"));
        engine_ = new QuorFramework::CEngine();
        return engine_->GetHGE();
    }
    void ReleasePlatform() override {
        delete engine_;
        engine_ = nullptr;
        CHtmlLog::Instance().Reset();
    }

    // One scene: the background, then whatever draw does; the picture is read back.
    void Draw(const std::function<void()>& draw, DWORD background = 0xFF000000) {
        Begin(background);
        if (HasFatalFailure()) return;
        draw();
        EndAndRead();
    }

    DWORD At(int x, int y) const { return picture_[size_t(y) * 1024 + size_t(x)] | 0xFF000000u; }

    // The texts of the HTML log's rows of one level, in order.
    std::vector<std::string> LogRowsOf(const std::string& level) const {
        return RowTexts(ReadLogRows(Path("Log.html")), level);
    }
    std::vector<std::string> Warnings() const { return LogRowsOf("Warning"); }

    // Input replayed by frame number, the number of frames the loop runs and frames of
    // 0.01 s; call before Start.
    void Replay(const std::string& replay, int frames) {
        HeadlessPlatformTest::Replay(replay);
        Hook("QF_FRAMES", std::to_string(frames));
        Hook("QF_FIXED_DT", "0.01");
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

    QuorFramework::CEngine* engine_ = nullptr;
    static inline std::function<void(int)> s_onFrame;
    static inline int s_frame = 0;
};

}  // namespace qfsupport
