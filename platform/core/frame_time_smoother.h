// Frame pacing for HGE_ADAPTIVEWAIT: a running average of how long frames take, turned
// into an extra wait so the frame interval divides a second more evenly.
#pragma once

namespace qf {

class FrameTimeSmoother {
public:
    // frameMs: how long this frame's callbacks took; fixedMs: the fixed frame interval
    // (0 when unlimited). Returns the extra wait in milliseconds.
    int Update(int frameMs, int fixedMs);
    float Average() const { return average_; }

private:
    float average_ = 0.0f;
};

}  // namespace qf
