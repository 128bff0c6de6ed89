/*
 * Shows the player profiles through a sliding window of rows. m_selectedIndex counts from the
 * start of the whole list, the list box from its first visible row, and m_top is the difference:
 * Fill subtracts it and SyncSelection adds it back. SyncSelection has to read a click before Fill
 * clears the box, so both scroll methods call it first.
 */
#include "src/Screens/PlayersScreen.h"

#include <algorithm>
#include <vector>

#include "Tessel/Core/Singleton.h"
#include "Tessel/Saving/Player.h"
#include "engine/Core/EntityManager.h"
#include "engine/Entities/ListboxEntity.h"
#include "src/Base/GameManager/GameManager.h"

using QuorFramework::CListboxEntity;

namespace {

const char kListboxName[] = "PL";
const char kFontName[] = "IngameMenu";
const DWORD kSelectionColor = 0x96B4AD92;
const float kListX = 512.0f, kListY = 384.0f;
const float kListWidth = 450.0f, kListHeight = 370.0f;

CGameManager& Manager() { return Tessel::CSingleton<CGameManager>::Instance(); }

}  // namespace

CPlayersScreen::CPlayersScreen(const std::string& name) : CScreenEx(name) {
    m_listbox = new CListboxEntity(kListboxName, this);
    m_listbox->SetXY(kListX, kListY);
    m_listbox->AttachTo(this);
    m_listbox->SetZ(1.0f);
    m_listbox->SetSize(kListWidth, kListHeight);
    m_listbox->SetFont(kFontName);
    m_listbox->SetSelectionColor(kSelectionColor);
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(m_listbox);
    // Comes after the size and font are set, because the number of rows depends on both.
    ReloadData();
}

CPlayersScreen::~CPlayersScreen() = default;

CListboxEntity* CPlayersScreen::GetListbox() const {
    // A destroyed child has left the children by the time it is deleted.
    const std::vector<QuorFramework::CEntity*>& children = GetChildren();
    // Only the pointer value is compared, so nothing is read through m_listbox when the box is
    // already deleted.
    return std::find(children.begin(), children.end(), m_listbox) != children.end() ? m_listbox : nullptr;
}

int CPlayersScreen::GetWindowRows() const {
    const CListboxEntity* listbox = GetListbox();
    // A row height of zero, which would break the division below, falls back to the full ten rows.
    if (!listbox || !(listbox->GetRowHeight() > 0.0f)) return kWindowRows;
    // The rows the list box draws: row r while r + 1 < box height / row height.
    const hgeRect& box = listbox->GetRect();
    // A box 370 high with rows of 40 gives 9.25 and so 9 rows; rows of 37 give exactly 10 and, as
    // the test is strict, also 9.
    const float fit = (box.y2 - box.y1) / listbox->GetRowHeight();
    int rows = 0;
    while (rows < kWindowRows && float(rows + 1) < fit) ++rows;
    // At least one row, even in a tiny box, so that rows - 1 in ReloadData cannot be negative.
    return std::max(rows, 1);
}

int CPlayersScreen::PlayerCount() const { return Manager().GetProfilesCount(); }

// 12 players in 10 rows give 2; 4 players give -6, raised to 0.
int CPlayersScreen::MaxTop() const { return std::max(PlayerCount() - GetWindowRows(), 0); }

void CPlayersScreen::Fill() {
    CListboxEntity* listbox = GetListbox();
    if (!listbox) return;
    listbox->Clear();
    const std::vector<Tessel::SPlayer*>& players = Manager().GetPlayers();
    const int end = std::min(m_top + GetWindowRows(), int(players.size()));
    for (int i = std::max(m_top, 0); i < end; ++i) listbox->AddItem(players[size_t(i)]->name, 0);
    // After scrolling, the selection may lie outside the window: player 0 with top row 1 gives -1.
    listbox->SetSelectedIndex(m_selectedIndex - m_top);
}

void CPlayersScreen::ReloadData() {
    const std::vector<Tessel::SPlayer*>& players = Manager().GetPlayers();
    const Tessel::SPlayer* current = Manager().GetCurrPlayer();
    // With no current player, or one not in the list, the earlier selection stays.
    for (size_t i = 0; i < players.size(); ++i)
        if (current && players[i] == current) {
            m_selectedName = current->name;
            m_selectedIndex = int(i);
            break;
        }
    const int rows = GetWindowRows();
    // Moves the window only as far as needed: with 10 rows and top 0, selecting 11 makes the top
    // 2.
    if (m_selectedIndex < m_top) m_top = m_selectedIndex;
    else if (m_selectedIndex > m_top + rows - 1) m_top = m_selectedIndex - (rows - 1);
    // Pulls the window back when the list has become shorter: top 5 with 12 players and 10 rows
    // becomes 2.
    if (int(players.size()) < m_top + rows) m_top = std::max(int(players.size()) - rows, 0);
    Fill();
}

void CPlayersScreen::SyncSelection() {
    const CListboxEntity* listbox = GetListbox();
    const CListboxEntity::SItem* item = listbox ? listbox->GetSelectedItem() : nullptr;
    // No selected row means the selection is outside the window or was never made, so the stored
    // one is kept.
    if (!item) return;
    m_selectedIndex = listbox->GetSelectedIndex() + m_top;
    m_selectedName = item->text;
}

void CPlayersScreen::Update(float dt) {
    SyncSelection();
    CScreenEx::Update(dt);
}

// Uses the name stored by the last ReloadData or SyncSelection.
void CPlayersScreen::PerformOK() { Manager().SetCurrPlayer(m_selectedName, true); }

void CPlayersScreen::ScrollUp() {
    // Must run before m_top changes: row 3 under top 2 is player 5, but would be read as 4 once
    // the top is 1.
    SyncSelection();
    m_top = std::clamp(m_top - 1, 0, MaxTop());
    Fill();
}

void CPlayersScreen::ScrollDown() {
    SyncSelection();
    m_top = std::clamp(m_top + 1, 0, MaxTop());
    Fill();
}

bool CPlayersScreen::ScrollUpEnabled() const { return PlayerCount() > GetWindowRows() && m_top > 0; }

// With 12 players and 10 rows this holds for tops 0 and 1 and fails at 2, the value of MaxTop.
bool CPlayersScreen::ScrollDownEnabled() const { return m_top + GetWindowRows() < PlayerCount(); }

CPlayersScreen* CreatePlayersScreen() { return new CPlayersScreen(""); }
