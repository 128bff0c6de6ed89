// A vertical list of text rows with a selection bar, drawn with a font of the platform
// resource manager, reporting presses to a listener. Rows are as high as half the font
// plus 15 pixels (35 without the font).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Entities/GUIEntity.h"
#include "engine/Entities/Listeners.h"
#include "hge.h"

class hgeSprite;
class hgeFont;

namespace QuorFramework {

class CListboxEntity : public CGUIEntity {
public:
    struct SItem {
        int id = 0;
        std::string text;
    };

    // The font "Main" until SetFont. The listener is not owned.
    CListboxEntity(const std::string& name, CListboxListener* listener);
    ~CListboxEntity() override;

    void Update(float dt) override;
    void Render() override;
    // Selects the row under the mouse on the press and tells the listener.
    void OnLeftButton(bool pressed) override;
    // The font resource to draw with; sets the row height from it.
    virtual void SetFont(const std::string& fontName);

    // Empty texts are not added.
    void AddItem(const std::string& text, int id);
    void Clear();
    // Ignored outside 0 .. item count - 1.
    void SetSelectedIndex(int index);
    int GetSelectedIndex() const { return m_selected; }
    // The selected item, or null.
    const SItem* GetSelectedItem() const;
    void SetSelectionColor(DWORD color) { m_selectionColor = color; }
    DWORD GetSelectionColor() const { return m_selectionColor; }
    // A rectangle of that size centred on the screen position.
    void SetSize(float w, float h);

    size_t GetItemCount() const { return m_items.size(); }
    const SItem& GetItem(size_t i) const { return *m_items[i]; }
    float GetRowHeight() const { return m_rowHeight; }
    const std::string& GetFontName() const { return m_fontName; }
    int GetFirstVisibleRow() const { return m_firstVisible; }

protected:
    hgeFont* Font() const;

    CListboxListener* m_pListener;
    std::vector<std::unique_ptr<SItem>> m_items;
    float m_rowHeight = 35.0f;
    int m_selected = -1;
    int m_firstVisible = 0;
    std::unique_ptr<hgeSprite> m_bar;
    std::string m_fontName;
    DWORD m_selectionColor = 0x64646464;
};

}  // namespace QuorFramework
