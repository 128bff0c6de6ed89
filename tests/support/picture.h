// The rendered picture read back from the real renderer, and pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "gl/gfx_device.h"
#include "hge.h"

namespace qfsupport {

// The logical picture after the last scene, which must be 1024 x 768.
inline void ReadPicture(qfgl::GfxDevice* dev, std::vector<DWORD>& picture) {
    int w = 0, h = 0;
    ASSERT_TRUE(dev->ReadLogicalPicture(picture, w, h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
}

// Channels within tolerance of each other (blending rounds either way).
inline ::testing::AssertionResult Near(DWORD got, DWORD want, int tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "got %08X, want %08X", unsigned(got), unsigned(want));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qfsupport
