// Keeps the screens that were made current (in that order, repeats allowed) and the
// current one, moves the entity manager's focus between them and tells the scripts
// ("ScreenDidFinish") when a screen finishes. When the current screen is deleted, the
// last remaining one becomes current again.
#pragma once

#include <vector>

#include "Tessel/AppKit/Screens/ScreenExDelegate.h"

namespace Tessel {

class CScreenController : public CScreenExDelegate {
public:
    CScreenController();
    // Clears the delegate of every screen it still knows.
    ~CScreenController() override;

    // Calls the script function "ScreenDidFinish" with the screen, when it is set.
    void ScreenDidFinish(CScreenEx* screen) override;
    // Forgets the screen; when it was current, the last remaining screen takes over.
    void ScreenWillBeDestroyed(CScreenEx* screen) override;
    // No later finish or deletion of the known screens reaches the controller.
    virtual void ReleaseScreens();

    // Moves the focus to the screen (null: no current screen; the list is unchanged).
    void SetCurrentScreen(CScreenEx* screen);
    CScreenEx* GetCurrentScreen() const { return m_current; }
    const std::vector<CScreenEx*>& GetScreens() const { return m_screens; }

    // "ScreentController".
    static bool RegisterLuaClass();

protected:
    std::vector<CScreenEx*> m_screens;
    CScreenEx* m_current = nullptr;
};

}  // namespace Tessel
