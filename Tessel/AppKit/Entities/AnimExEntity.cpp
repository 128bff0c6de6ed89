#include "Tessel/AppKit/Entities/AnimExEntity.h"

#include "Tessel/Core/Animation.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "hgeresource.h"

namespace Tessel {

CAnimExEntity::CAnimExEntity() {}

// The base deletes an owned animation; a shared one goes with the last share.
CAnimExEntity::~CAnimExEntity() = default;

void CAnimExEntity::SetAnimRef(const std::string& name) {
    hgeResourceManager* resources = m_pEngine ? m_pEngine->GetResourceManager() : nullptr;
    hgeAnimation* found = resources && !name.empty() ? resources->GetAnimation(name.c_str()) : nullptr;
    if (!found) {
        CHtmlLog::Instance().Warning("SetAnimRef: the resource script has no animation \"" + name + "\".");
        return;
    }
    // A copy of its own: a shared original would be stepped once per entity each frame
    // and would carry one entity's frame, colour and mode into the others.
    SetAnimationCopy(found);
    m_shared.reset();
}

void CAnimExEntity::SetSharedAnimation(const std::shared_ptr<CAnimation>& animation) {
    DeleteAnimation();
    m_shared = animation;
    m_pAnimation = animation.get();
    m_ownsAnimation = false;
}

CAnimExEntity* CreateAnimationEntity() {
    CAnimExEntity* entity = new CAnimExEntity();
    if (QuorFramework::EntityManager* manager = entity->GetManager()) manager->AddEntity(entity);
    else CHtmlLog::Instance().Warning("CreateAnimationEntity: there is no entity manager; the entity is not managed.");
    return entity;
}

}  // namespace Tessel
