// The particle-file reader on arbitrary bytes, then a few seconds of the system running
// with whatever settings came out (no renderer: nothing is drawn).
#include <cstddef>
#include <cstdint>

#include "hgeparticle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hgeParticleSystemInfo info = hgeParticleSystemInfo();
    bool ok = hgeParticleSystem::ReadInfo(data, size, &info);
    if (ok != (size >= hgeParticleSystem::kFileSize)) __builtin_trap();
    if (!ok) return 0;

    static HGE* hge = hgeCreate(HGE_VERSION);  // the random numbers
    hge->Random_Seed(1);
    hgeParticleSystem ps(&info);
    ps.TrackBoundingBox(true);
    ps.FireAt(10.0f, 20.0f);
    for (int i = 0; i < 20; ++i) {
        ps.MoveTo(10.0f + float(i) * 5.0f, 20.0f);
        ps.Update(0.05f);
        if (ps.GetParticlesAlive() < 0 || ps.GetParticlesAlive() > MAX_PARTICLES) __builtin_trap();
    }
    ps.Render();  // without a sprite: nothing is touched
    ps.Stop(true);
    if (ps.GetParticlesAlive() != 0) __builtin_trap();
    return 0;
}
