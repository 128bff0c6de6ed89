// Shared set-up of the kit-helper tests: the headless platform with its scratch folder as
// the game folder, and small files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_text.h"
#include "headless_platform.h"
#include "hge.h"
#include "hgeparticle.h"
#include "picture.h"
#include "png_files.h"
#include "qf_files.h"

namespace restest {

using qfsupport::PngBytes;

inline void PutU32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void PutF32(std::string& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    PutU32(b, u);
}

// The 128-byte particle file of the settings (the sprite field is written as garbage,
// the bool as one byte with garbage padding, as the editor leaves them).
inline std::string MakeParticleFile(const hgeParticleSystemInfo& i) {
    std::string b;
    PutU32(b, 0xDEADBEEF);
    PutU32(b, uint32_t(i.nEmission));
    for (float f : {i.fLifetime, i.fParticleLifeMin, i.fParticleLifeMax, i.fDirection, i.fSpread}) PutF32(b, f);
    b.push_back(i.bRelative ? 1 : 0);
    b.append("\xCC\xCC\xCC", 3);
    for (float f : {i.fSpeedMin,
                    i.fSpeedMax,
                    i.fGravityMin,
                    i.fGravityMax,
                    i.fRadialAccelMin,
                    i.fRadialAccelMax,
                    i.fTangentialAccelMin,
                    i.fTangentialAccelMax,
                    i.fSizeStart,
                    i.fSizeEnd,
                    i.fSizeVar,
                    i.fSpinStart,
                    i.fSpinEnd,
                    i.fSpinVar,
                    i.colColorStart.r,
                    i.colColorStart.g,
                    i.colColorStart.b,
                    i.colColorStart.a,
                    i.colColorEnd.r,
                    i.colColorEnd.g,
                    i.colColorEnd.b,
                    i.colColorEnd.a,
                    i.fColorVar,
                    i.fAlphaVar})
        PutF32(b, f);
    return b;
}

// Settings of a still, white, opaque system: particles stay where they are born.
inline hgeParticleSystemInfo StillInfo(int emission, float lifetime, float particleLife) {
    hgeParticleSystemInfo i = hgeParticleSystemInfo();
    i.nEmission = emission;
    i.fLifetime = lifetime;
    i.fParticleLifeMin = i.fParticleLifeMax = particleLife;
    i.fSizeStart = i.fSizeEnd = 1.0f;
    i.colColorStart = i.colColorEnd = hgeColorRGB(1.0f, 1.0f, 1.0f, 1.0f);
    return i;
}

using qfsupport::Near;

// The headless platform with the scratch folder as the game folder (QF_GAME_DIR) and
// fixed random numbers; tests start it when they need the renderer.
class ResTest : public qfsupport::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        if (HasFatalFailure()) return;
        Hook("QF_GAME_DIR", dir_.path());
        Hook("QF_SEED", "12345");
        hge_->Random_Seed(12345);
    }
};

}  // namespace restest
