// Starts a level from the scripts: a loading screen that, once its picture is up, ends
// the previous level, makes the new level screen, makes it current and tells its level
// object that it is loaded.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/ScreenLoader.h"

class CLevelLoader : public Tessel::CScreenLoader {
public:
    // The last four arguments are the kit loader's: no background picture, its texture,
    // the loading time and the picture's opacity.
    CLevelLoader(const std::string& levelName, const std::string& scriptPath, bool noBackground,
                 const std::string& textureName, float time, float backgroundOpacity);
    ~CLevelLoader() override;

    // "DestroyCurrentLevel", the new CLevelScreen made current, its "OnLoaded", and the
    // cursor "CursorDefault".
    void LoadStep() override;

    // "StartLevelLoading" and the loader's script class "CLevelLoader".
    static bool RegisterLuaClass();

private:
    std::string m_levelName;
    std::string m_scriptPath;
};

// A new loader made the screen controller's current screen (the entity manager owns it).
CLevelLoader* StartLevelLoading(const std::string& levelName, const std::string& scriptPath, bool noBackground,
                                const std::string& textureName, float time, float backgroundOpacity);
