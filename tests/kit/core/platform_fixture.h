// A started platform (headless window, real renderer) for tests that load textures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hge.h"

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        hge = hgeCreate(HGE_VERSION);
        ASSERT_NE(hge, nullptr);
        hge->System_SetState(HGE_WINDOWED, true);
        hge->System_SetState(HGE_SCREENWIDTH, 1024);
        hge->System_SetState(HGE_SCREENHEIGHT, 768);
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    }
    void TearDown() override {
        if (hge) {
            hge->System_Shutdown();
            hge->Release();
        }
    }

    // The texture's pixels through a read-only lock (empty for texture 0).
    std::vector<uint32_t> Pixels(HTEXTURE tex, int& w, int& h) {
        w = hge->Texture_GetWidth(tex);
        h = hge->Texture_GetHeight(tex);
        std::vector<uint32_t> out;
        DWORD* p = tex ? hge->Texture_Lock(tex, true) : nullptr;
        if (!p) return out;
        out.assign(p, p + size_t(w) * h);
        hge->Texture_Unlock(tex);
        return out;
    }
    uint32_t Pixel(HTEXTURE tex, int x, int y) {
        int w, h;
        std::vector<uint32_t> px = Pixels(tex, w, h);
        return px.empty() ? 0 : px[size_t(y) * w + x];
    }

    HGE* hge = nullptr;
};

// Channels within a tolerance (JPEG is lossy).
inline bool Near(uint32_t a, uint32_t b, int tol) {
    for (int s = 0; s < 32; s += 8) {
        int ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        if (ca - cb > tol || cb - ca > tol) return false;
    }
    return true;
}
