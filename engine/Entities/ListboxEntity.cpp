/*
 * Keeps text rows and one selected index, draws the rows that fit from the first visible one, and
 * turns a press into a selection. The mouse handling comes from the base class, which calls
 * OnLeftButton; drawing and row picking share the row height, so both follow the font. The font is
 * looked up by name at each use rather than kept.
 */
#include "engine/Entities/ListboxEntity.h"

#include <cmath>

#include "engine/Core/Engine.h"
#include "engine/Entities/DrawHelpers.h"
#include "engine/Font/hgefont.h"
#include "hgeresource.h"
#include "hgesprite.h"

namespace QuorFramework {

namespace {

constexpr float kRowHeightWithoutFont = 35.0f;

}  // namespace

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener)
    : m_pListener(listener), m_bar(new hgeSprite(0, 0.0f, 0.0f, 1.0f, 1.0f)) {
    hgeFont::InstallResourceLoader();
    SetName(name);
    m_bar->SetColor(0x64646464);
    m_fontName = "Main";
    hgeFont* font = Font();
    // A font 40 pixels high gives rows of 40 * 0.5 + 15 = 35 pixels.
    m_rowHeight = font ? font->GetHeight() * 0.5f + 15.0f : kRowHeightWithoutFont;
}

CListboxEntity::~CListboxEntity() { Clear(); }

hgeFont* CListboxEntity::Font() const {
    hgeResourceManager* resources = m_pEngine ? m_pEngine->GetResourceManager() : nullptr;
    return resources ? resources->GetFont(m_fontName.c_str()) : nullptr;
}

void CListboxEntity::SetFont(const std::string& fontName) {
    m_fontName = fontName;
    hgeFont* font = Font();
    m_rowHeight = font ? font->GetHeight() * 0.5f + 15.0f : kRowHeightWithoutFont;
}

void CListboxEntity::AddItem(const std::string& text, int id) {
    if (text.empty()) return;
    std::unique_ptr<SItem> item(new SItem);
    item->id = id;
    item->text = text;
    m_items.push_back(std::move(item));
}

void CListboxEntity::Clear() {
    m_items.clear();
    // The old index would otherwise select a row again as soon as enough new items were added.
    m_selected = -1;
}

void CListboxEntity::SetSelectedIndex(int index) {
    // An index out of range keeps the current selection, so -1 does not deselect; Clear does.
    if (index >= 0 && size_t(index) < m_items.size()) m_selected = index;
}

const CListboxEntity::SItem* CListboxEntity::GetSelectedItem() const {
    return m_selected >= 0 && size_t(m_selected) < m_items.size() ? m_items[size_t(m_selected)].get() : nullptr;
}

void CListboxEntity::SetSize(float w, float h) {
    const float x1 = GetScrX() - w / 2.0f, y1 = GetScrY() - h / 2.0f;
    m_rect.Set(x1, y1, x1 + w, y1 + h);
}

void CListboxEntity::Update(float dt) { CGUIEntity::Update(dt); }

void CListboxEntity::Render() {
    if (m_items.empty()) return;
    const float w = m_rect.x2 - m_rect.x1, h = m_rect.y2 - m_rect.y1;
    const float X = GetScrX(), Y = GetScrY();
    const float a = GetScrOpacity();
    // Without the font the rows are left empty; the selection bar still shows.
    hgeFont* font = Font();
    if (font) font->SetColor(drawing::FadeAlpha(0xFFFFFFFF, a));
    for (int r = 0;; ++r) {
        const long i = long(m_firstVisible) + r;
        // Stops after the last item or at the first row whose bottom is not strictly above the
        // rectangle's. With a height of 105 and rows of 35 the limit is 3, so r = 0 and 1 are
        // drawn and r = 2, which would end exactly on the edge, is not.
        if (i < 0 || size_t(i) >= m_items.size() || !(float(r + 1) < h / m_rowHeight)) break;
        const float top = Y - h / 2.0f + float(r) * m_rowHeight;
        if (i == m_selected) {
            m_bar->SetColor(drawing::FadeAlpha(m_selectionColor, a));
            m_bar->RenderStretch(X - w / 2.0f, top, X + w / 2.0f, Y - h / 2.0f + float(r + 1) * m_rowHeight);
        }
        // The text is centred on the entity's x and placed 4 pixels above the row's top (-7 + 3).
        if (font)
            font->Render(X, Y - h / 2.0f - 7.0f + float(r) * m_rowHeight + 3.0f, HGETEXT_CENTER,
                         m_items[size_t(i)]->text.c_str());
    }
    // The font belongs to the resource manager and may be drawn with elsewhere, so the faded
    // colour must not stay in it.
    if (font) font->SetColor(0xFFFFFFFF);
}

void CListboxEntity::OnLeftButton(bool pressed) {
    // The press selects and is reported; the release changes nothing, so the listener's
    // view of the selection on the press is the one that stays.
    if (!pressed) return;
    const float mouseY = m_pEngine ? m_pEngine->m_mouseY : 0.0f;
    // With the rectangle's top at 100, rows of 35 and the mouse at 180, 80 / 35 is about 2.29,
    // which gives row 2 when the first visible row is 0.
    const float row = std::trunc((mouseY - m_rect.y1) / m_rowHeight + float(m_firstVisible));
    if (row >= 0.0f && row < float(m_items.size())) m_selected = int(row);
    // Called after the selection is stored, so the listener can read the new one from the list
    // box. A press below the last item also gets here, with the selection unchanged.
    if (m_pListener) m_pListener->OnListboxClicked(GetName(), "11111");
}

}  // namespace QuorFramework
