// The players screen: the player profiles in a list box "PL", shown as a window of ten
// rows around the current player, and the choice of the current player from it.
#pragma once

#include <string>

#include "Tessel/AppKit/Screens/ScreenEx.h"

namespace QuorFramework {
class CListboxEntity;
}

class CPlayersScreen : public Tessel::CScreenEx {
public:
    // The rows of the window, when the box holds them with its font.
    static constexpr int kWindowRows = 10;

    // Builds the list box and fills it around the current player.
    explicit CPlayersScreen(const std::string& name);
    ~CPlayersScreen() override;

    // Takes over a row clicked in the list, then the screen's own update.
    void Update(float dt) override;

    // Makes the selected player current (quietly).
    void PerformOK();
    const std::string& GetSelectedPlayer() const { return m_selectedName; }
    // The window one row up or down; it stops at either end of the list.
    void ScrollUp();
    void ScrollDown();
    bool ScrollUpEnabled() const;
    bool ScrollDownEnabled() const;
    // Selects the current player and moves the window to show it.
    void ReloadData();

    int GetTop() const { return m_top; }
    int GetSelectedIndex() const { return m_selectedIndex; }
    // The rows the window shows: ten, or as many as the box holds when the font is
    // taller (a window longer than the box would hide the selection below it).
    int GetWindowRows() const;
    // The list box, or null once a script has destroyed it.
    QuorFramework::CListboxEntity* GetListbox() const;

    // "PlayersScreen" and "CreatePlayersScreen".
    static bool RegisterLuaClass();

private:
    // A row selected in the list box becomes the selection.
    void SyncSelection();
    // The list box shows the players from the top row on.
    void Fill();
    int PlayerCount() const;
    // The top row that still fills the window (0 for a short list).
    int MaxTop() const;

    QuorFramework::CListboxEntity* m_listbox = nullptr;  // a child, owned by the entity manager
    std::string m_selectedName;
    int m_top = 0;
    int m_selectedIndex = 0;
};

// A new players screen named "", owned by the entity manager.
CPlayersScreen* CreatePlayersScreen();
