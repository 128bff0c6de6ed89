// Whether an entity a screen keeps a plain pointer to is still in the entity manager and
// not destroyed. Scripts can end such an entity first, so the answer comes from the
// manager's own lists: the entity itself is touched only once it is found there.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Entity.h"
#include "engine/Core/EntityManager.h"

inline bool IsLiveEntity(const QuorFramework::CEntity* entity) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    QuorFramework::EntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    if (!entity || !manager) return false;
    for (const std::vector<QuorFramework::CEntity*>* list : {&manager->GetEntities(), &manager->GetAddedThisFrame()})
        if (std::find(list->begin(), list->end(), entity) != list->end()) return !entity->IsDestroyed();
    return false;
}
