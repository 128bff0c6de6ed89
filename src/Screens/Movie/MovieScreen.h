// A timed screen for a movie (the scripts put the movie entity on it): it ends when its
// duration has run out, optionally after a fade-out, or at once on a key. Ending tells
// the scripts ("OnMovieScreenFinish") and destroys the screen. A pop-up screen is
// pushed on the scripts' pop-up stack ("PopUpScreensMgr") when it is made and popped
// when it goes, if it is still the top.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/ScreenEx.h"

class CMovieScreen : public Tessel::CScreenEx {
public:
    // How long the fade-out at the end may run before the screen finishes anyway.
    static constexpr float kEndFadeSeconds = 0.45f;

    // Transparent, in front (z -1, layer 1) and fading in.
    CMovieScreen(const std::string& name, bool popUp);
    ~CMovieScreen() override;

    // The screen's own update, then the key and the duration.
    void Update(float dt) override;
    // The window focus stops the game while this screen has the entity focus.
    void OnGainFocus() override;
    void OnLostFocus() override;
    // The engine stops drawing its cursor sprite.
    void OnScreenShow() override;
    // "OnMovieScreenFinish" with the name, then destroyed and invisible.
    void OnScreenFinish() override;

    // The platform resource manager's group (0: all); false without one.
    bool Precache(int group);
    void Purge(int group);

    void SetDuration(float seconds) { m_duration = seconds; }
    float GetDuration() const { return m_duration; }
    bool TerminatesOnAnyKey() const { return m_terminatesOnAnyKey; }
    void SetTerminatesOnAnyKey(bool terminates) { m_terminatesOnAnyKey = terminates; }
    bool FadesOutOnEnd() const { return m_fadesOutOnEnd; }
    void SetFadesOutOnEnd(bool fades) { m_fadesOutOnEnd = fades; }
    bool IsPopUp() const { return m_popUp; }

    // "MovieScreen" and both forms of "CreateMovieScreen".
    static bool RegisterLuaClass();

protected:
    bool m_terminatesOnAnyKey = true;
    bool m_fadesOutOnEnd = false;
    bool m_popUp;
    float m_duration = 0.0f;
    // The fade-out at the end has started (and the finish is scheduled, once).
    bool m_endFadeStarted = false;
};

// A pop-up movie screen; one that is a pop-up only when asked. Both are owned by the
// entity manager.
CMovieScreen* CreateMovieScreen(const std::string& name);
CMovieScreen* CreateMovieScreen(const std::string& name, bool popUp);
