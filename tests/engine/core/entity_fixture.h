// An engine with an entity manager but no running platform, and an entity that records
// what happens to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Entity.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

using QuorFramework::CEngine;
using QuorFramework::CEntity;
using QuorFramework::EntityManager;

struct EventLog {
    std::vector<std::string> events;
    void Add(const std::string& e) { events.push_back(e); }
    std::string Joined() const {
        std::string s;
        // The space goes before every event but the first, so no events give an empty string,
        // which tests compare with "" to show that nothing was heard.
        for (const auto& e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    void Clear() { events.clear(); }
};

// Writes each call it receives to a shared log as "what:name", so one string shows the order of
// calls across several entities. The log must outlive the probe.
class Probe : public CEntity {
public:
    Probe(EventLog* log, const std::string& name) : log_(log) { SetName(name); }
    ~Probe() override {
        // The only hook that accepts a missing log; after ForgetLog no other hook may run.
        if (log_) log_->Add("~" + GetName());
    }
    void Update(float) override { log_->Add("update:" + GetName()); }
    void Render() override { log_->Add("render:" + GetName()); }
    void OnGainFocus() override { log_->Add("gain:" + GetName()); }
    void OnLostFocus() override { log_->Add("lost:" + GetName()); }
    void OnAddedToManager() override { log_->Add("added:" + GetName()); }
    void OnAttached() override { log_->Add("attached:" + GetName()); }
    void OnPositionChanged() override {
        log_->Add("pos:" + GetName());
        // Logged before the base class runs, so the probe's own event precedes whatever that call
        // sets off.
        CEntity::OnPositionChanged();
    }
    void OnScaleChanged() override {
        log_->Add("scale:" + GetName());
        CEntity::OnScaleChanged();
    }
    void ForgetLog() { log_ = nullptr; }

private:
    EventLog* log_;
};

class EntityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is one instance for the process, so rows left by another test would upset counts
        // of pending rows.
        CHtmlLog::Instance().Reset();
        engine = new CEngine();
        engine->m_pEntityManager = new EntityManager();
        manager = engine->m_pEntityManager;
    }
    void TearDown() override {
        // Deletes the manager too. A test that deletes it itself must clear
        // engine->m_pEntityManager.
        delete engine;
        CHtmlLog::Instance().Reset();
    }
    // A managed probe that has joined (one update pass).
    Probe* Joined(const std::string& name) {
        Probe* p = new Probe(&log, name);
        manager->AddEntity(p);
        // This pass also updates the entities already there, so tests clear the log afterwards.
        manager->Update(0.0f);
        return p;
    }
    std::vector<std::string> RenderOrder() {
        std::vector<std::string> names;
        // Reads the list as it stands; only Render sorts it.
        for (CEntity* e : manager->GetRenderList()) names.push_back(e->GetName());
        return names;
    }

    CEngine* engine = nullptr;
    EntityManager* manager = nullptr;
    EventLog log;
};
