// The thin main-menu screen: the scripts build its content. It draws nothing itself,
// plays "MouseOver" when the mouse comes over one of its buttons and tells the scripts
// of no enter or leave. The level makes one when it leaves to the menu.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "src/Base/QuestionListener.h"

class CMenuScreen : public Tessel::CScreenEx, public CQuestionListener {
public:
    // At z -1 and layer 1, fading in from opacity 0.
    explicit CMenuScreen(const std::string& name);
    ~CMenuScreen() override;

    void Render() override;
    // Shown again when it was hidden.
    void OnGainFocus() override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;

    void OnAnswer(const std::string& answer, int value) override;
    void OnNotify(const std::string& notice, int value) override;

    // "CMenuScreen" and "CreateMenuScreen".
    static bool RegisterLuaClass();
};

// A new menu screen, owned by the entity manager.
CMenuScreen* CreateMenuScreen(const std::string& name);
