/*
 * Changes levels in two stages: StartLevelLoading makes a loader that carries the level's name and
 * script path and sets it as the current screen, then the loader's LoadStep builds the level from
 * those two strings and puts it in the loader's place.
 */
#include "src/Screens/Level/LevelLoader.h"

#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "src/Base/GameApp.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Screens/Level/LevelScreen.h"

CLevelLoader::CLevelLoader(const std::string& levelName, const std::string& scriptPath, bool noBackground,
                           const std::string& textureName, float time, float backgroundOpacity)
    : Tessel::CScreenLoader(noBackground, textureName, time, backgroundOpacity),
      m_levelName(levelName),
      m_scriptPath(scriptPath) {}

CLevelLoader::~CLevelLoader() = default;

void CLevelLoader::LoadStep() {
    // The scripts end the previous level here, before the new one exists.
    Tessel::CScriptManager::Instance().CallFunction("DestroyCurrentLevel");
    CLevelScreen* level = new CLevelScreen(m_levelName, m_scriptPath);
    Tessel::CSingleton<CGameManager>::Instance().SetCurrentScreen(level);
    // Called after SetCurrentScreen, so the script's handler runs with the new level already
    // handed to the game manager.
    Tessel::CScriptManager::Instance().CallMethod(level->GetLuaObject(), "OnLoaded");
    // Without an app object only the cursor change is skipped; the level is in place by now.
    if (GameApp* app = GameApp::Get()) app->SetCustomCursor("CursorDefault");
}

// The result is the loader, not the level: the CLevelScreen is made only in LoadStep.
CLevelLoader* StartLevelLoading(const std::string& levelName, const std::string& scriptPath, bool noBackground,
                                const std::string& textureName, float time, float backgroundOpacity) {
    CLevelLoader* loader = new CLevelLoader(levelName, scriptPath, noBackground, textureName, time, backgroundOpacity);
    Tessel::CSingleton<CGameManager>::Instance().SetCurrentScreen(loader);
    return loader;
}
