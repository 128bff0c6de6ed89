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

#include <boost/filesystem.hpp>

#include "Tessel/Core/Application.h"
#include "Tessel/Core/Localization.h"
#include "child_process.h"
#include "file_text.h"
#include "png_files.h"
#include "qf_files.h"
#include "qf_hooks.h"
#include "temp_dir.h"

namespace qfapp {

class TempDir : public qfsupport::TempDir {
public:
    TempDir() : qfsupport::TempDir("qf-app-", qf::InvalidateDirectoryCache) {}
};

using qfsupport::ReadAll;

inline void WriteAll(const std::string& path, const std::string& data) {
    qfsupport::WriteAllMakingFolders(path, data);
    qf::InvalidateDirectoryCache();
}

struct ChildRun {
    int exitCode = -1;
    std::string err;      // the child's standard error (headless message boxes land here)
    std::string results;  // what the body wrote
    std::string html;     // the save folder's Log.html
};

using qfsupport::Env;

inline Env HeadlessEnv() {
    return {{"QF_HEADLESS", "1"},    {"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"}, {"QF_FRAMES", "3"},
            {"QF_FIXED_DT", "0.02"}, {"QF_DESKTOP", "1920x1080"},      {"QF_INPUT", ""},           {"QF_SHOTS", ""}};
}

inline void SetEnv(Env& env, const std::string& key, const std::string& value) {
    for (auto& kv : env)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    env.push_back({key, value});
}

// Runs body in a child whose working folder and game folder are dir.
inline ChildRun InChild(const TempDir& dir, const Env& env, const std::function<int(std::ostream&)>& body) {
    const qfsupport::ChildOutput out = qfsupport::RunInChild(dir.path(), env, body);
    ChildRun run;
    run.exitCode = out.exitCode;
    run.err = out.err;
    run.results = out.results;
    run.html = ReadAll(dir / "save/Log.html");
    return run;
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
    boost::filesystem::create_directories(dir / "save");
    WriteAll(dir / "app.ini", ini);
}

using qfsupport::ReadPng;

inline void WritePng(const std::string& path, int w, int h, uint32_t argb) {
    boost::system::error_code ec;
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), ec);
    qf::InvalidateDirectoryCache();
    qfsupport::WriteSolidPng(path, w, h, argb);
}

using qfsupport::Lines;

}  // namespace qfapp
