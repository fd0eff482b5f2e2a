/*
 * Converts between angles and vectors in double, narrowing to float on return, though the slope is
 * already rounded to float.
 */
#include "world/vector_angle.h"

#include <cmath>

namespace vellumar {

void AngleToVector(float angle, float& x, float& y) {
    const double radians = static_cast<double>(angle) * 0.017453292519444445;
    x = static_cast<float>(std::cos(radians));
    y = static_cast<float>(std::sin(radians));
}

float VectorToAngle(float x, float y) {
    if (x == 0.0f) return y > 0.0f ? 90.0f : 270.0f;
    const float slope = y / x;
    double angle = std::atan(static_cast<double>(slope)) * 180.0 / 3.1415;
    if (x > 0.0f && y < 0.0f) angle += 360.0;
    // atan stays within -90 to 90: (-1, 0) gives 0, then 180.
    if (x < 0.0f) angle += 180.0;
    return static_cast<float>(angle);
}

} // namespace vellumar
