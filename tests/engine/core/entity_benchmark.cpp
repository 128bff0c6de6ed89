// The entity manager's update and render passes over 1 000, 10 000 and 100 000
// sprite-like entities: nanoseconds per entity, against a bare loop making the same
// calls, and the heap allocations of a steady-state frame (counted by replacing the
// global operator new).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "alloc_counter.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Entity.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "headless_platform.h"
#include "hge.h"

using qfsupport::g_allocations;

using namespace QuorFramework;

namespace {

// What a sprite entity does each frame: advance its state, then place a quad from its
// composed screen values and hand it to the platform (when drawing).
class SpriteLike : public CEntity {
public:
    void Update(float dt) override { phase_ += dt; }
    void Render() override {
        hgeQuad& q = quad_;
        float x = GetScrX(), y = GetScrY(), a = GetScrAngle(), s = GetScrScale();
        DWORD alpha = (DWORD)(GetScrOpacity() * 255.0f);
        float c = std::cos(a) * s * 8.0f, sn = std::sin(a) * s * 8.0f;
        q.v[0].x = x - c + sn, q.v[0].y = y - sn - c;
        q.v[1].x = x + c + sn, q.v[1].y = y + sn - c;
        q.v[2].x = x + c - sn, q.v[2].y = y + sn + c;
        q.v[3].x = x - c - sn, q.v[3].y = y - sn + c;
        for (auto& v : q.v) v.col = (alpha << 24) | 0x00FFFFFF;
        if (draw) m_pEngine->m_pHGE->Gfx_RenderQuad(&q);
        sink += q.v[2].x;
    }
    static bool draw;
    static float sink;

private:
    float phase_ = 0.0f;
    hgeQuad quad_{};
};
bool SpriteLike::draw = false;
float SpriteLike::sink = 0.0f;

using Clock = std::chrono::steady_clock;

double NsPerEntity(Clock::duration d, int frames, int entities) {
    return std::chrono::duration<double, std::nano>(d).count() / frames / entities;
}

// A scene of count sprites: every tenth one a root, the others its children.
std::vector<SpriteLike*> Build(EntityManager& m, int count) {
    std::vector<SpriteLike*> all;
    all.reserve((size_t)count);
    SpriteLike* root = nullptr;
    for (int i = 0; i < count; ++i) {
        SpriteLike* s = new SpriteLike();
        s->SetXY((float)(i % 1000), (float)(i / 1000 % 768));
        s->SetZ((float)(i % 97) * 0.01f);
        s->SetLayer((float)(i % 3));
        s->SetOpacity(0.9f);
        if (i % 10 == 0) root = s;
        else s->AttachTo(root);
        m.AddEntity(s);
        all.push_back(s);
    }
    m.Update(0.0f);  // they join
    m.Render();      // the one sort
    return all;
}

struct Figures {
    double update, render, bareUpdate, bareRender, draw;
    double allocations, drawAllocations;  // per frame
    long sorts;
};

Figures Measure(CEngine& engine, int count, bool canDraw) {
    EntityManager* m = new EntityManager();
    engine.m_pEntityManager = m;
    std::vector<SpriteLike*> all = Build(*m, count);
    const int frames = count >= 100000 ? 20 : count >= 10000 ? 100 : 1000;
    const float dt = 0.016f;
    Figures f{};
    SpriteLike::draw = false;
    for (int i = 0; i < 5; ++i) {  // warm up
        m->Update(dt);
        m->Render();
    }
    long sortsBefore = m->GetSortCount();

    long allocBefore = g_allocations;
    auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) m->Update(dt);
    auto t1 = Clock::now();
    for (int i = 0; i < frames; ++i) m->Render();
    auto t2 = Clock::now();
    f.allocations = double(g_allocations - allocBefore) / frames;
    f.update = NsPerEntity(t1 - t0, frames, count);
    f.render = NsPerEntity(t2 - t1, frames, count);
    f.sorts = m->GetSortCount() - sortsBefore;

    // The same virtual calls over plain vectors in the same orders (creation order for
    // updates, draw order for rendering): the floor the manager is measured against.
    std::vector<CEntity*> plain(all.begin(), all.end());
    std::vector<CEntity*> sorted(m->GetRenderList());
    t0 = Clock::now();
    for (int i = 0; i < frames; ++i)
        for (CEntity* e : plain) e->Update(dt);
    t1 = Clock::now();
    for (int i = 0; i < frames; ++i)
        for (CEntity* e : sorted) e->Render();
    t2 = Clock::now();
    f.bareUpdate = NsPerEntity(t1 - t0, frames, count);
    f.bareRender = NsPerEntity(t2 - t1, frames, count);

    // Whole frames through the platform's renderer.
    f.draw = -1;
    f.drawAllocations = -1;
    if (canDraw) {
        SpriteLike::draw = true;
        HGE* hge = engine.m_pHGE;
        auto frame = [&] {
            m->Update(dt);
            hge->Gfx_BeginScene(0);
            hge->Gfx_Clear(0xFF000000);
            m->Render();
            hge->Gfx_EndScene();
        };
        for (int i = 0; i < 3; ++i) frame();
        const int drawFrames = frames / 10 > 2 ? frames / 10 : 2;
        allocBefore = g_allocations;
        t0 = Clock::now();
        for (int i = 0; i < drawFrames; ++i) frame();
        t1 = Clock::now();
        f.drawAllocations = double(g_allocations - allocBefore) / drawFrames;
        f.draw = NsPerEntity(t1 - t0, drawFrames, count);
        SpriteLike::draw = false;
    }
    delete m;
    engine.m_pEntityManager = nullptr;
    return f;
}

}  // namespace

int main() {
    setenv("QF_HEADLESS", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);

    CEngine engine;
    engine.m_screenWidth = 1024;
    engine.m_screenHeight = 768;
    HGE* hge = engine.m_pHGE;
    qfsupport::SetHeadlessStates(hge);
    bool canDraw = hge->System_Initiate();
    if (!canDraw) std::printf("(no renderer here: %s; the draw column is left out)\n", hge->System_GetErrorMessage());

    std::printf("entity passes, ns per entity (sprite-like entities, 1 root per 10, 3 layers)\n");
    std::printf("%9s %9s %9s %9s %9s %9s %9s %11s %7s %11s\n", "entities", "update", "bare", "ratio", "render", "bare",
                "ratio", "frame+draw", "allocs", "draw allocs");
    for (int count : {1000, 10000, 100000}) {
        Figures f = Measure(engine, count, canDraw);
        std::printf("%9d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %11.2f %7.3f %11.3f\n", count, f.update, f.bareUpdate,
                    f.update / f.bareUpdate, f.render, f.bareRender, f.render / f.bareRender, f.draw, f.allocations,
                    f.drawAllocations);
        if (f.sorts != 0) std::printf("  (the render list was sorted %ld times in steady state)\n", f.sorts);
    }
    std::printf("allocs: heap allocations per steady-state frame of the update and render passes\n");
    if (canDraw) hge->System_Shutdown();
    return (int)(SpriteLike::sink * 0.0f);
}
