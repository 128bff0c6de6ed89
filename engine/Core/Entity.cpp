/*
 * Implements a tree of drawable nodes linked by raw pointers that do not own each other. A node
 * stores values relative to its parent, and the screen getters combine them up the parent chain on
 * each call, so nothing cached can go stale. Setters write the local value, then notify the
 * subtree or mark the manager's render list dirty. Visibility travels the other way: a change is
 * pushed down the subtree and adds or removes nodes in that list. Destroying only marks nodes;
 * freeing them happens elsewhere.
 */
#include "engine/Core/Entity.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/EffectorBase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace QuorFramework {

CEntity::CEntity() : m_pEngine(g_pEngine) {}

// Children are not deleted here; they become roots. The parent test leaves alone a child that has
// since moved under another entity.
CEntity::~CEntity() {
    Detach();
    for (CEntity* child : m_children)
        if (child->m_pParent == this) child->m_pParent = nullptr;
    m_children.clear();
    // Script-owned entities die whenever Lua collects them: nothing may keep pointing here.
    if (EntityManager* manager = GetManager()) manager->Forget(this);
}

// Looked up through the engine on each call, so once shut-down has cleared the engine's pointer,
// late destructors and setters skip the manager instead of using a deleted one.
EntityManager* CEntity::GetManager() const { return m_pEngine ? m_pEngine->m_pEntityManager : nullptr; }

void CEntity::MarkRenderListDirty() {
    if (EntityManager* manager = GetManager()) manager->MarkRenderListDirty();
}

// ---------------------------------------------------------------- virtual defaults

void CEntity::Update(float) {}
void CEntity::Render() {}
bool CEntity::IsAlive() { return !m_destroyed; }

// Hiding is inherited by the whole subtree, unlike m_visible, which concerns this entity alone.
void CEntity::Hide() {
    m_hidden = true;
    UpdateVisibility();
}

void CEntity::Show() {
    m_hidden = false;
    UpdateVisibility();
}

void CEntity::Stop() { m_paused = true; }
void CEntity::Go() { m_paused = false; }
void CEntity::OnGainFocus() {}
void CEntity::OnLostFocus() {}
void CEntity::OnAddedToManager() {}
void CEntity::OnAttached() {}

// The index and the re-read size keep the loop valid if an override adds children while it runs.
void CEntity::OnPositionChanged() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->OnPositionChanged();
}

void CEntity::OnScaleChanged() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->OnScaleChanged();
}

// ---------------------------------------------------------------- composed values

float CEntity::GetScrAngle() const { return m_pParent ? m_angle + m_pParent->GetScrAngle() : m_angle; }
float CEntity::GetScrZ() const { return m_pParent ? m_z + m_pParent->GetScrZ() : m_z; }
float CEntity::GetScrScaleX() const { return m_pParent ? m_scaleX * m_pParent->GetScrScaleX() : m_scaleX; }
float CEntity::GetScrScaleY() const { return m_pParent ? m_scaleY * m_pParent->GetScrScaleY() : m_scaleY; }
float CEntity::GetScrOpacity() const { return m_pParent ? m_opacity * m_pParent->GetScrOpacity() : m_opacity; }

float CEntity::GetScrScale() const {
    float sx = GetScrScaleX(), sy = GetScrScaleY();
    return sx > sy ? sx : sy;
}

// The local offset is scaled by the parent's screen scale, then turned by its screen angle in
// radians, then added to its screen position. With a parent at (100, 50), scale 2 and a quarter
// turn, a child at (10, 0) lands at (100, 70).
float CEntity::GetScrX() const {
    if (!m_pParent) return m_x;
    const CEntity* p = m_pParent;
    float a = p->GetScrAngle();
    return p->GetScrX() + m_x * p->GetScrScaleX() * std::cos(a) - m_y * p->GetScrScaleY() * std::sin(a);
}

float CEntity::GetScrY() const {
    if (!m_pParent) return m_y;
    const CEntity* p = m_pParent;
    float a = p->GetScrAngle();
    return p->GetScrY() + m_x * p->GetScrScaleX() * std::sin(a) + m_y * p->GetScrScaleY() * std::cos(a);
}

