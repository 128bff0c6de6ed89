// Sound and music entities in a scene: an engine with its entity manager and an audio
// manager on OpenAL Soft's null device (which plays in real time), scripts that drive
// the entities, and frames run with real sleeps so the streams move on.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "lua_text.h"
#include "sound_files.h"

namespace soundtest {

using namespace audiotest;
using QuorFramework::AudioManager;
using QuorFramework::CEngine;
using QuorFramework::EntityManager;
using Tessel::CScriptManager;

class SoundScene : public ::testing::Test {
protected:
    void SetUp() override {
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir / "Log.html");
        ASSERT_TRUE(CHtmlLog::Instance().Open());
        CScriptManager::SetConsoleSink([this](const std::string& line) { console.push_back(line); });
        engine = new CEngine();
        engine->m_saveFolder = dir.folder();
        engine->m_pEntityManager = new EntityManager();
        engine->m_pAudioManager = new AudioManager();
        // As the application does: Lua closes after the entities, before the sound (reset,
        // not shut down for good: the next test needs a fresh host).
        engine->m_afterEntityManagerDestroyed = [] { CScriptManager::Reset(); };
        audio = engine->m_pAudioManager;
        manager = engine->m_pEntityManager;
        ASSERT_TRUE(audio->OpenDevice()) << "the null device must open";
    }
    void TearDown() override {
        delete engine;
        CScriptManager::SetConsoleSink(nullptr);
        CHtmlLog::Instance().Reset();
    }

    // A mono tone of that length loaded under the name.
    void LoadSound(const std::string& name, double seconds) {
        ASSERT_TRUE(audio->LoadSound(name, WriteTone(dir / (name + ".wav"), Tone{44100, 1, seconds}), 1.0f));
    }
    void LoadMusic(const std::string& name, double seconds) {
        ASSERT_TRUE(audio->LoadMusic(name, WriteTone(dir / (name + ".wav"), Tone{44100, 1, seconds}), 1.0f));
    }

    // One frame as the engine runs it, then the rest of dt slept.
    void Frame(double dt = 0.01) {
        manager->Update(static_cast<float>(dt));
        audio->Update(static_cast<float>(dt));
        Sleep(dt);
    }
    void RunFor(double seconds, double dt = 0.01) {
        for (double t = 0; t < seconds; t += dt) Frame(dt);
    }

    void Lua(const std::string& chunk) { CScriptManager::Instance().DoString(chunk); }
    std::string LuaText(const std::string& expr) { return qfsupport::LuaText(expr); }
    bool LuaTrue(const std::string& expr) { return LuaText(expr) == "true"; }
    // A global that points at a program object, as that object.
    template <class T>
    T* LuaObject(const std::string& name) {
        lua_State* L = CScriptManager::GetLuaState();
        lua_getglobal(L, name.c_str());
        luabind::object o(luabind::from_stack(L, -1));
        lua_pop(L, 1);
        return luabind::object_cast_nothrow<T*>(o).get_value_or(nullptr);
    }

    TempDir dir;
    CEngine* engine = nullptr;
    AudioManager* audio = nullptr;
    EntityManager* manager = nullptr;
    std::vector<std::string> console;
};

}  // namespace soundtest
