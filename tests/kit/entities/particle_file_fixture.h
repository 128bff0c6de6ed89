// Particle-system files (the platform's 128-byte little-endian record) and the resource
// script the particle tests draw their sprites from.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace qfparticles {

struct PsiSettings {
    int emission = 8;  // per second
    float lifetime = -1.0f;
    float lifeMin = 100.0f, lifeMax = 100.0f;
    float direction = 0.0f, spread = 0.0f;
    bool relative = false;
    float speedMin = 0.0f, speedMax = 0.0f;
    float gravityMin = 0.0f, gravityMax = 0.0f;
    float radialMin = 0.0f, radialMax = 0.0f;
    float tangentialMin = 0.0f, tangentialMax = 0.0f;
    float sizeStart = 1.0f, sizeEnd = 1.0f, sizeVar = 0.0f;
    float spinStart = 0.0f, spinEnd = 0.0f, spinVar = 0.0f;
    float start[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
    float end[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourVar = 0.0f, alphaVar = 0.0f;
};

inline std::string PsiBytes(const PsiSettings& s) {
    std::string out;
    auto put = [&out](const void* p) { out.append(static_cast<const char*>(p), 4); };
    auto f = [&put](float v) { put(&v); };
    const uint32_t ignored = 0, relative = s.relative ? 1 : 0;
    const int32_t emission = s.emission;
    put(&ignored);
    put(&emission);
    for (float v : {s.lifetime, s.lifeMin, s.lifeMax, s.direction, s.spread}) f(v);
    put(&relative);
    for (float v : {s.speedMin, s.speedMax, s.gravityMin, s.gravityMax, s.radialMin, s.radialMax, s.tangentialMin,
                    s.tangentialMax, s.sizeStart, s.sizeEnd, s.sizeVar, s.spinStart, s.spinEnd, s.spinVar})
        f(v);
    for (float v : s.start) f(v);
    for (float v : s.end) f(v);
    f(s.colourVar);
    f(s.alphaVar);
    return out;  // 128 bytes
}

// A 16 x 16 white sprite "dot" (hot spot in the middle) over white.png.
inline const char* DotResources() {
    return "Texture white\n{\n filename=white.png\n}\n"
           "Sprite dot\n{\n texture=white\n rect=0,0,16,16\n hotspot=8,8\n blendmode=COLORMUL,ALPHABLEND\n}\n";
}

}  // namespace qfparticles