float CEntity::GetScrXUnrotated() const {
    return m_pParent ? m_pParent->GetScrXUnrotated() + m_x * m_pParent->GetScrScaleX() : m_x;
}

float CEntity::GetScrYUnrotated() const {
    return m_pParent ? m_pParent->GetScrYUnrotated() + m_y * m_pParent->GetScrScaleY() : m_y;
}

// Zero means "inherit": the nearest ancestor with a nonzero layer decides, and a root returns its
// own value even when zero.
float CEntity::GetLayer() const {
    if (m_layer != 0.0f || !m_pParent) return m_layer;
    return m_pParent->GetLayer();
}

bool CEntity::IsHidden() const {
    for (const CEntity* e = this; e; e = e->m_pParent)
        if (e->m_hidden) return true;
    return false;
}

bool CEntity::IsPaused() const {
    for (const CEntity* e = this; e; e = e->m_pParent)
        if (e->m_paused) return true;
    return false;
}

// ---------------------------------------------------------------- setters

void CEntity::SetX(float x) {
    m_x = x;
    OnPositionChanged();
}

void CEntity::SetY(float y) {
    m_y = y;
    OnPositionChanged();
}

void CEntity::SetXY(float x, float y) {
    m_x = x;
    m_y = y;
    OnPositionChanged();
}

// Divides by the parent's own scale, not its screen scale, as the tree always has.
void CEntity::SetScrX(float x) {
    m_x = m_pParent ? (x - m_pParent->GetScrX()) / m_pParent->m_scaleX : x;
    OnPositionChanged();
}

void CEntity::SetScrY(float y) {
    m_y = m_pParent ? (y - m_pParent->GetScrY()) / m_pParent->m_scaleY : y;
    OnPositionChanged();
}

// Undoes the parent's turn before its scale, the reverse of GetScrX and GetScrY. With a parent at
// (100, 50), scale 1 and a quarter turn, the target (100, 70) gives the offset (0, 20), which
// turns back to the local position (20, 0). The parent's scales must not be zero.
void CEntity::SetScrXY(float x, float y) {
    if (!m_pParent) {
        m_x = x;
        m_y = y;
    } else {
        const CEntity* p = m_pParent;
        float a = -p->GetScrAngle();
        float dx = x - p->GetScrX(), dy = y - p->GetScrY();
        float u = dx * std::cos(a) - dy * std::sin(a);
        float w = dx * std::sin(a) + dy * std::cos(a);
        m_x = u / p->m_scaleX;
        m_y = w / p->m_scaleY;
    }
    OnPositionChanged();
}

// Descendants add this z in GetScrZ, so the change shifts the depth of the whole subtree.
void CEntity::SetZ(float z) {
    m_z = z;
    MarkRenderListDirty();
}

void CEntity::SetScrZ(float z) {
    m_z = m_pParent ? z - m_pParent->GetScrZ() : z;
    MarkRenderListDirty();
    OnPositionChanged();
}

void CEntity::SetLayer(float layer) {
    m_layer = layer;
    MarkRenderListDirty();
}

void CEntity::SetOpacity(float opacity) {
    // NaN, like anything out of range, ends up inside [0, 1].
    m_opacity = opacity >= 1.0f ? 1.0f : (opacity > 0.0f ? opacity : 0.0f);
}

void CEntity::SetScaleX(float s) {
    m_scaleX = s;
    OnScaleChanged();
}

void CEntity::SetScaleY(float s) {
    m_scaleY = s;
    OnScaleChanged();
}

void CEntity::SetScale(float s) {
    m_scaleX = m_scaleY = s;
    OnScaleChanged();
}

// Divides by the parent's screen scale, so GetScrScaleX gives s back: under a screen scale of 2,
// asking for 3 stores 1.5. That scale must not be zero.
void CEntity::SetScrScaleX(float s) {
    m_scaleX = m_pParent ? s / m_pParent->GetScrScaleX() : s;
    OnScaleChanged();
}

void CEntity::SetScrScaleY(float s) {
    m_scaleY = m_pParent ? s / m_pParent->GetScrScaleY() : s;
    OnScaleChanged();
}

