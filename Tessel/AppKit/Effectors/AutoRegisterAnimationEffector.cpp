/*
 * Makes effectors that enter the entity manager from their own constructor and can find their
 * target by name. Since the manager becomes the owner, an instance has to come from new, as in
 * CreateAnimationEffector, and must not live on the stack.
 */
#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"

#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {

CAutoRegisterAnimationEffector::CAutoRegisterAnimationEffector() {
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(this);
    else
        CHtmlLog::Instance().Warning(
            "CAutoRegisterAnimationEffector: there is no entity manager; the effector is not managed.");
}

void CAutoRegisterAnimationEffector::AttachToNamed(const std::string& fullName) {
    QuorFramework::EntityManager* manager = GetManager();
    // A missing manager counts as a name that was not found.
    QuorFramework::CEntity* target = manager ? manager->FindEntity(fullName) : nullptr;
    if (!target) CHtmlLog::Instance().Warning("Attaching to a NULL object");
    AttachTo(target);
}

CAutoRegisterAnimationEffector* CreateAnimationEffector() { return new CAutoRegisterAnimationEffector(); }

}  // namespace Tessel
