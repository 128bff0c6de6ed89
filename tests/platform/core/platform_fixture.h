// Shared set-up of the platform tests: a clean set of test hooks, a scratch folder, and
// the process's platform object started headless on the real SDL backend.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/hge_impl.h"
#include "file_text.h"
#include "hge.h"
#include "qf_hooks.h"

namespace qftest {

using qfsupport::ReadAll;

inline void WriteAll(const std::string& path, const std::string& data) { qfsupport::WriteAllMakingFolders(path, data); }

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v :
             {"QF_FIXED_DT", "QF_FRAMES", "QF_SEED", "QF_INPUT", "QF_DESKTOP", "QF_GAME_DIR", "QF_SHOTS"})
            ::unsetenv(v);
        ::setenv("QF_HEADLESS", "1", 1);
        qf::ReloadHooks();
        char tmpl[] = "/tmp/qf_platform_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        hge_ = hgeCreate(HGE_VERSION);
        ASSERT_NE(hge_, nullptr);
        hge_->System_SetState(HGE_WINDOWED, true);
        hge_->System_SetState(HGE_SCREENWIDTH, 1024);
        hge_->System_SetState(HGE_SCREENHEIGHT, 768);
    }

    void TearDown() override {
        if (hge_) {
            hge_->System_Shutdown();
            hge_->Release();
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        for (const char* v : {"QF_FIXED_DT", "QF_FRAMES", "QF_SEED", "QF_INPUT", "QF_DESKTOP", "QF_GAME_DIR"})
            ::unsetenv(v);
        qf::ReloadHooks();
    }

    // Sets a test hook; takes effect for what reads the hooks afterwards.
    void Hook(const char* name, const std::string& value) {
        ::setenv(name, value.c_str(), 1);
        qf::ReloadHooks();
    }

    // Writes a replay file and points QF_INPUT at it.
    void Replay(const std::string& lines) {
        std::string path = Path("input.txt");
        WriteAll(path, lines);
        Hook("QF_INPUT", path);
    }

    void Start() { ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage(); }

    HGE_Impl* Impl() const { return static_cast<HGE_Impl*>(hge_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    HGE* hge_ = nullptr;
    std::string dir_;
};

}  // namespace qftest
