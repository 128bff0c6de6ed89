// The headless platform, started on the real renderer, for the kit tests that load
// textures or draw.
#pragma once

#include <cstdint>
#include <vector>

#include "headless_platform.h"
#include "hge.h"
#include "picture.h"

class PlatformTest : public qfsupport::HeadlessPlatformTest {
protected:
    void SetUp() override {
        HeadlessPlatformTest::SetUp();
        if (HasFatalFailure()) return;
        Start();
    }

    // One pixel of the texture (0 for texture 0).
    uint32_t Pixel(HTEXTURE tex, int x, int y) {
        int w, h;
        std::vector<uint32_t> px = TexturePixels(tex, w, h);
        return px.empty() ? 0 : px[size_t(y) * w + x];
    }
};

using qfsupport::Near;
