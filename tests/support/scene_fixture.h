// Scene tests in a headless application child (app_child.h): a script builds the scene,
// the frame loop runs with the environment's fixed dt, the script's "OnFrame"(n) runs
// after each frame's entity pass and "Report"() gives the text the parent checks. Game
// objects come from the application's factory, as a game screen's CreateObject gets
// them; the script reaches it as "NewGameObject".
#pragma once

#include <luabind/luabind.hpp>

#include <functional>
#include <string>
#include <vector>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"

namespace qfscene {
using namespace qfapp;

// Plain game objects, as the game's own factory makes its kind.
class PlainObjectFactory : public Tessel::CFactoryBase {
public:
    Tessel::CGameObjectBase* CreateObject(const std::string& name, Tessel::CAnimation* animation, float x, float y,
                                          float z, float angle, float scaleX, float scaleY) override {
        return new Tessel::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY);
    }
};

// "NewGameObject"(name, animation, x, y, z, angle in radians, scale x, scale y). The
// object adopts the animation (a script gets one from "CreateAnimationByTextureName").
inline Tessel::CGameObjectBase* NewGameObject(const std::string& name, Tessel::CAnimation* animation, float x, float y,
                                              float z, float angle, float scaleX, float scaleY) {
    Tessel::CApplication* app = dynamic_cast<Tessel::CApplication*>(Tessel::GetEngine());
    if (!app || !app->GetFactory()) return nullptr;
    return app->GetFactory()->CreateObject(name, animation, x, y, z, angle, scaleX, scaleY);
}

struct Scene {
    std::string script;                                     // the scene file's text
    std::string resourceScript;                             // the engine's resource script, "" for none
    std::function<void(TestApp&)> setUp;                    // after Init, before the script
    std::function<void(TestApp&, std::ostream&)> tearDown;  // after the loop
};

// The script runs in a file named scene.lua; errors it reports land in the results as
// "lua error: ..." lines after the report.
inline ChildRun RunScene(const TempDir& dir, const Env& env, const Scene& scene) {
    WriteAll(dir / "scene.lua", scene.script);
    if (!scene.resourceScript.empty()) WriteAll(dir / "scene.res", scene.resourceScript);
    return InChild(dir, env, [&](std::ostream& out) {
        std::vector<std::string> errors;
        Tessel::CScriptManager::SetConsoleSink([&errors](const std::string& line) { errors.push_back(line); });
        {
            TestApp app(dir / "save/");
            if (!scene.resourceScript.empty()) app.m_resourceScript = "scene.res";
            if (!app.Init()) return 2;
            app.SetDontSuspend(true);
            app.SetFactory(new PlainObjectFactory());
            if (scene.setUp) scene.setUp(app);
            Tessel::CScriptManager& host = Tessel::CScriptManager::Instance();
            luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("NewGameObject", &NewGameObject)];
            host.DoString("function OnFrame(n) end function Report() return '' end");
            host.DoFile("scene.lua");
            app.onFrame = [&host](int frame) { host.CallFunction("OnFrame", frame); };
            app.Run();
            out << host.CallFunction<std::string>("Report");
            if (scene.tearDown) scene.tearDown(app, out);
        }
        for (const std::string& e : errors) out << "lua error: " << e << "\n";
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        return 0;
    });
}

// The pixel at (x, y) of a shot written by QF_SHOTS.
inline uint32_t ShotPixel(const std::vector<uint32_t>& shot, int x, int y) { return shot[size_t(y) * 1024 + x]; }

}  // namespace qfscene
