#include "Tessel/AppKit/Screens/ScreenEx.h"

#include <algorithm>

#include "Tessel/AppKit/Entities/AnimExEntity.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {
using QuorFramework::CEntity;
using QuorFramework::EntityManager;

CScreenEx::CScreenEx(const std::string& name) : CScreenEntity(name) {
    if (EntityManager* manager = GetManager()) manager->AddEntity(this);
    else
        CHtmlLog::Instance().Warning("CScreenEx: there is no entity manager; the screen \"" + name +
                                     "\" is not managed.");
}

CScreenEx::~CScreenEx() {
    m_inDestructor = true;
    // A derived screen's finish hook is gone by now: only the delegate hears of it.
    if (!m_finished) {
        m_finished = true;
        if (m_delegate) m_delegate->ScreenDidFinish(this);
    }
    if (m_delegate) m_delegate->ScreenWillBeDestroyed(this);
    // Scripts told of the finish may have handed this screen the focus again; the
    // manager's own clean-up has already run, so the screen leaves the stack here.
    if (EntityManager* manager = GetManager()) {
        const std::vector<CEntity*>& stack = manager->GetFocusStack();
        if (std::find(stack.begin(), stack.end(), this) != stack.end()) manager->ReleaseFocus(this);
    }
    // The animations go next (each gives back its texture handle when its last user
    // goes), then the timer, whose pending actions end without being run.
}

void CScreenEx::Update(float dt) {
    CScreenEntity::Update(dt);
    if (!m_timer.IsPaused()) m_timer.Update(dt);
}

void CScreenEx::Show() {
    OnScreenShow();
    ScreenShow();
}

void CScreenEx::ScreenDestroy() {
    if (m_inDestructor) return;
    CScreenEntity::ScreenDestroy();
    Finish();
    StopChildren();
}

void CScreenEx::OnScreenShow() {}
void CScreenEx::OnScreenFinish() {}

void CScreenEx::OnButtonMouseEnter(const std::string& name) {
    CScriptManager::Instance().CallFunction("ScreenButtonMouseEnter", name);
}

void CScreenEx::OnButtonMouseLeave(const std::string& name) {
    CScriptManager::Instance().CallFunction("ScreenButtonMouseLeave", name);
}

void CScreenEx::Finish() {
    if (m_finished) return;
    m_finished = true;
    OnScreenFinish();
    if (m_delegate) m_delegate->ScreenDidFinish(this);
}

CAnimExEntity* CScreenEx::CreateAnimation(const std::string& textureName) {
    std::shared_ptr<CAnimation> animation(CreateAnimationByTextureName(textureName));
    CAnimExEntity* entity = CreateAnimationEntity();
    entity->SetSharedAnimation(animation);
    entity->AttachTo(this);
    m_animations.push_back(animation);
    return entity;
}

CAnimExEntity* CScreenEx::CreateAnimationByRef(const std::string& name) {
    CAnimExEntity* entity = CreateAnimationEntity();
    entity->SetAnimRef(name);
    entity->AttachTo(this);
    return entity;
}

bool CScreenEx::IsManaged(const CEntity* entity) {
    EntityManager* manager = entity ? entity->GetManager() : nullptr;
    if (!manager) return false;
    const std::vector<CEntity*>& joined = manager->GetEntities();
    const std::vector<CEntity*>& added = manager->GetAddedThisFrame();
    return std::find(joined.begin(), joined.end(), entity) != joined.end() ||
           std::find(added.begin(), added.end(), entity) != added.end();
}

void CScreenEx::AttachElement(CEntity* entity) {
    if (!entity) return;
    // An entity the manager owns already (a factory's) is only attached.
    if (!IsManaged(entity))
        if (EntityManager* manager = GetManager()) manager->AddEntity(entity);
    entity->AttachTo(this);
}

CScreenEx* CreateScreen() { return new CScreenEx(""); }

}  // namespace Tessel
