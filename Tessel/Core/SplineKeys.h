// Keys an effector's position along a cubic Bezier curve.
#pragma once

#include "hgevector.h"

namespace QuorFramework {
class CAnimationEffector;
}

// n + 1 keys on the x and the y track, at startTime, startTime + duration / n, ... up
// to startTime + duration. p0 is the start point, p1 the first control point, p2 the
// END point and p3 the second control point. n = 0 sets one key, the start point at
// startTime. A null effector is left alone.
void MakePositionKeysBySpline(QuorFramework::CAnimationEffector* effector, const hgeVector& p0, const hgeVector& p1,
                              const hgeVector& p2, const hgeVector& p3, unsigned n, float duration, float startTime);
