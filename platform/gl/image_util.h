// Small helpers shared by the hand-written readers (BMP, TGA, DDS).
#pragma once

#include <cstdint>

namespace qfimg {

inline uint32_t ReadU16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t ReadS32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

inline uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// One colour channel given by a bit mask, widened to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;      // bits kept (at most 8, the top ones)
    int drop = 0;      // low bits dropped when the mask is wider than 8
    uint32_t max = 0;  // (1 << bits) - 1

    explicit MaskChannel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        int width = 0;
        while (shift + width < 32 && ((m >> (shift + width)) & 1)) ++width;
        bits = width > 8 ? 8 : width;
        drop = width - bits;
        max = (1u << bits) - 1;
    }
    bool present() const { return mask != 0; }
    uint32_t Extract(uint32_t v) const {
        if (!mask) return 0;
        uint32_t x = ((v & mask) >> shift) >> drop;
        if (x > max) x = max;  // a mask with holes
        return (x * 255 + max / 2) / max;
    }
};

}  // namespace qfimg
