// The thin main-menu screen: the scripts build its content. The level makes one when it
// leaves to the menu.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "src/Base/QuestionListener.h"

class CMenuScreen : public Tessel::CScreenEx, public CQuestionListener {
public:
    // At z -1 and layer 1, fading in from opacity 0.
    explicit CMenuScreen(const std::string& name);
    ~CMenuScreen() override;

    void Render() override {}
    // Shown again when it was hidden.
    void OnGainFocus() override;
    // "MouseOver"; the scripts hear of no enter or leave.
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string&) override {}

    void OnAnswer(const std::string&, int) override {}
    void OnNotify(const std::string&, int) override {}
};
