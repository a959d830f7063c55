#include "control/stickspeed.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr int breakpoints = 8;
// The doubled 0.1 makes a step: nothing up to 0.1, then at once the slowest speed.
constexpr double deflections[breakpoints] = {0.0, 0.1, 0.1, 0.3, 0.4, 0.6, 0.8, 1.0};
constexpr double horizontalSpeeds[breakpoints] = {0, 0, 6, 6, 12, 24, 96, 384};
// Three quarters of the horizontal speeds.
constexpr double verticalSpeeds[breakpoints] = {0, 0, 4.5, 4.5, 9, 18, 72, 288};

}  // namespace

double stickSpeed(double deflection, bool horizontal) {
    const double* speeds = horizontal ? horizontalSpeeds : verticalSpeeds;
    const double a = qBound(0.0, std::abs(deflection), 1.0);
    int k = 1;
    while (k < breakpoints - 1 && deflections[k] < a) {
        ++k;
    }
    const double d0 = deflections[k - 1];
    const double d1 = deflections[k];
    const double speed = speeds[k - 1] + (a - d0) / (d1 - d0) * (speeds[k] - speeds[k - 1]);
    return deflection < 0 ? -speed : speed;
}
