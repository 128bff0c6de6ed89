/*
 * Circles particle emitters around a target for a limited time and ends with a burst. Show
 * replaces the emitters of an earlier run, places the hint on the target and starts the countdown.
 * Update counts down and turns the emitters about the hint's own origin, and Stop switches them to
 * the burst settings once the time is up or when called directly.
 */
#include "src/Screens/Level/Hint.h"

#include <cmath>

#include "Tessel/AppKit/Entities/ParticleSystemEntity.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"
#include "hgeparticle.h"
#include "hgevector.h"

namespace {
const char kParticleFile[] = "data/ParticleSystem/HintNew.psi";
const char kParticleSprite[] = "HintNewParticle";
const float kFullTurn = 6.2831855f;
const float kQuarterTurn = 1.5707964f;
const float kTurnPerSecond = 3.1415927f;
}  // namespace

Hint::Hint() {
    m_paused = true;
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(this);
}

Hint::~Hint() = default;

void Hint::Update(float dt) {
    const float before = m_remainingTime;
    m_remainingTime -= dt;
    // Fires only on the step that crosses zero, so later updates do not call Stop again.
    if (m_remainingTime <= 0.0f && before > 0.0f) Stop();

    // Half a turn per second: a step of 0.5 s turns the ring by a quarter.
    const float turn = dt * kTurnPerSecond;
    for (Tessel::CParticleSystemEntity* emitter : m_emitters) {
        hgeVector position = emitter->GetPos();
        position.Rotate(turn);
        emitter->SetXY(position.x, position.y);
    }
}

void Hint::Show(QuorFramework::CEntity* target) {
    if (!target) return;
    for (Tessel::CParticleSystemEntity* emitter : m_emitters) emitter->Destroy();
    m_emitters.clear();

    QuorFramework::EntityManager* manager = GetManager();
    // The angles as single-precision sums, as the circle has always been laid out.
    for (float a = 0.0f; a < kFullTurn; a += kQuarterTurn) {
        hgeSprite* sprite = Tessel::FindSpriteResource(kParticleSprite);
        Tessel::CParticleSystemEntity* emitter = new Tessel::CParticleSystemEntity();
        emitter->AttachTo(this);
        emitter->Load(kParticleFile, sprite);
        if (manager) manager->AddEntity(emitter);
        m_emitters.push_back(emitter);
        // Runs four times, at 0, a quarter, a half and three quarters of a turn.
        emitter->SetXY(kRadius * std::cos(a), kRadius * std::sin(a));
    }

    SetScrXY(target->GetScrX(), target->GetScrY());
    SetZ(Tessel::CScriptManager::Instance().CallFunction<float>("GetHintZ", target));
    CEntity::Show();
    Go();
    m_remainingTime = kRunTime;
}

void Hint::Stop() {
    if (m_remainingTime > 0.0f) m_remainingTime = 0.0f;
    for (Tessel::CParticleSystemEntity* emitter : m_emitters) {
        hgeParticleSystem* system = emitter->GetParticleSystem();
        // The burst emission doubles as a mark: an emitter that already has it is left alone, so a
        // second Stop does not restart it.
        if (!emitter->IsAlive() || !system || system->info.nEmission == kBurstEmission) continue;
        hgeParticleSystemInfo& info = system->info;
        info.nEmission = kBurstEmission;
        info.fLifetime = 0.8f;
        info.fSpread = kFullTurn;
        info.fSpeedMin = 20.0f;
        info.fSpeedMax = 30.0f;
        info.fParticleLifeMin = 1.0f;
        info.fParticleLifeMax = 2.0f;
        // Restarts the system with the new settings: 0.8 s of emission and particles living up to
        // 2 s, so the last are gone after about 2.8 s.
        system->Fire();
    }
}
