// The application started for real (headless window, real renderer, null sound
// device) in a child process per run, since the platform, SDL and OpenAL are
// process-wide. A child reports what it saw as text; the parent checks it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Tessel/Core/Application.h"
#include "Tessel/Core/Localization.h"
#include "child_process.h"
#include "file_text.h"
#include "png_files.h"
#include "qf_files.h"
#include "qf_hooks.h"
#include "temp_dir.h"

namespace qfapp {

using qfsupport::Env;
using qfsupport::ReadAll;
using qfsupport::SetEnv;
using qfsupport::TempDir;

inline void WriteAll(const std::string& path, const std::string& data) {
    qfsupport::WriteAllMakingFolders(path, data);
    qf::InvalidateDirectoryCache();
}

using ChildRun = qfsupport::GameRun;

// The headless environment on a 1920 x 1080 desktop.
inline Env HeadlessEnv() {
    Env env = qfsupport::HeadlessEnv();
    SetEnv(env, "QF_DESKTOP", "1920x1080");
    return env;
}

// Runs body in a child whose working folder and game folder are dir.
inline ChildRun InChild(const TempDir& dir, const Env& env, const std::function<int(std::ostream&)>& body) {
    return qfsupport::RunGameInChild(dir.path(), env, body);
}

// The application as a game would derive it, recording what the kit tells it.
class TestApp : public Tessel::CApplication {
public:
    explicit TestApp(const std::string& save) {
        m_saveFolder = save;
        m_screenWidth = 1024;
        m_screenHeight = 768;
        m_version = "1.0";
        // As the game does before its start-up: a string table, here one that only has
        // the kit's built-in texts.
        CLocalization::Instance().Load("no-strings.csv");
    }
    bool Update(float dt) override {
        Tessel::CApplication::Update(dt);
        ++frames;
        if (onFrame) onFrame(frames);
        return false;
    }
    bool FocusLost() override {
        Tessel::CApplication::FocusLost();
        if (onFocus) onFocus(false);
        return false;
    }
    bool FocusGain() override {
        Tessel::CApplication::FocusGain();
        if (onFocus) onFocus(true);
        return false;
    }
    void DisplayMessage(const std::string& caption, const std::string& text) override {
        messages.push_back(caption + "|" + text);
    }
    void OnFullScreenChange() override { ++fullScreenChanges; }

    int frames = 0;
    int fullScreenChanges = 0;
    std::vector<std::string> messages;
    std::function<void(int)> onFrame;
    std::function<void(bool)> onFocus;
};

// The game folder of a run: an ini that asks for a window, an empty save folder.
inline void PrepareGameFolder(const TempDir& dir, const std::string& ini = "[SYSTEM]\nWindowed=1\n") {
    qfsupport::MakeFolders(dir / "save");
    WriteAll(dir / "app.ini", ini);
}

using qfsupport::ReadPng;

inline bool WritePng(const std::string& path, int w, int h, uint32_t argb) {
    const bool written = qfsupport::WriteSolidPng(path, w, h, argb);
    qf::InvalidateDirectoryCache();
    return written;
}

using qfsupport::Lines;

}  // namespace qfapp
