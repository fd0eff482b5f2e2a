/*
 * Turns an (east, north) vector into a bearing and a bearing into a spoken word, and names the
 * ninths of the map.
 */
#include "reports/compass.h"

#include "world/vector_angle.h"

namespace vellumar {

float VectorToBearing(float x, float y) {
    // The angle is subtracted because bearings run clockwise. East has angle 0: 360 - 0 + 90 =
    // 450, which wraps to 90.
    float bearing = 360.0f - VectorToAngle(x, y) + 90.0f;
    if (bearing >= 360.0f) bearing -= 360.0f;
    return bearing;
}

std::string_view CompassWord(float bearing) {
    struct Sector {
        float below;
        std::string_view word;
    };
    static constexpr Sector kSectors[] = {
        {67.5f, "NorthEast"},  {112.5f, "East"}, {157.5f, "SouthEast"}, {202.5f, "South"},
        {247.5f, "SouthWest"}, {292.5f, "West"}, {337.5f, "NorthWest"},
    };
    // North lies across the wrap at 360, so both its ends are tested before the table; 22.5 itself
    // goes on to NorthEast.
    if (bearing < 22.5f || bearing > 337.5f) return "North";
    for (const Sector& s : kSectors)
        if (bearing < s.below) return s.word;
    // Exactly 337.5 is below no limit in the table and ends here.
    return "NorthWest";
}

std::string_view MapPartName(int code) {
    switch (code) {
    case 11:
        return "SouthWest";
    case 12:
        return "West Central";
    case 13:
        return "NorthWest";
    case 21:
        return "South Central";
    case 22:
        return "Central";
    case 23:
        return "North Central";
    case 31:
        return "SouthEast";
    case 32:
        return "East Central";
    case 33:
        return "NorthEast";
    default:
        return {};
    }
}

} // namespace vellumar
