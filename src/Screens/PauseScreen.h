// The level's pause overlay: it dims the whole picture, takes the mouse from the engine's
// GUI entities below it, shows "PAUSE" and ends at the next key, telling its owner.
// Losing the focus ends it too. The level makes it; it has no script class.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ResourceManager.h"

class CQuestionListener;

namespace QuorFramework {
class CEntity;
}

class CPauseScreen : public Tessel::CScreenEx {
public:
    // "PauseScreen", fading in from opacity 0.
    explicit CPauseScreen(CQuestionListener* owner);
    ~CPauseScreen() override;

    // The fade; then a key (while the focus is held) tells the owner "SetPaused" and
    // ends the screen, once.
    void Update(float dt) override;
    // The string table's "PAUSE" in red, centred at (512, 284). The font is shared: its
    // colour is put back afterwards.
    void Render() override;
    void OnGainFocus() override;
    // Ends the screen.
    void OnLostFocus() override;

    // The owner as it was given. An owner that is an entity is told nothing once the
    // entity manager no longer holds it; any other owner clears itself here when it
    // goes first.
    CQuestionListener* GetOwner() const { return m_owner; }
    void SetOwner(CQuestionListener* owner);
    bool IsFocusLost() const { return m_focusLost; }

private:
    // The owner, or null when it is gone.
    CQuestionListener* LiveOwner() const;

    CQuestionListener* m_owner = nullptr;
    // The owner as an entity (null when it is none), for the check that it still lives.
    QuorFramework::CEntity* m_ownerEntity = nullptr;
    bool m_focusLost = false;
    // Taken once: the text is drawn every frame.
    std::string m_text;
    Tessel::CResourceManager::FontPtr m_font;
};
