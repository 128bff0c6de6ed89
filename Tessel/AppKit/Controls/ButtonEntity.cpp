/*
 * Turns the mouse calls of the base control into listener calls, script calls and the action, and
 * draws the picture that fits the resulting state. Both constructors end in Place, which hands the
 * button to the entity manager. After that the base update calls OnMouseOver and
 * OnMouseLeftButton, which set the flags that Render reads to choose a picture. TestPoint closes
 * the loop, since its answer decides whether the base sees the mouse over the button at all.
 */
#include "Tessel/AppKit/Controls/ButtonEntity.h"

#include <algorithm>

#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Entities/DrawHelpers.h"
#include "engine/Entities/SpriteHitTest.h"
#include "hge.h"
#include "hgeresource.h"
#include "hgesprite.h"

namespace Tessel {
using QuorFramework::CButtonListener;

namespace {
// A private copy lets Render recolour the picture without changing the sprite it came from. Null
// gives an empty pointer.
CButtonEntity::SpritePtr Copy(const hgeSprite* sprite) {
    return sprite ? CButtonEntity::SpritePtr(new hgeSprite(*sprite)) : CButtonEntity::SpritePtr();
}
}  // namespace

CButtonEntity::CButtonEntity(const std::string& up, const std::string& over, const std::string& down,
                             const std::string& name, CButtonListener* listener) {
    if (!up.empty()) SetSpriteUp(up);
    if (!over.empty()) SetSpriteOver(over);
    if (!down.empty()) SetSpriteDown(down);
    Place(name, listener);
}

CButtonEntity::CButtonEntity(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down, const std::string& name,
                             CButtonListener* listener) {
    SetSpriteUp(up);
    SetSpriteOver(over);
    SetSpriteDown(down);
    Place(name, listener);
}

CButtonEntity::~CButtonEntity() = default;

// Joining the manager comes last, when name, listener and position are already set. As the manager
// takes ownership, a button must be made with new, never on the stack.
void CButtonEntity::Place(const std::string& name, CButtonListener* listener) {
    SetName(name);
    m_listener = listener;
    if (listener) m_listenerLife = listener->GetLifeToken();
    SetXY(0.0f, 0.0f);
    SetZ(1.0f);
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(this);
}

// The weak token expires with the listener, so the raw pointer is handed out just while its target
// lives. Without a listener the token was never set and counts as expired too, which also gives
// null.
CButtonListener* CButtonEntity::GetListener() const { return m_listenerLife.expired() ? nullptr : m_listener; }

// A missing engine, resource manager or sprite all end in an empty picture, and Render then draws
// nothing.
CButtonEntity::SpritePtr CButtonEntity::SpriteByName(const std::string& name) const {
    hgeResourceManager* resources = m_pEngine ? m_pEngine->GetResourceManager() : nullptr;
    return Copy(resources ? resources->GetSprite(name.c_str()) : nullptr);
}

void CButtonEntity::SetSpriteUp(const std::string& name) { m_up = SpriteByName(name); }
void CButtonEntity::SetSpriteOver(const std::string& name) { m_over = SpriteByName(name); }
void CButtonEntity::SetSpriteDown(const std::string& name) { m_down = SpriteByName(name); }
void CButtonEntity::SetSpriteUp(const hgeSprite* sprite) { m_up = Copy(sprite); }
void CButtonEntity::SetSpriteOver(const hgeSprite* sprite) { m_over = Copy(sprite); }
void CButtonEntity::SetSpriteDown(const hgeSprite* sprite) { m_down = Copy(sprite); }

CTextEntity* CButtonEntity::Caption() const {
    // A caption that a script destroyed has left the children when it was deleted.
    if (!m_caption) return nullptr;
    const auto& children = GetChildren();
    // The search compares addresses and doesn't read through m_caption, which may point at a
    // deleted entity.
    return std::find(children.begin(), children.end(), m_caption) != children.end() ? m_caption : nullptr;
}

// Makes a new caption also when the earlier one has left the children, so the result is never
// null; text and settings of the old one are not carried over.
CTextEntity* CButtonEntity::GetCaption() {
    if (CTextEntity* caption = Caption()) return caption;
    CTextEntity* caption = new CTextEntity("");
    caption->AttachTo(this);
    caption->SetXY(0.0f, 0.0f);
    caption->SetZ(1.0f);
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(caption);
    m_caption = caption;
    return caption;
}

void CButtonEntity::SetTitle(const std::string& text) {
    // The text entity fits the text to its box itself.
    GetCaption()->SetText(text);
}

std::string CButtonEntity::GetTitle() const {
    const CTextEntity* caption = Caption();
    return caption ? caption->GetText() : std::string();
}

void CButtonEntity::Update(float dt) {
    if (m_disableIfHidden && !IsVisible()) return;
    CGUIControl::Update(dt);
    // The base drops a press without a release when another control covers the button:
    // once the mouse button is up, the button is up too, as after a release off it.
    if (m_mousePress && !m_leftPressed) {
        HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr;
        // Example: the button is pressed, then another control covers it. The base clears
        // m_leftPressed without a release call, so the down picture stays while the mouse button
        // is held. Once it is up, the flags are cleared and the listener hears the depress, but no
        // action runs.
        if (hge && !hge->Input_GetKeyState(HGEK_LBUTTON)) {
            m_mousePress = false;
            m_pressed = false;
            if (CButtonListener* listener = GetListener()) listener->OnButtonDepress(m_name);
        }
    }
}

void CButtonEntity::OnMouseOver(bool over) {
    if (IsPaused()) return;
    // The name goes to the listener as it is (a button lives until the manager's next
    // pass), so a covered button that hears a leave every frame copies nothing.
    const std::string& name = m_name;
    // The script handler runs on a change alone, whereas the listener and the caption below hear
    // every call. It runs before m_isOver is updated, so a script that asks IsMouseOver inside it
    // still gets the old value.
    if (over != m_isOver) {
        // A copy: the function may set another handler.
        const std::string handler = over ? m_enterHandler : m_leaveHandler;
        if (!handler.empty()) CScriptManager::Instance().CallFunction(handler);
    }
    m_isOver = over;
    if (CButtonListener* listener = GetListener()) {
        if (over) listener->OnButtonMouseEnter(name);
        else listener->OnButtonMouseLeave(name);
    }
    if (CTextEntity* caption = Caption()) caption->OnMouseOver(over);
}

void CButtonEntity::OnMouseLeftButton(bool pressed) {
    if (IsPaused()) return;
    m_pressed = pressed;
    // Kept apart from m_pressed so that Update ends only presses made by the mouse; one set
    // through SetPressed(true) stays.
    m_mousePress = pressed;
    const std::string& name = m_name;
    if (CButtonListener* listener = GetListener()) {
        if (pressed) listener->OnButtonPress(name);
        else listener->OnButtonDepress(name);
    }
    // The base clears m_leftPressed after this call returns, so it is still true on the release of
    // a real press. A release off the button finds m_hovered already false and runs no action.
    if (!pressed && m_leftPressed && m_hovered) FireAction();
}

void CButtonEntity::Stop() {
    // Must come before the base call: OnMouseOver returns at once when paused, and the leave would
    // be lost.
    OnMouseOver(false);
    CGUIControl::Stop();
}

void CButtonEntity::Go() {
    // Resuming comes first for the same reason, or the enter below would be dropped.
    CGUIControl::Go();
    if (HGE* hge = m_pEngine ? m_pEngine->GetHGE() : nullptr) {
        float mx = 0.0f, my = 0.0f;
        hge->Input_GetMousePos(&mx, &my);
        if (TestPoint(mx, my)) OnMouseOver(true);
    }
    m_pressed = false;
    m_mousePress = false;
}

void CButtonEntity::Render() {
    if (!m_up || !m_over || !m_down) return;
    const bool down = m_pressed || !m_enabled;
    // Down wins over mouse-over, and mouse-over over up. The choice is kept because TestPoint
    // falls back on it when there is no over picture.
    m_current = down ? m_down : m_isOver ? m_over : m_up;
    // With a mouse-over scale of 1.2, an enabled button under the mouse is drawn at 1.2 but goes
    // back to 1.0 while held down.
    const float scale = !down && m_isOver ? m_mouseOverScale : 1.0f;
    hgeSprite* picture = m_current.get();

    DWORD own[4];
    for (int i = 0; i < 4; ++i) own[i] = picture->GetColor(i);
    const DWORD rgb = m_enabled ? 0xFFFFFFu : kDisabledGrey;
    // Keeps only the alpha of the first vertex and replaces the colour on all four: 0x80FF0000
    // becomes 0x80FFFFFF when enabled, before the opacity is applied.
    picture->SetColor(QuorFramework::drawing::FadeAlpha((own[0] & 0xFF000000u) | rgb, GetScrOpacity()));
    const float sx = GetScrScaleX() * scale, sy = GetScrScaleY() * scale;
    // A vertical scale of 0 would mean "as the horizontal one" to the sprite.
    if (sx != 0.0f && sy != 0.0f) picture->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), sx, sy);
    // All four: a picture with vertices of different colours keeps them.
    for (int i = 0; i < 4; ++i) picture->SetColor(own[i], i);
}

