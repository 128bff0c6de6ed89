#include "core/frame_time_smoother.h"

namespace qf {

int FrameTimeSmoother::Update(int frameMs, int fixedMs) {
    const float t = static_cast<float>(frameMs);
    float k;
    if (average_ * 1.1f < t && average_ > 15.0f) k = 0.4f;      // a sudden slow stretch: follow it quickly
    else if (average_ * 0.75f < t && t < average_) k = 0.001f;  // slightly faster than usual: barely move
    else k = 0.05f;
    average_ += k * (t - average_);

    int g = static_cast<int>(average_);
    // Past a second per frame 1000 mod g is 1000 and the divisor would be zero.
    if (g != 0 && g <= 1000)
        g = static_cast<int>(static_cast<float>(g) / (1.0f - static_cast<float>(1000 % g) / 1000.0f));
    return fixedMs < g ? g - fixedMs : 0;
}

}  // namespace qf