void CEntity::SetVisible(bool visible) {
    m_visible = visible;
    UpdateVisibility();
}

// ---------------------------------------------------------------- tree

void CEntity::AttachTo(CEntity* parent) {
    if (!parent) return;
    // Refuses a loop in the tree, since the walks up to the root and the recursive walks down
    // would never end in one.
    for (const CEntity* e = parent; e; e = e->m_pParent) {
        if (e == this) {
            CHtmlLog::Instance().Warning("AttachTo refused: \"" + GetFullName() + "\" cannot be attached to \"" +
                                         parent->GetFullName() + "\", which is itself or one of its descendants.");
            return;
        }
    }
    // Leaves the old parent first, so the entity is not listed under two parents.
    Detach();
    m_pParent = parent;
    parent->m_children.push_back(this);
    // Runs after linking because the new ancestors may be hidden; OnAttached then sees the
    // finished link and the updated render list.
    UpdateVisibility();
    OnAttached();
}

void CEntity::Detach() {
    if (!m_pParent) return;
    std::vector<CEntity*>& siblings = m_pParent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_pParent = nullptr;
}

std::string CEntity::GetFullName() const {
    if (!m_pParent) return m_name;
    return m_pParent->GetFullName() + "." + m_name;
}

// For "b" under "a", the name "a.b" loses "b", then the dot, then "a", and matches because nothing
// is left at the root. "x.a.b" still holds "x." there and fails.
bool CEntity::FullNameEquals(std::string_view fullName) const {
    // Compares from the end without building the dotted name.
    const CEntity* e = this;
    for (;;) {
        const std::string& own = e->m_name;
        if (fullName.size() < own.size() || fullName.substr(fullName.size() - own.size()) != own) return false;
        fullName.remove_suffix(own.size());
        if (!e->m_pParent) return fullName.empty();
        if (fullName.empty() || fullName.back() != '.') return false;
        fullName.remove_suffix(1);
        e = e->m_pParent;
    }
}

// Marks the subtree as no longer alive but frees and unlinks nothing, so pointers to it stay valid
// for now.
void CEntity::Destroy() {
    m_destroyed = true;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Destroy();
}

void CEntity::DestroyChildren() {
    while (!m_children.empty()) {
        CEntity* child = m_children.back();
        child->Destroy();
        child->Detach();
        // Detach removes the child only from the list of its current parent. An entry whose parent
        // pointer leads elsewhere would stay last here and the loop would never end.
        if (!m_children.empty() && m_children.back() == child) m_children.pop_back();  // a stale entry
    }
}

// Looks at direct children only. From effector, sprite, effector, slot 0 is emptied, the sprite
// moves into it and is passed over, and the second effector is then removed from slot 1.
void CEntity::DestroyEffectors() {
    size_t i = 0;
    while (i < m_children.size()) {
        CEntity* child = m_children[i];
        if (dynamic_cast<CEffector*>(child)) {
            child->Destroy();
            child->Detach();                                           // the next child moves into slot i
            if (i < m_children.size() && m_children[i] == child) ++i;  // a stale entry
        } else {
            ++i;
        }
    }
}

void CEntity::UpdateVisibility() {
    EntityManager* manager = GetManager();
    if (!manager) return;
    // Ancestors are walked once here; the recursion below carries the result down instead of
    // repeating the walk for each node.
    UpdateVisibility(manager, m_pParent && m_pParent->IsHidden());
}

void CEntity::UpdateVisibility(EntityManager* manager, bool parentHidden) {
    bool hidden = parentHidden || m_hidden;
    // The m_inRenderList tests prevent a second add or remove, so repeated calls are harmless.
    if (!m_visible || m_destroyed || hidden) {
        if (m_inRenderList) manager->RemoveFromRenderList(this);
    } else if (!m_inRenderList) {
        manager->AddToRenderList(this);
    }
    // Only hiding is passed down. An entity that is merely not visible, such as an effector, does
    // not take its children out of the render list.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->UpdateVisibility(manager, hidden);
}

}  // namespace QuorFramework