bool CButtonEntity::TestPoint(float x, float y) {
    if (!IsVisible() || m_opacity < 0.001f) return false;
    // The over picture sets the clickable shape whichever picture is shown, so the shape doesn't
    // change as the state does.
    hgeSprite* picture = m_over ? m_over.get() : m_current.get();
    // Despite its name, m_rectAndTextureTest accepts either: a hit in the rect is enough, and a
    // miss goes on to the pixel test. With m_rectTestOnly, or without a picture, a miss in the
    // rect is final.
    if (!picture || m_rectAndTextureTest || m_rectTestOnly) {
        if (CGUIControl::TestPoint(x, y)) return true;
        if (!picture || m_rectTestOnly) return false;
    }
    // In the button's own frame, at scale 1 whatever the mouse-over scale.
    const hgeVector p = QuorFramework::ScreenToSpritePoint(this, picture, hgeVector(x, y));
    float hx = 0.0f, hy = 0.0f;
    picture->GetHotSpot(&hx, &hy);
    // Turns the point into an offset from the hot spot: with the hot spot at (32, 32), point (40,
    // 30) becomes (8, -2).
    return QuorFramework::IsSpritePixelOpaque(picture, p.x - hx, p.y - hy);
}

CButtonEntity* CreateButton(const std::string& up, const std::string& over, const std::string& down,
                            const std::string& name, CButtonListener* listener) {
    return new CButtonEntity(up, over, down, name, listener);
}

CButtonEntity* CreateButton(const hgeSprite* up, const hgeSprite* over, const hgeSprite* down, const std::string& name,
                            CButtonListener* listener) {
    return new CButtonEntity(up, over, down, name, listener);
}

}  // namespace Tessel
