/*
 * Runs one hgeParticleSystem inside an entity. Load builds the system, the first Update that finds
 * one fires it, later updates advance it, and Render moves it to the entity's screen position and
 * draws it. The start flag is shared by Update and SetGeneration, so an explicit call replaces the
 * automatic start.
 */
#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"

#include <cmath>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "hgeparticle.h"
#include "hgeresource.h"

namespace Tessel {

CParticleSystemEntity::CParticleSystemEntity() = default;

CParticleSystemEntity::~CParticleSystemEntity() {
    // The game object keeps a raw pointer to this entity, so it is told before anything here is
    // torn down.
    if (m_followedObject) m_followedObject->OnParticleSystemGone(this);
    delete m_system;
    delete m_clip;
}

// The start flag is not reset: a system loaded after emission was started once waits for
// SetGeneration(true).
void CParticleSystemEntity::Load(const std::string& particleFile, hgeSprite* sprite) {
    delete m_system;
    m_system = new hgeParticleSystem(particleFile.c_str(), sprite);
    hgeResourceManager* resources = m_pEngine ? m_pEngine->GetResourceManager() : nullptr;
    // Replaced only after the old system is gone, so the old sprite stays held as long as
    // something can draw with it.
    m_spriteHold = resources ? resources->Hold(sprite) : hgeResourceHold();
    if (!m_system->IsLoaded())
        CHtmlLog::Instance().Warning("CParticleSystemEntity: the particle system \"" + particleFile +
                                     "\" could not be read; it emits nothing.");
}

void CParticleSystemEntity::SetGeneration(bool generate) {
    if (m_system) {
        if (generate) m_system->Fire();
        else m_system->Stop(false);
    }
    // Set even without a system, so a call made before Load also cancels the automatic start.
    m_started = true;
}

void CParticleSystemEntity::Update(float dt) {
    if (!m_started) {
        // The first update only starts emission.
        if (m_system) SetGeneration(true);
        // No time is advanced on this pass. Without a system the flag stays clear, so a later Load
        // still gets its start.
        return;
    }
    // A hidden entity freezes its particles; they go on from the same state once it is visible.
    if (!m_system || !IsVisible()) return;
    if (m_followsAngle) {
        const float direction = m_system->info.fDirection;
        // Turned for this step only and put back below. With direction 1.0 and screen angle 0.5
        // each step emits at 1.5; without the restore the next would use 2.0.
        m_system->info.fDirection = direction + GetScrAngle();
        m_system->Update(dt);
        m_system->info.fDirection = direction;
    } else {
        m_system->Update(dt);
    }
}

void CParticleSystemEntity::Render() {
    HGE* hge = GetEngine() ? GetEngine()->GetHGE() : nullptr;
    if (m_clip && hge)
        hge->Gfx_SetClipping(int(std::trunc(m_clip->x)), int(std::trunc(m_clip->y)), int(std::trunc(m_clip->width)),
                             int(std::trunc(m_clip->height)));
    if (m_system) {
        const float scale = GetScrScale();
        // Position times scale: x 100 at scale 2 gives 200. The false leaves live particles where
        // they are, so a moving entity leaves a trail.
        m_system->MoveTo(GetScrX() * scale, GetScrY() * scale, false);
        if (m_system->GetParticlesAlive() > 0) {
            if (!m_usesOpacity) m_system->Render();
            else if (IsVisible()) m_system->RenderWithOpacity(GetScrOpacity());
        }
    }
    // An all-zero rectangle sets HGE's clipping back to the whole screen, so later drawing is not
    // cut.
    if (m_clip && hge) hge->Gfx_SetClipping(0, 0, 0, 0);
}

hgeSprite* FindSpriteResource(const std::string& name) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
}

CParticleSystemEntity* CreateParticleSystemEntity(const std::string& particleFile, const std::string& spriteName) {
    CParticleSystemEntity* entity = new CParticleSystemEntity();
    // Without a manager the entity is still loaded and returned, and the caller then has to delete
    // it.
    if (QuorFramework::EntityManager* manager = entity->GetManager()) manager->AddEntity(entity);
    else
        CHtmlLog::Instance().Warning(
            "CreateParticleSystemEntity: there is no entity manager; the entity is not managed.");
    entity->Load(particleFile, FindSpriteResource(spriteName));
    return entity;
}

}  // namespace Tessel
