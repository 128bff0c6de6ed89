// The loading screen of the game shell: a progress bar that fills at a random pace,
// whatever is being loaded, then a pulsing prompt; the next key finishes the screen
// and ends it. It reads the list of resources to cache from
// "data/Screens/LoadScreen.xml" when it is made; nothing else depends on that list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenEx.h"

namespace Tessel {
class CProgressBar;
class CTextEntity;
}  // namespace Tessel

class CLoadScreen : public Tessel::CScreenEx {
public:
    // Opaque and shown; the prompt is made here and joins the screen when it is shown.
    explicit CLoadScreen(const std::string& name);
    // Ends the prompt too, wherever it is.
    ~CLoadScreen() override;

    // The fades (not the timer); then the bar until it is full, then the prompt and the
    // key that ends the screen.
    void Update(float dt) override;
    // Attaches the prompt.
    void OnScreenShow() override;
    // Takes the bar away and ends the prompt.
    void OnScreenFinish() override;

    // The old bar is detached and destroyed; the new one is handed to the entity
    // manager (unless it holds it already) and attached. The current bar again changes
    // nothing; null only takes the old one away.
    void SetProgressBar(Tessel::CProgressBar* bar);
    // Null once a script has ended the bar.
    Tessel::CProgressBar* GetProgressBar() const;

    const std::vector<std::string>& GetResourcesToCache() const { return m_resourcesToCache; }
    int32_t GetTotal() const { return m_total; }
    bool IsPromptShown() const { return m_promptShown; }
    // Null once it is gone.
    Tessel::CTextEntity* GetPrompt() const;

    // "LoadScreen" and "CreateLoadScreen".
    static bool RegisterLuaClass();

    static constexpr int32_t kFullTotal = 870;

private:
    void ShowPrompt();
    void RemoveProgressBar();

    std::vector<std::string> m_resourcesToCache;
    // Both kept as the entities they are and checked alive before use: a script can end
    // either first.
    QuorFramework::CEntity* m_prompt = nullptr;
    QuorFramework::CEntity* m_progressBar = nullptr;
    bool m_promptShown = false;
    int32_t m_total = 0;
};

// A new loading screen, owned by the entity manager.
CLoadScreen* CreateLoadScreen(const std::string& name);
