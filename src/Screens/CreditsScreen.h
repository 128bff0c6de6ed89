// The credit roll: the two logos, the sections with their name lines and the closing
// text scroll up through a clipping rectangle. Cyclic, the roll starts again below the
// rectangle once it has passed its top; otherwise the screen stays paused on its last
// frame. Any button of the screen closes it.
#pragma once

#include <string>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/RenderContext.h"
#include "Tessel/Core/ResourceManager.h"

class CreditsScreen : public Tessel::CScreenEx, public Tessel::CRenderClipper {
public:
    // "credits", over the whole game picture.
    CreditsScreen();
    ~CreditsScreen() override;

    // The screen's update, then the scroll.
    void Update(float dt) override;
    // The roll inside the rectangle; the shared font and logo sprites are left as they
    // were.
    void Render() override;
    // Neither changes anything: the roll has no focus handling.
    void OnGainFocus() override;
    void OnLostFocus() override;
    // "BtnPress", then the screen is destroyed and gives up the focus.
    void ButtonPress(const std::string& name) override;

    void OnButtonPress(const std::string& name) override;
    // "BtnOver"; the scripts are not told.
    void OnButtonMouseEnter(const std::string& name) override;

    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool IsCyclic() const { return m_cyclic; }
    void SetSpeed(float pixelsPerSecond) { m_speed = pixelsPerSecond; }
    float GetSpeed() const { return m_speed; }
    // The rectangle, which also clips; the roll starts again below its bottom edge.
    void SetRect(float x, float y, float w, float h);
    float GetScrollOffset() const { return m_scrollOffset; }
    // -1 until the first draw.
    float GetRollHeight() const { return m_rollHeight; }

    // "CreditsScreen" and "CreateCreditsScreen".
    static bool RegisterLuaClass();

private:
    struct SRect {
        float x, y, w, h;
    };

    bool m_cyclic = true;
    float m_scrollOffset = 0.0f;
    float m_speed = 30.0f;
    float m_rollHeight = -1.0f;
    SRect m_rect = {0.0f, 0.0f, 0.0f, 0.0f};
    // Taken once: the roll is drawn every frame.
    Tessel::CResourceManager::FontPtr m_font;
    std::vector<std::string> m_headings;
    std::string m_closing;
};

// A new credits screen, owned by the entity manager.
CreditsScreen* CreateCreditsScreen();
