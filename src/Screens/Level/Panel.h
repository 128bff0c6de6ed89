// The strip at the bottom of a level screen: the task list, the hint, skip and inventory
// buttons and their recharge timer, and six layouts the scripts switch between. Its
// pictures (the parts) are scene objects that "data/Scripts/screens/panel.lua" creates;
// the program moves, shows, hides and clips them by name. A child of the level screen.
#pragma once

#include <list>
#include <map>
#include <queue>
#include <set>
#include <string>

#include "Tessel/AppKit/Screens/GameScreen.h"
#include "hgevector.h"
#include "src/Base/QuestionListener.h"

namespace Tessel {
class CGameObjectBase;
class CTextEntity;
}  // namespace Tessel
class CLevelScreen;
class CTask;

// The panel's layout, 0 to 5 (-1 before the first change).
typedef int EPanelMode;

class CPanel : public Tessel::CGameScreen, public CQuestionListener {
public:
    // The y of the background part lowered out of sight ("PANEL_BACK_HIDDEN_Y").
    static constexpr float kBackHiddenY = 797.0f;

    // Runs "data/Scripts/screens/panel.lua" and "PanelOnSceneLoad"(panel), which creates
    // the parts.
    explicit CPanel(CLevelScreen* levelScreen);
    ~CPanel() override;

    // The countdown, "PanelOnUpdate", the part under the mouse with its events, the left
    // button over a part and Escape ("StartIngameMenu").
    void Update(float dt) override;
    void Render() override;
    void OnGainFocus() override;
    // "PanelOnObjectMouseLeave" for the part under the mouse, which is cleared.
    void OnLostFocus() override;
    // "Exit", "Hint" and "Close".
    void ButtonPress(const std::string& name) override;
    void OnButtonPress(const std::string& name) override { ButtonPress(name); }
    void OnButtonMouseEnter(const std::string& name) override;

    void OnAnswer(const std::string& answer, int value) override;
    void OnNotify(const std::string& notice, int value) override {}

    CLevelScreen* GetLevelScreen() const { return m_levelScreen; }
    // The part under the mouse from the last update, or null.
    Tessel::CGameObjectBase* GetObjectUnderMouse() const { return m_objectUnderMouse; }
    void IgnoreOnTestPoint(const std::string& name) { m_ignored.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { m_ignored.erase(name); }

    // The hint (or, in a mini-game, the skip) recharge.
    bool IsHintEnabled() const { return m_delay <= 0.0f; }
    void SetDelayTimer(float seconds);
    float GetDelayTimer() const { return m_delay; }
    bool IsInMiniGame() const { return m_miniGame; }

    // The layouts.
    void SetMode(EPanelMode mode);
    EPanelMode GetMode() const { return m_mode; }

    // The task list: the texts built again from the level's tasks, one task's text
    // rewritten (when a found object arrives), shown or hidden, and a text's screen
    // position (where a found object flies to).
    void FillTaskList();
    void UpdateTaskText(const CTask& task, Tessel::CTextEntity* text);
    void RefreshTaskText(const CTask& task);
    void ShowTaskTexts(bool visible);
    hgeVector GetTaskTextPos(const std::string& taskKey) const;
    void MarkTaskTextDone(Tessel::CTextEntity* text);

    // "CPanel", "GetStartHintTimer", "GetStartMiniGameTimer" and "PANEL_BACK_HIDDEN_Y".
    static bool RegisterLuaClass();

private:
    CLevelScreen* m_levelScreen;
    Tessel::CGameObjectBase* m_background = nullptr;
    Tessel::CGameObjectBase* m_curtain = nullptr;
    std::map<std::string, Tessel::CTextEntity*> m_taskTexts;
    bool m_textsVisible = false;
    Tessel::CGameObjectBase* m_objectUnderMouse = nullptr;
    float m_delay = 0.0f;
    Tessel::CTextEntity* m_backLabel = nullptr;
    bool m_miniGame = false;
    std::list<const CTask*> m_taskOrder;
    std::queue<float> m_columnWidths;
    std::set<std::string> m_ignored;
    EPanelMode m_mode = -1;
};

// The full recharge times: 60 s and 120 s, 90 s and 180 s for an expert player.
float GetStartHintTimer();
float GetStartMiniGameTimer();
