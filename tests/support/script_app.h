// The application run headless in a child process with a Lua script in charge: the
// script runs after Init, its global "OnFrame"(frame) is called after each frame's entity
// pass, and the run's output is what it passes to "Emit", one line each, with every
// console line (script errors) among them as "console: ...". Pictures of chosen frames
// are read back from the real renderer. Entities the script makes join the entity
// manager at the end of frame 1, so frame 2 is the first that updates them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "engine/Core/Entity.h"
#include "engine/Core/EntityManager.h"
#include "hgerect.h"

namespace qfscript {

using qfapp::TempDir;
using qfapp::TestApp;

struct ScriptApp {
    std::string script;                             // the Lua text, run as "test.lua"
    int frames = 3;                                 // QF_FRAMES
    std::string dt = "0.25";                        // QF_FIXED_DT
    std::string input;                              // QF_INPUT lines, "" for none
    std::vector<int> shots;                         // frames whose pictures are kept
    std::string resources = "; none\n";             // the resource script's text
    std::function<void(TestApp&)> setup;            // after Init, before the script
    std::function<void(TestApp&, int)> afterFrame;  // after OnFrame
    std::function<void(TestApp&)> beforeShutdown;   // after the main loop
};

struct ScriptRun {
    int exitCode = -1;
    std::string err;
    std::vector<std::string> lines;                 // Emit lines and console lines
    std::string html;                               // the save folder's Log.html
    std::map<int, std::vector<uint32_t>> pictures;  // 1024 x 768 ARGB, by frame
    uint32_t Pixel(int frame, int x, int y) const {
        auto it = pictures.find(frame);
        return it == pictures.end() || it->second.empty() ? 0u : it->second[size_t(y) * 1024 + size_t(x)];
    }
};

// Run before the test's script. "frame" is the frame being run (actions and events
// report it); At(f, fn) runs fn after frame f's entity pass. A script that defines its
// own OnFrame replaces both.
const char kScriptPrelude[] = R"LUA(
frame = 1
steps = {}
function At(f, fn) steps[f] = fn end
function OnFrame(f)
  if steps[f] then steps[f]() end
  frame = f + 1
end
)LUA";

inline std::ostream*& EmitStream() {
    static std::ostream* out = nullptr;
    return out;
}

inline void Emit(const std::string& line) {
    if (EmitStream()) *EmitStream() << line << "\n";
}

inline QuorFramework::EntityManager* Manager() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetEntityManager() : nullptr;
}

// Whether an entity of that dotted name is in the manager (joined or waiting to).
inline bool Exists(const std::string& fullName) {
    QuorFramework::EntityManager* m = Manager();
    if (!m) return false;
    if (m->FindEntity(fullName)) return true;
    for (QuorFramework::CEntity* e : m->GetAddedThisFrame())
        if (e && e->FullNameEquals(fullName)) return true;
    return false;
}

// The name of the entity on top of the focus stack, "" for none.
inline std::string FocusTop() {
    QuorFramework::EntityManager* m = Manager();
    QuorFramework::CEntity* e = m ? m->GetFocused() : nullptr;
    return e ? e->GetName() : "";
}

// How often an entity of that name is in the focus stack.
inline int FocusCount(const std::string& name) {
    QuorFramework::EntityManager* m = Manager();
    int n = 0;
    if (m)
        for (QuorFramework::CEntity* e : m->GetFocusStack())
            if (e->GetName() == name) ++n;
    return n;
}

inline ScriptRun RunScript(const TempDir& dir, const ScriptApp& app) {
    qfapp::PrepareGameFolder(dir);
    qfapp::WriteAll(dir / "test.lua", app.script);
    if (!app.resources.empty()) qfapp::WriteAll(dir / "res.txt", app.resources);
    qfapp::Env env = qfapp::HeadlessEnv();
    qfapp::SetEnv(env, "QF_FRAMES", std::to_string(app.frames));
    qfapp::SetEnv(env, "QF_FIXED_DT", app.dt);
    if (!app.input.empty()) {
        qfapp::WriteAll(dir / "input.txt", app.input);
        qfapp::SetEnv(env, "QF_INPUT", dir / "input.txt");
    }
    std::string shots;
    for (int f : app.shots)
        shots += (shots.empty() ? "" : ",") + std::to_string(f) + ":" + (dir / ("shot" + std::to_string(f) + ".png"));
    qfapp::SetEnv(env, "QF_SHOTS", shots);

    qfapp::ChildRun child = qfapp::InChild(dir, env, [&](std::ostream& out) {
        EmitStream() = &out;
        Tessel::CScriptManager::SetConsoleSink([&out](const std::string& line) { out << "console: " << line << "\n"; });
        int code = 0;
        {
            TestApp a(dir / "save/");
            if (!app.resources.empty()) a.m_resourceScript = "res.txt";
            if (!a.Init()) return 2;
            a.SetDontSuspend(true);
            lua_State* L = Tessel::CScriptManager::GetLuaState();
            luabind::module(L)[luabind::def("Emit", &Emit), luabind::def("Exists", &Exists),
                               luabind::def("FocusTop", &FocusTop), luabind::def("FocusCount", &FocusCount)];
            // The game module registers "Rect"; this program does not link it.
            if (luabind::type(luabind::globals(L)["Rect"]) == LUA_TNIL)
                luabind::module(L)[luabind::class_<hgeRect>("Rect")
                                       .def(luabind::constructor<float, float, float, float>())
                                       .def_readwrite("x1", &hgeRect::x1)
                                       .def_readwrite("y1", &hgeRect::y1)
                                       .def_readwrite("x2", &hgeRect::x2)
                                       .def_readwrite("y2", &hgeRect::y2)];
            if (app.setup) app.setup(a);
            Tessel::CScriptManager::Instance().DoString(kScriptPrelude);
            Tessel::CScriptManager::Instance().DoFile("test.lua");
            a.onFrame = [&](int frame) {
                Tessel::CScriptManager::Instance().CallFunction("OnFrame", frame);
                if (app.afterFrame) app.afterFrame(a, frame);
            };
            a.Run();
            if (app.beforeShutdown) app.beforeShutdown(a);
        }
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        EmitStream() = nullptr;
        return code;
    });

    ScriptRun run;
    run.exitCode = child.exitCode;
    run.err = child.err;
    run.lines = qfapp::Lines(child.results);
    run.html = child.html;
    for (int f : app.shots) {
        int w = 0, h = 0;
        std::vector<uint32_t> px = qfapp::ReadPng(dir / ("shot" + std::to_string(f) + ".png"), w, h);
        if (w == 1024 && h == 768) run.pictures[f] = std::move(px);
    }
    return run;
}

}  // namespace qfscript
