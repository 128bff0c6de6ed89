// A logo screen: a movie screen (never a pop-up) that shows one picture in the middle,
// fading it in over the first half of its duration and out over the second.
#pragma once

#include <string>

#include "src/Screens/Movie/MovieScreen.h"

class CLogoScreen : public CMovieScreen {
public:
    explicit CLogoScreen(const std::string& name);

    // The whole texture as the screen's picture, centred on the screen.
    void SetLogo(const std::string& textureName);
    // The movie screen's hook, then the opacity keys over the duration as it is now.
    // The screen's show starts them with its other children.
    void OnScreenShow() override;

    // "LogoScreen" and "CreateLogoScreen".
    static bool RegisterLuaClass();
};

// A new logo screen, owned by the entity manager.
CLogoScreen* CreateLogoScreen(const std::string& name);
