// Distances and bearings on the sphere, in the point tool's own arithmetic: the law of
// cosines with pi taken as 3.1415926535 and an earth of 6371 km, bearings in single
// precision, and the spoken form of a distance in the unit the user chose.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumar::pointtool {

struct PointStore;

// The kilometres the tool takes for one degree of latitude (60 times 1.85).
inline constexpr double kKilometresPerDegree = 111.0;

// The distance unit: its four values are always chosen together.
struct DistanceUnit {
    double DistanceUnitFactor = 1.0; // kilometres to the unit
    std::string_view DistanceUnitName = "kilometers";
    double SmallUnitFactor = 1000.0; // kilometres to the small unit
    std::string_view SmallUnitName = "meters";
};

// The three units in the order the user chooses them: kilometres, miles, nautical miles.
const std::array<DistanceUnit, 3>& DistanceUnits();

// Radians of an arc cosine by the arctangent; an argument whose square is 1 or more is
// taken as 0.9999999 (about 0.000447 radians), so a point is never at distance 0 from
// itself.
double ArcCosine(double x);

// Kilometres between two points given in degrees. Equal longitudes are nudged by 0.00001
// degree first, as the arithmetic always did.
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);

// Compass bearing in degrees, 0 up to 360, from point 1 to point 2: a single-precision value
// handed back as a double. The east and north components keep the tool's own sign rules
// (a greater longitude is east only when the start longitude is negative).
double BearingBetweenPoints(double lat1, double lon1, double lat2, double lon2);

// Per whole latitude 0..89: kilometres of one degree of longitude there, over 111.
const std::array<double, 90>& LongitudeScaleTable();

// The table entry at the point's latitude rounded half to even. Southern latitudes use the
// entry of their northern mirror, and latitudes that round past 89 use entry 89.
double xFact(const PointStore& store, int32_t i);

// Flat distance in degrees between two points, the east-west part scaled by xFact(i).
double MDistance(const PointStore& store, int32_t i, int32_t j);

// The spoken distance: below 0.8 km in whole small units ("790 meters"), otherwise in the
// unit to one decimal without trailing zeros ("111.2 kilometers"). Halves round to even;
// the decimal separator is the one of the C library's numeric locale.
std::string TextDistance(const DistanceUnit& unit, double d);

// A double in the C library's general form: up to 15 significant digits, no trailing zeros,
// the numeric locale's decimal separator (36.5282020568848).
std::string GeneralNumber(double value);

} // namespace vellumar::pointtool
