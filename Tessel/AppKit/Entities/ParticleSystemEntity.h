// A particle system of the platform in the entity tree: the entity moves the system to
// its screen position, starts emission on its first update, can turn the emission
// direction with its screen angle and can fade the particles with its screen opacity.
#pragma once

#include <string>

#include "engine/Core/Entity.h"
#include "hgeresource.h"

class hgeParticleSystem;
class hgeSprite;

namespace Tessel {
class CGameObjectBase;

class CParticleSystemEntity : public QuorFramework::CEntity {
public:
    CParticleSystemEntity();
    // Deletes the system; a game object that follows this entity forgets it.
    ~CParticleSystemEntity() override;

    void Update(float dt) override;
    void Render() override;

    // Replaces the system by one read from the particle file, drawing with the sprite
    // (not owned, may be null: nothing is drawn then; a sprite of the resource manager
    // is held, so purging its group leaves it). A file that cannot be read gives a
    // system that emits nothing, and a Warning row.
    virtual void Load(const std::string& particleFile, hgeSprite* sprite);

    hgeParticleSystem* GetParticleSystem() const { return m_system; }
    // True starts emission, false stops emitting and lets the live particles finish;
    // either way the first update no longer starts it.
    void SetGeneration(bool generate);
    void AffectedByEntityAngle(bool follows) { m_followsAngle = follows; }
    void AffectedByOpacity(bool uses) { m_usesOpacity = uses; }
    bool IsStarted() const { return m_started; }
    bool IsAffectedByEntityAngle() const { return m_followsAngle; }
    bool IsAffectedByOpacity() const { return m_usesOpacity; }

    // The game object that moves this entity; told when the entity is deleted.
    void SetFollowedObject(CGameObjectBase* object) { m_followedObject = object; }
    CGameObjectBase* GetFollowedObject() const { return m_followedObject; }

    // "CParticleSystemEntity" and "CreateParticleSystemEntity".
    static bool RegisterLuaClass();

private:
    struct ClipRect {
        float x, y, width, height;
        bool set;
    };

    hgeParticleSystem* m_system = nullptr;
    hgeResourceHold m_spriteHold;  // released after the system that draws with it
    bool m_started = false;
    bool m_followsAngle = false;
    bool m_usesOpacity = false;
    ClipRect* m_clip = nullptr;  // nothing sets it; drawing clips to it when present
    CGameObjectBase* m_followedObject = nullptr;
};

// A new entity in the entity manager with the system of the file and the sprite of
// that resource name (none when the resource script does not define it).
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& particleFile, const std::string& spriteName);
// The platform resource manager's sprite of that name, or null.
hgeSprite* FindSpriteResource(const std::string& name);

}  // namespace Tessel
