// The level's pause overlay: dims the whole picture, takes the mouse from the GUI
// entities below, shows "PAUSE" and ends at the next key, telling its owner. Losing the
// focus ends it too.
#pragma once

#include "Tessel/AppKit/Screens/ScreenEx.h"

class CQuestionListener;

class CPauseScreen : public Tessel::CScreenEx {
public:
    // "PauseScreen", fading in from opacity 0. The owner is told "SetPaused" when a key
    // ends the pause.
    explicit CPauseScreen(CQuestionListener* owner);
    ~CPauseScreen() override;

    void Update(float dt) override;
    // The string table's "PAUSE" in red, centred at (512, 284); the font's colour is put
    // back afterwards, since the font is shared.
    void Render() override;
    void OnGainFocus() override;
    void OnLostFocus() override;

    // The owner forgets itself here when it goes first.
    CQuestionListener* GetOwner() const { return m_owner; }
    void SetOwner(CQuestionListener* owner) { m_owner = owner; }

private:
    CQuestionListener* m_owner;
    bool m_focusLost = false;
};
