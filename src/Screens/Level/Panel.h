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
    // The y of the background part in sight.
    static constexpr float kBackShownY = 720.0f;
    // Every slide of a mode change takes this long.
    static constexpr float kMoveTime = 0.3f;
    // The font of the task texts and of the "BACK" label.
    static constexpr const char* kItemsFont = "data/FontUnicode/items.fnt";
    // Full recharge times, in seconds.
    static constexpr float kHintTime = 60.0f;
    static constexpr float kHintTimeExpert = 90.0f;
    static constexpr float kMiniGameTime = 120.0f;
    static constexpr float kMiniGameTimeExpert = 180.0f;

    // Runs "data/Scripts/screens/panel.lua" and "PanelOnSceneLoad"(panel), which creates
    // the parts; then the "BACK" label on "button_down_r", "button_down_l" hidden and the
    // timer pictures' depths.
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
    void OnButtonDepress(const std::string&) override {}
    // The sound "MouseOver", once.
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string&) override {}

    // "EXIT_TO_MENU" ends the level, "Resume" resumes the panel.
    void OnAnswer(const std::string& answer, int value) override;
    void OnNotify(const std::string& notice, int value) override {}

    CLevelScreen* GetLevelScreen() const { return m_levelScreen; }
    // The part under the mouse from the last update, or null (also once that part is
    // gone).
    Tessel::CGameObjectBase* GetObjectUnderMouse() const;
    void IgnoreOnTestPoint(const std::string& name) { m_ignored.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { m_ignored.erase(name); }
    bool IsIgnoredOnTestPoint(const std::string& name) const { return m_ignored.count(name) != 0; }

    // The hint (or, in a mini-game, the skip) recharge. A negative delay counts as 0.
    bool IsHintEnabled() const { return m_delay <= 0.0f; }
    void SetDelayTimer(float seconds);
    float GetDelayTimer() const { return m_delay; }
    bool IsInMiniGame() const { return m_miniGame; }

    // The layouts; the current mode changes nothing.
    void SetMode(EPanelMode mode);
    EPanelMode GetMode() const { return m_mode; }

    // The task list: the texts built again from the level's tasks, one task's text
    // rewritten (when a found object arrives), shown or hidden, and a text's screen
    // position (where a found object flies to).
    void FillTaskList();
    void UpdateTaskText(const CTask& task, Tessel::CTextEntity* text);
    // Nothing for a task without a text.
    void RefreshTaskText(const CTask& task);
    void ShowTaskTexts(bool visible);
    bool AreTaskTextsVisible() const { return m_textsVisible; }
    // (0, 0) with a Warning row for a key without a text.
    hgeVector GetTaskTextPos(const std::string& taskKey) const;
    // Faded, with a thin black line over its width.
    void MarkTaskTextDone(Tessel::CTextEntity* text);
    // The text of a task key, or null.
    Tessel::CTextEntity* GetTaskText(const std::string& taskKey) const;

    // The panel's part of that name, or null: a Warning row the first time a name is
    // missing.
    Tessel::CGameObjectBase* Part(const std::string& name);
    // The part "background" found at construction, while it is still registered.
    Tessel::CGameObjectBase* GetBackground() const;

    // "CPanel", "GetStartHintTimer", "GetStartMiniGameTimer" and "PANEL_BACK_HIDDEN_Y".
    static bool RegisterLuaClass();

private:
    bool IsRegistered(const Tessel::CGameObjectBase* object) const;
    // Entity operations on a part by name; nothing when it is missing.
    void ShowPart(const std::string& name);
    void HidePart(const std::string& name);
    void SetPartVisible(const std::string& name, bool visible);
    void StopPart(const std::string& name);
    void GoPart(const std::string& name);
    // The slides of parts that are stopped themselves (the recharge stops the buttons),
    // which the entity pass skips: they go on with the panel's own time.
    void UpdateHeldSlides(float dt);
    // Clips "timer_back2" to the part of the picture that has filled up.
    void ClipTimerPicture(float fraction);
    // The current player's "HintTimer".
    void StoreHintTimer() const;

    // The line of a task into a text; markDone false for measuring, which must leave
    // nothing on screen.
    void WriteTaskLine(const CTask& task, Tessel::CTextEntity* text, bool markDone);
    // The width a task's line takes, from a text made and discarded for it.
    float MeasureTask(const CTask& task);
    void ComputeTaskOrder();

    CLevelScreen* m_levelScreen;
    Tessel::CGameObjectBase* m_background = nullptr;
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
    std::set<std::string> m_missingReported;
};

// The full recharge times: 60 s and 120 s, 90 s and 180 s for an expert player.
float GetStartHintTimer();
float GetStartMiniGameTimer();
// Whether the current player chose the expert play mode; false without a player.
bool IsExpertPlayer();
