// Game objects in script tests (script_app.h): the application's factory makes plain
// game objects, and the script function "NewGameObject"(name, animation, x, y, z, angle
// in radians, scale x, scale y) asks it, as a game screen's CreateObject does after
// turning degrees into radians. The object adopts the animation (a script gets one from
// "CreateAnimationByTextureName"). A script's "Report"() text can be emitted at the end.
#pragma once

#include <luabind/luabind.hpp>

#include <string>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "script_app.h"

namespace qfscene {
using qfapp::TestApp;
using qfscript::ScriptApp;

class PlainObjectFactory : public Tessel::CFactoryBase {
public:
    Tessel::CGameObjectBase* CreateObject(const std::string& name, Tessel::CAnimation* animation, float x, float y,
                                          float z, float angle, float scaleX, float scaleY) override {
        return new Tessel::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY);
    }
};

inline Tessel::CGameObjectBase* NewGameObject(const std::string& name, Tessel::CAnimation* animation, float x, float y,
                                              float z, float angle, float scaleX, float scaleY) {
    Tessel::CApplication* app = dynamic_cast<Tessel::CApplication*>(Tessel::GetEngine());
    if (!app || !app->GetFactory()) return nullptr;
    return app->GetFactory()->CreateObject(name, animation, x, y, z, angle, scaleX, scaleY);
}

inline void InstallGameObjects(TestApp& app) {
    app.SetFactory(new PlainObjectFactory());
    luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("NewGameObject", &NewGameObject)];
}

// The script's Report() as output lines.
inline void EmitReport(TestApp&) {
    std::string text = Tessel::CScriptManager::Instance().CallFunction<std::string>("Report");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    qfscript::Emit(text);
}

// Frames at a fixed dt, with game objects and the report.
inline ScriptApp SceneApp(int frames, const std::string& dt = "0.125") {
    ScriptApp app;
    app.frames = frames;
    app.dt = dt;
    app.setup = &InstallGameObjects;
    app.beforeShutdown = &EmitReport;
    return app;
}

}  // namespace qfscene
