/*
 * Works out distances and bearings between points given in degrees and turns distances into spoken
 * text. GreatCircleDistance carries most of it: the bearing takes its east leg from it, and the
 * longitude table is filled from it once, on first use. xFact reads that table so that MDistance
 * can compare points in flat degrees. TextDistance takes kilometres whatever the chosen unit and
 * converts them itself.
 */
#include "pointtool/distances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pointtool/point_store.h"
#include "world/vector_angle.h"

namespace vellumar::pointtool {

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kEqualLongitudeNudge = 0.00001;
constexpr double kArcCosineFallback = 0.9999999;
constexpr double kNorthKmPerDegree = 115.0; // the bearing's north component
constexpr double kSmallDistanceKm = 0.8;
constexpr double kKmPerMile = 1.61;
constexpr double kKmPerNauticalMile = 1.85;
constexpr double kYardsPerMile = 1760.0;

} // namespace

std::string GeneralNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

const std::array<DistanceUnit, 3>& DistanceUnits() {
    // The order is relied on: ChooseDistanceUnit indexes this with the answer less one, and
    // Form_Load starts with entry 0.
    static const std::array<DistanceUnit, 3> units{{
        {1.0, "kilometers", 1000.0, "meters"},
        {1.0 / kKmPerMile, "miles", (1.0 / kKmPerMile) * kYardsPerMile, "yards"},
        {1.0 / kKmPerNauticalMile, "nautical miles", (1.0 / kKmPerNauticalMile) * kYardsPerMile,
         "yards"},
    }};
    return units;
}

double ArcCosine(double x) {
    // At exactly 1 the division below would be by zero, and a rounding error past 1 would take the
    // root of a negative number.
    if (x * x >= 1.0) x = kArcCosineFallback;
    // Half a turn's half (2 atan 1) less the arcsine: x = 0.5 gives -0.5236 + 1.5708 = 1.0472,
    // which is 60 degrees.
    return std::atan(-x / std::sqrt(1.0 - x * x)) + 2.0 * std::atan(1.0);
}

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2) {
    const double k = kRadiansPerDegree;
    if (lon1 == lon2) lon1 += kEqualLongitudeNudge;
    const double x = std::cos(k * lat1) * std::cos(k * lat2) * std::cos(k * lon2 - k * lon1) +
                     std::sin(k * lat1) * std::sin(k * lat2);
    return ArcCosine(x) * kEarthRadiusKm;
}

double BearingBetweenPoints(double lat1, double lon1, double lat2, double lon2) {
    double east = GreatCircleDistance(lat1, lon1, lat1, lon2);
    double north = (lat2 - lat1) * kNorthKmPerDegree;
    if (lon1 < lon2) east = -east;
    if (lat2 < 0) north = -north;
    if (lon1 < 0) east = -east;
    return VectorToAngle(static_cast<float>(north), static_cast<float>(east));
}

const std::array<double, 90>& LongitudeScaleTable() {
    static const std::array<double, 90> table = [] {
        std::array<double, 90> entries{};
        for (size_t latitude = 0; latitude < entries.size(); ++latitude) {
            const double l = static_cast<double>(latitude);
            // Entry 0 is about 111.19 / 111 = 1.002, entry 60 about half that.
            entries[latitude] = GreatCircleDistance(l, 0.0, l, 1.0) / kKilometresPerDegree;
        }
        return entries;
    }();
    return table;
}

double xFact(const PointStore& store, int32_t i) {
    const double latitude = std::fabs(std::nearbyint(store.Points[i].PointLatitude));
    const auto& table = LongitudeScaleTable();
    return table[static_cast<size_t>(std::min(latitude, double(table.size() - 1)))];
}

// The scale comes from point i's latitude alone, so swapping i and j can change the result
// slightly.
double MDistance(const PointStore& store, int32_t i, int32_t j) {
    const Point& a = store.Points[i];
    const Point& b = store.Points[j];
    const double north = a.PointLatitude - b.PointLatitude;
    const double east = xFact(store, i) * (a.PointLongitude - b.PointLongitude);
    return std::sqrt(north * north + east * east);
}

std::string TextDistance(const DistanceUnit& unit, double d) {
    // The limit is in kilometres for every unit: 0.79 km in miles is spoken as "864 yards".
    if (d < kSmallDistanceKm) {
        return GeneralNumber(std::nearbyint(d * unit.SmallUnitFactor)) + " " +
               std::string(unit.SmallUnitName);
    }
    // Rounding happens on tenths: 10 km in miles is 62.1, then 62, spoken as "6.2 miles".
    const double tenths = std::nearbyint(d * unit.DistanceUnitFactor * 10.0);
    return GeneralNumber(tenths / 10.0) + " " + std::string(unit.DistanceUnitName);
}

} // namespace vellumar::pointtool
