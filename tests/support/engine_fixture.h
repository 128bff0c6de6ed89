// An engine on the headless platform (started on the real renderer by Start()), with its
// entity manager and audio manager, the HTML log in the scratch folder, read-back of the
// picture, and frames run through the engine's own frame function (with a QF_INPUT
// replay when a test sets one before Start); and what the drawing tests add to it: an
// optional resource script, and the box of the lit pixels of the picture read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "headless_platform.h"
#include "hge.h"
#include "hgeresource.h"
#include "log_rows.h"
#include "png_files.h"
#include "qf_files.h"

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

namespace drawtest {

inline void WriteFile(const std::string& path, const std::string& data) {
    qfsupport::WriteAllMakingFolders(path, data);
    qf::InvalidateDirectoryCache();
}

using qfsupport::WritePngFile;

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

class EngineTest : public qfsupport::HeadlessEngineTest {
protected:
    // The resource script, written to the scratch folder and read by a new manager.
    void UseResources(const std::string& script) {
        Write("resources.res", script);
        delete engine_->m_pResourceManager;
        engine_->m_pResourceManager = new hgeResourceManager(Path("resources.res").c_str());
    }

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
    std::vector<std::string> LogLines() const { return qfsupport::Lines(Log()); }
};

}  // namespace drawtest
