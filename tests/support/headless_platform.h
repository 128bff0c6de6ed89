// The platform started headless on its real SDL backend and renderer, the one way every
// test starts it: the start-up itself (for child processes and benchmarks) and a test
// fixture with a scratch folder, clean test hooks, textures and picture read-back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "core/hge_impl.h"
#include "file_text.h"
#include "gl/gfx_device.h"
#include "hge.h"
#include "picture.h"
#include "qf_hooks.h"
#include "temp_dir.h"

namespace qfsupport {

// The test hooks a run may set; a headless test starts and ends with none of them set.
inline void ClearHooks() {
    for (const char* v : {"QF_FIXED_DT", "QF_FRAMES", "QF_SEED", "QF_INPUT", "QF_SHOTS", "QF_DESKTOP", "QF_GAME_DIR"})
        ::unsetenv(v);
    ::setenv("QF_HEADLESS", "1", 1);
    qf::ReloadHooks();
}

// Sets a test hook for whatever reads the hooks from now on.
inline void SetHook(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
    qf::ReloadHooks();
}

// The states a headless run starts from: a 1024 x 768 window, nearest-texel sampling (so
// pictures read back exactly) and the log file, when one is named.
inline void SetHeadlessStates(HGE* hge, const std::string& logFile = std::string()) {
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_SCREENWIDTH, 1024);
    hge->System_SetState(HGE_SCREENHEIGHT, 768);
    hge->System_SetState(HGE_TEXTUREFILTER, false);
    if (!logFile.empty()) hge->System_SetState(HGE_LOGFILE, logFile.c_str());
}

// The renderer of a started platform.
inline qfgl::GfxDevice* Renderer(HGE* hge) { return static_cast<HGE_Impl*>(hge)->Gfx(); }

// Shuts the platform down and gives up the reference.
inline void StopPlatform(HGE* hge) {
    if (!hge) return;
    hge->System_Shutdown();
    hge->Release();
}

// The process's platform object in the headless states, started. Null when it does not
// start (the reference is given up; error, when given, gets the platform's message).
inline HGE* StartHeadlessPlatform(const std::string& logFile = std::string(), std::string* error = nullptr) {
    HGE* hge = hgeCreate(HGE_VERSION);
    if (!hge) return nullptr;
    SetHeadlessStates(hge, logFile);
    if (hge->System_Initiate()) return hge;
    if (error) *error = hge->System_GetErrorMessage();
    StopPlatform(hge);
    return nullptr;
}

// A test on the platform: SetUp clears the hooks and makes the platform object in the
// headless states with its log in the scratch folder; Start() starts it.
class HeadlessPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearHooks();
        ASSERT_FALSE(dir_.path().empty()) << "no scratch folder";
        hge_ = CreatePlatform();
        ASSERT_NE(hge_, nullptr);
        SetHeadlessStates(hge_, logName_.empty() ? std::string() : Path(logName_));
    }
    void TearDown() override {
        if (hge_) ReleasePlatform();
        hge_ = nullptr;
        dev_ = nullptr;
        ClearHooks();
    }

    // Where the platform object comes from and goes (an engine owns its own).
    virtual HGE* CreatePlatform() { return hgeCreate(HGE_VERSION); }
    virtual void ReleasePlatform() { StopPlatform(hge_); }

    // Starts the window and the renderer (after the test set its states and hooks).
    void Start() {
        ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
        dev_ = Renderer(hge_);
        ASSERT_NE(dev_, nullptr);
    }

    void Hook(const char* name, const std::string& value) { SetHook(name, value); }
    // Input replayed by frame number (QF_INPUT) from a file of the lines.
    void Replay(const std::string& lines) { Hook("QF_INPUT", dir_.Write("input.txt", lines)); }

    std::string Path(const std::string& rel) const { return dir_ / rel; }
    std::string Write(const std::string& rel, const std::string& bytes) const { return dir_.Write(rel, bytes); }
    // The platform log ("" when the fixture keeps none).
    std::string Log() const { return logName_.empty() ? std::string() : ReadAll(Path(logName_)); }
    bool Logged(const std::string& part) const { return Log().find(part) != std::string::npos; }

    // A texture of one colour, and one of ARGB pixels (top row first).
    HTEXTURE Solid(DWORD argb, int w = 8, int h = 8) { return Texture(w, h, std::vector<DWORD>(size_t(w) * h, argb)); }
    HTEXTURE Texture(int w, int h, const std::vector<DWORD>& argb) {
        HTEXTURE t = hge_->Texture_Create(w, h);
        DWORD* p = hge_->Texture_Lock(t, false);
        if (!p) return 0;
        for (size_t i = 0; i < size_t(w) * h; ++i) p[i] = argb[i];
        hge_->Texture_Unlock(t);
        return t;
    }
    // The texture's pixels through a read-only lock (empty for texture 0).
    std::vector<uint32_t> TexturePixels(HTEXTURE tex, int& w, int& h) {
        w = hge_->Texture_GetWidth(tex);
        h = hge_->Texture_GetHeight(tex);
        std::vector<uint32_t> out;
        DWORD* p = tex ? hge_->Texture_Lock(tex, true) : nullptr;
        if (!p) return out;
        out.assign(p, p + size_t(w) * h);
        hge_->Texture_Unlock(tex);
        return out;
    }

    // A scene cleared to the colour; EndAndRead finishes it and reads the picture back.
    void Begin(DWORD clear = 0xFF000000) {
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(clear);
    }
    void EndAndRead() {
        hge_->Gfx_EndScene();
        Read();
    }
    // The logical picture after the last scene.
    void Read() { ReadPicture(dev_, picture_); }
    DWORD At(int x, int y) const { return picture_[size_t(y) * 1024 + size_t(x)]; }

    // Set in a derived fixture's constructor: the log's name in the scratch folder, "" for
    // no log file.
    std::string logName_ = "test.log";

    TempDir dir_;
    HGE* hge_ = nullptr;
    qfgl::GfxDevice* dev_ = nullptr;
    std::vector<DWORD> picture_;
};

}  // namespace qfsupport
