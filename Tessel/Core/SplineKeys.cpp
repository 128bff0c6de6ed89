/*
 * Samples a cubic Bezier curve at even steps of its parameter and writes each sample as a pair of
 * keys, one on the x track and one on the y track, both at the same time.
 */
#include "Tessel/Core/SplineKeys.h"

#include "engine/Effectors/AnimationEffector.h"

void MakePositionKeysBySpline(QuorFramework::CAnimationEffector* effector, const hgeVector& p0, const hgeVector& p1,
                              const hgeVector& p2, const hgeVector& p3, unsigned n, float duration, float startTime) {
    if (!effector) return;
    using QuorFramework::CAnimationEffector;
    if (n == 0) {
        effector->SetKey(CAnimationEffector::TRACK_X, startTime, p0.x);
        effector->SetKey(CAnimationEffector::TRACK_Y, startTime, p0.y);
        return;
    }
    // t is accumulated in 32-bit steps, as the keys' times have always been.
    const float step = 1.0f / float(n);
    float t = 0.0f;
    // The test is <=, so both ends get a key: n = 4 gives t = 0, 0.25, 0.5, 0.75, 1, five pairs.
    for (unsigned i = 0; i <= n; ++i, t += step) {
        const float s = 1.0f - t;
        const float w0 = s * s * s;
        const float w1 = 3.0f * t * s * s;
        const float w2 = 3.0f * t * t * s;
        const float w3 = t * t * t;
        const float time = t * duration + startTime;
        // p3 takes the weight w2 and p2 takes w3, because the end point is passed before the
        // second control point.
        effector->SetKey(CAnimationEffector::TRACK_X, time, p0.x * w0 + p1.x * w1 + p3.x * w2 + p2.x * w3);
        effector->SetKey(CAnimationEffector::TRACK_Y, time, p0.y * w0 + p1.y * w1 + p3.y * w2 + p2.y * w3);
    }
}
