#include "Tessel/AppKit/Screens/ScreenEntity.h"

#include "engine/Movie/MovieEntity.h"

namespace Tessel {
using QuorFramework::CEntity;

CScreenEntity::CScreenEntity(const std::string& name) { m_name = name; }

CScreenEntity::~CScreenEntity() = default;

void CScreenEntity::Update(float dt) {
    // From the screen's own opacity: a child screen that started from its composed
    // opacity (own times the parent's) would jump at the first step and end early.
    float level = m_opacity;
    if (m_fadingIn) {
        level += m_fadeSpeedMultiplier * dt;
        SetOpacity(level);
        if (level >= 1.0f) m_fadingIn = false;
    }
    if (m_fadingOut) {
        level -= m_fadeSpeedMultiplier * dt;
        SetOpacity(level);
        if (level <= 0.0f) {
            m_fadingOut = false;
            m_hidden = true;
            UpdateVisibility();
            if (m_destroyAfterFade) Destroy();
            else m_paused = true;
        }
    }
}

void CScreenEntity::Stop() {
    CGUIControl::Stop();
    // Movies halt their sound with the screen. Other children keep their own pause
    // state: their updates are skipped anyway while an ancestor is paused.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (QuorFramework::CMovieEntity* movie = dynamic_cast<QuorFramework::CMovieEntity*>(m_children[i]))
            movie->Stop();
}

void CScreenEntity::Go() {
    CGUIControl::Go();
    for (size_t i = 0; i < m_children.size(); ++i)
        if (QuorFramework::CMovieEntity* movie = dynamic_cast<QuorFramework::CMovieEntity*>(m_children[i])) movie->Go();
}

void CScreenEntity::OnGainFocus() { m_hasFocus = true; }
void CScreenEntity::OnLostFocus() { m_hasFocus = false; }
bool CScreenEntity::HasFocus() { return m_hasFocus; }
void CScreenEntity::ButtonPress(const std::string&) {}

void CScreenEntity::StopChildren() {
    // By index: a child's Stop may change the list.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Stop();
}

void CScreenEntity::GoChildren() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Go();
}

void CScreenEntity::ScreenShow() {
    m_fadingIn = true;
    m_fadingOut = false;
    m_hidden = false;
    UpdateVisibility();
    m_paused = false;
    GoChildren();
}

void CScreenEntity::ScreenHide() {
    m_fadingOut = true;
    m_fadingIn = false;
    StopChildren();
}

void CScreenEntity::ScreenDestroy() {
    m_destroyAfterFade = true;
    m_fadingOut = true;
    m_fadingIn = false;
    StopChildren();
}

}  // namespace Tessel
