// Shared set-up of the kit-helper tests: a scratch game folder (QF_GAME_DIR), the log in
// it, the platform started headless on the real renderer, pixel read-back, and small
// files built byte by byte.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/hge_impl.h"
#include "file_text.h"
#include "gl/gfx_device.h"
#include "hge.h"
#include "hgeparticle.h"
#include "picture.h"
#include "png_files.h"
#include "qf_files.h"
#include "qf_hooks.h"

namespace restest {

inline void WriteFile(const std::string& path, const std::string& data) {
    qfsupport::WriteAllMakingFolders(path, data);
    qf::InvalidateDirectoryCache();
}

inline std::string ReadFileText(const std::string& path) { return qfsupport::ReadAll(path); }

// A PNG of ARGB pixels (top row first).
inline std::string MakePng(int w, int h, const std::vector<DWORD>& argb) { return qfsupport::PngBytes(w, h, argb); }

inline void PutU32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void PutF32(std::string& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(b, u);
}

// The 128-byte particle file of the settings (the sprite field is written as garbage,
// the bool as one byte with garbage padding, as the editor leaves them).
inline std::string MakeParticleFile(const hgeParticleSystemInfo& i) {
    std::string b;
    PutU32(b, 0xDEADBEEF);
    PutU32(b, uint32_t(i.nEmission));
    for (float f : {i.fLifetime, i.fParticleLifeMin, i.fParticleLifeMax, i.fDirection, i.fSpread}) PutF32(b, f);
    b.push_back(i.bRelative ? 1 : 0);
    b.append("\xCC\xCC\xCC", 3);
    for (float f : {i.fSpeedMin,
                    i.fSpeedMax,
                    i.fGravityMin,
                    i.fGravityMax,
                    i.fRadialAccelMin,
                    i.fRadialAccelMax,
                    i.fTangentialAccelMin,
                    i.fTangentialAccelMax,
                    i.fSizeStart,
                    i.fSizeEnd,
                    i.fSizeVar,
                    i.fSpinStart,
                    i.fSpinEnd,
                    i.fSpinVar,
                    i.colColorStart.r,
                    i.colColorStart.g,
                    i.colColorStart.b,
                    i.colColorStart.a,
                    i.colColorEnd.r,
                    i.colColorEnd.g,
                    i.colColorEnd.b,
                    i.colColorEnd.a,
                    i.fColorVar,
                    i.fAlphaVar})
        PutF32(b, f);
    return b;
}

// Settings of a still, white, opaque system: particles stay where they are born.
inline hgeParticleSystemInfo StillInfo(int emission, float lifetime, float particleLife) {
    hgeParticleSystemInfo i = hgeParticleSystemInfo();
    i.nEmission = emission;
    i.fLifetime = lifetime;
    i.fParticleLifeMin = i.fParticleLifeMax = particleLife;
    i.fSizeStart = i.fSizeEnd = 1.0f;
    i.colColorStart = i.colColorEnd = hgeColorRGB(1.0f, 1.0f, 1.0f, 1.0f);
    return i;
}

using qfsupport::Near;

class ResTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qf_res_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = std::string(tmpl) + "/";
        ::setenv("QF_GAME_DIR", dir_.c_str(), 1);
        ::setenv("QF_HEADLESS", "1", 1);
        ::setenv("QF_SEED", "12345", 1);
        qf::ReloadHooks();
        hge_ = hgeCreate(HGE_VERSION);
        ASSERT_NE(hge_, nullptr);
        hge_->System_SetState(HGE_WINDOWED, true);
        hge_->System_SetState(HGE_SCREENWIDTH, 1024);
        hge_->System_SetState(HGE_SCREENHEIGHT, 768);
        hge_->System_SetState(HGE_TEXTUREFILTER, false);
        hge_->System_SetState(HGE_LOGFILE, (dir_ + "test.log").c_str());
        hge_->Random_Seed(12345);
    }

    void TearDown() override {
        if (hge_) {
            hge_->System_Shutdown();
            hge_->Release();
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        ::unsetenv("QF_GAME_DIR");
        ::unsetenv("QF_SEED");
        qf::ReloadHooks();
        qf::InvalidateDirectoryCache();
    }

    // Starts the platform (window and renderer).
    void Start() {
        ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
        dev_ = static_cast<HGE_Impl*>(hge_)->Gfx();
        ASSERT_NE(dev_, nullptr);
    }

    std::string Path(const std::string& rel) const { return dir_ + rel; }
    void Write(const std::string& rel, const std::string& data) const { WriteFile(dir_ + rel, data); }
    std::string Log() const { return ReadFileText(dir_ + "test.log"); }
    bool Logged(const std::string& part) const { return Log().find(part) != std::string::npos; }

    // A texture of one colour.
    HTEXTURE Solid(DWORD argb, int w = 16, int h = 16) {
        HTEXTURE t = hge_->Texture_Create(w, h);
        DWORD* p = hge_->Texture_Lock(t, false);
        if (!p) return 0;
        for (int i = 0; i < w * h; ++i) p[i] = argb;
        hge_->Texture_Unlock(t);
        return t;
    }
    // A texture from ARGB pixels, top row first.
    HTEXTURE Pixels(int w, int h, const std::vector<DWORD>& argb) {
        HTEXTURE t = hge_->Texture_Create(w, h);
        DWORD* p = hge_->Texture_Lock(t, false);
        if (!p) return 0;
        for (int i = 0; i < w * h; ++i) p[i] = argb[size_t(i)];
        hge_->Texture_Unlock(t);
        return t;
    }

    // Begins a scene cleared to the colour; EndAndRead finishes it and reads it back.
    void Begin(DWORD clear = 0xFF000000) {
        ASSERT_TRUE(hge_->Gfx_BeginScene());
        hge_->Gfx_Clear(clear);
    }
    void EndAndRead() {
        hge_->Gfx_EndScene();
        qfsupport::ReadPicture(dev_, picture_);
    }
    DWORD At(int x, int y) const { return picture_[size_t(y) * 1024 + size_t(x)]; }

    HGE* hge_ = nullptr;
    qfgl::GfxDevice* dev_ = nullptr;
    std::string dir_;
    std::vector<DWORD> picture_;
};

}  // namespace restest
