// The application started for real (headless window, real renderer, null sound
// device) in a child process per run, since the platform, SDL and OpenAL are
// process-wide. A child reports what it saw as text; the parent checks it.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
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
#include "qf_files.h"
#include "qf_hooks.h"

namespace kb2 {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/qf-kitbase2-XXXXXX";
        char* p = ::mkdtemp(tmpl);
        path_ = p ? std::string(p) + "/" : std::string();
    }
    ~TempDir() {
        boost::system::error_code ec;
        if (!path_.empty()) boost::filesystem::remove_all(path_, ec);
        qf::InvalidateDirectoryCache();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // ends in '/'
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteAll(const std::string& path, const std::string& data) {
    boost::system::error_code ec;
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    qf::InvalidateDirectoryCache();
}

struct ChildRun {
    int exitCode = -1;
    std::string err;      // the child's standard error (headless message boxes land here)
    std::string results;  // what the body wrote
    std::string html;     // the save folder's Log.html
};

typedef std::vector<std::pair<std::string, std::string>> Env;

inline Env HeadlessEnv() {
    return {{"QF_HEADLESS", "1"},  {"SDL_VIDEODRIVER", "offscreen"}, {"ALSOFT_DRIVERS", "null"},
            {"QF_FRAMES", "3"},    {"QF_FIXED_DT", "0.02"},          {"QF_DESKTOP", "1920x1080"},
            {"QF_INPUT", ""},      {"QF_SHOTS", ""}};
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
    ChildRun run;
    const std::string errFile = dir / "stderr.txt";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(errFile.c_str(), "w", stderr)) ::_exit(98);
        for (const auto& kv : env) {
            if (kv.second.empty()) ::unsetenv(kv.first.c_str());
            else ::setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
        ::setenv("QF_GAME_DIR", dir.path().c_str(), 1);
        qf::ReloadHooks();
        if (::chdir(dir.path().c_str()) != 0) ::_exit(99);
        std::ostringstream results;
        const int code = body(results);
        WriteAll(dir / "results.txt", results.str());
        std::fflush(stderr);
        std::exit(code);  // a normal exit, so the leak checker looks at the child too
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.err = ReadAll(errFile);
    run.results = ReadAll(dir / "results.txt");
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

inline std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> px;
    w = h = 0;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return px;
    img.format = PNG_FORMAT_BGRA;  // little-endian ARGB words
    px.resize(size_t(img.width) * img.height);
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) px.clear();
    w = int(img.width);
    h = int(img.height);
    return px;
}

inline void WritePng(const std::string& path, int w, int h, uint32_t argb) {
    boost::system::error_code ec;
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), ec);
    qf::InvalidateDirectoryCache();
    std::vector<uint32_t> px(size_t(w) * h, argb);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr);
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

}  // namespace kb2
