/*
 * Checks the point tool's distance and bearing arithmetic and the text made from it. Coordinates
 * go in as degrees, great-circle distances come out in kilometres, and TextDistance puts those
 * into words in a unit taken from DistanceUnits(). Tests that compare formatted text need the C
 * numeric locale set in SetUp, since a decimal comma would break the match.
 */
#include <cmath>

#include "point_tool_fixture.h"

namespace vellumar::pointtool::test {
namespace {

class DistancesTest : public ::testing::Test {
  protected:
    void SetUp() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(DistancesTest, LongitudeScaleTableHoldsItsCheckingEntries) {
    const auto& table = LongitudeScaleTable();
    const std::pair<int, double> entries[] = {{0, 1.00175609586832},
                                              {45, 0.708344033121303},
                                              {60, 0.500873279932186},
                                              {89, 0.0174828327375185}};
    for (const auto& [latitude, expected] : entries) {
        // The tolerance is relative: at 89 degrees it allows about 1.7e-14, so small entries are
        // held as tightly as large ones.
        EXPECT_NEAR(table[latitude], expected, expected * 1e-12) << "latitude " << latitude;
    }
}

TEST_F(DistancesTest, GreatCircleDistanceKeepsItsNudgeAndItsRetry) {
    // A point is never at distance 0 from itself: the equal longitudes are nudged...
    EXPECT_NEAR(GreatCircleDistance(0, 0, 0, 0), 0.0011, 0.00005);
    // ...and near the pole the arc cosine's argument rounds to 1 and takes the retry value.
    EXPECT_NEAR(ArcCosine(1.0), 0.000447213599, 1e-12);
    EXPECT_DOUBLE_EQ(ArcCosine(-1.5), ArcCosine(1.0));
    // The retry angle on an earth radius of 6371 km gives 0.0004472 * 6371 = 2.849 km, although
    // both ends are the same point.
    EXPECT_NEAR(GreatCircleDistance(89.9999, 10, 89.9999, 10), 2.849, 0.001);
    EXPECT_NEAR(GreatCircleDistance(40, -75, 41, -75), 111.195, 0.001);
    EXPECT_EQ(TextDistance(DistanceUnits()[0], GreatCircleDistance(40, -75, 41, -75)),
              "111.2 kilometers");
}

struct BearingCase {
    const char* name;
    double lat1, lon1, lat2, lon2;
    double low, high; // the bearing lies in [low, high]
};

class BearingTest : public ::testing::TestWithParam<BearingCase> {};

TEST_P(BearingTest, FollowsTheToolsSignRules) {
    const BearingCase& c = GetParam();
    const double bearing = BearingBetweenPoints(c.lat1, c.lon1, c.lat2, c.lon2);
    EXPECT_GE(bearing, c.low);
    EXPECT_LE(bearing, c.high);
    // A double survives the trip through float unchanged only if it already held a
    // single-precision value.
    EXPECT_EQ(bearing, static_cast<double>(static_cast<float>(bearing))) << "single precision";
}

// Equal bounds demand the exact value, as for 90 and 270. East of Greenwich the result is
// mirrored: the step that reads 36.53 at longitude -75 reads 360 - 36.53 = 323.47 at longitude 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, BearingTest,
    ::testing::Values(BearingCase{"NorthEastWest", 40, -75, 41, -74, 36.52, 36.54},
                      BearingCase{"EastExactly", 40, -75, 40, -74, 90, 90},
                      BearingCase{"WestExactly", 40, -75, 40, -76, 270, 270},
                      BearingCase{"NorthJustUnder360", 40, -75, 41, -75, 359.9995, 359.9997},
                      BearingCase{"SouthJustOver180", 40, -75, 39, -75, 180.00001, 180.001},
                      BearingCase{"EastOfGreenwichReadsWest", 40, 10, 41, 11, 323.46, 323.48},
                      BearingCase{"SouthernNorthJustUnder180", -34, 18, -33, 18, 179.999,
                                  179.99999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistancesTest, ClosestListWritesTheBearingInFull) {
    EXPECT_EQ(GeneralNumber(BearingBetweenPoints(40, -75, 41, -74)), "36.5282020568848");
}

struct TextDistanceCase {
    const char* name;
    int unit; // 0 kilometres, 1 miles, 2 nautical miles
    double km;
    const char* text;
};

class TextDistanceTest : public ::testing::TestWithParam<TextDistanceCase> {
  protected:
    void SetUp() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_P(TextDistanceTest, SpeaksTheChosenUnit) {
    const TextDistanceCase& c = GetParam();
    EXPECT_EQ(TextDistance(DistanceUnits()[c.unit], c.km), c.text);
}

// In kilometres the small unit is spoken below 0.8. 0.0025 km is 2.5 m and goes to the even 2;
// 18.5 km is about 9.99 nautical miles and comes out as 10, without a trailing zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextDistanceTest,
    ::testing::Values(TextDistanceCase{"JustUnderSmall", 0, 0.79, "790 meters"},
                      TextDistanceCase{"SmallBorder", 0, 0.8, "0.8 kilometers"},
                      TextDistanceCase{"NoTrailingZero", 0, 2.0, "2 kilometers"},
                      TextDistanceCase{"PointItself", 0, 0.0011, "1 meters"},
                      TextDistanceCase{"HalfMeterToEven", 0, 0.0025, "2 meters"},
                      TextDistanceCase{"Zero", 0, 0.0, "0 meters"},
                      TextDistanceCase{"MilesYards", 1, 0.7, "765 yards"},
                      TextDistanceCase{"Miles", 1, 10.0, "6.2 miles"},
                      TextDistanceCase{"NauticalYards", 2, 0.7, "666 yards"},
                      TextDistanceCase{"NauticalMiles", 2, 18.5, "10 nautical miles"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DistancesTest, XFactRoundsTheLatitudeHalfToEven) {
    const auto& table = LongitudeScaleTable();
    // Halves go to the even degree, the sign is dropped, and 89.7 stays at entry 89 instead of
    // reaching 90.
    const std::pair<double, int> cases[] = {{45.2, 45}, {0.4, 0},    {45.5, 46},
                                            {44.5, 44}, {-45.2, 45}, {89.7, 89}};
    for (const auto& [latitude, entry] : cases) {
        const PointStore store = StoreOf({{"P", latitude, 0}});
        EXPECT_EQ(xFact(store, 1), table[entry]) << "latitude " << latitude;
    }
    const PointStore store = StoreOf({{"A", 60, 10}, {"B", 61, 12}});
    // The longitude difference of 2 is scaled by the entry for the first point's latitude, 60 and
    // not 61, giving sqrt(1 + 1.0017^2) = 1.415, in degrees rather than kilometres.
    EXPECT_NEAR(MDistance(store, 1, 2), std::sqrt(1.0 + std::pow(2 * table[60], 2)), 1e-12);
}

} // namespace
} // namespace vellumar::pointtool::test
