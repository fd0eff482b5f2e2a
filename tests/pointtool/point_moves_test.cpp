#include <algorithm>
#include <cmath>

#include "point_tool_fixture.h"
#include "pointtool/wildcard.h"

namespace vellumar::pointtool::test {
namespace {

constexpr int32_t kEast = 'L', kWest = 'J', kNorth = 'I', kSouth = 188, kNorthEast = 'O';

constexpr double kWest75 = -75.0;

// The longitude `km` east of 75 degrees west along the equator. West of Greenwich a greater
// longitude reads as east (east of it, the tool's sign rules read it as west).
double EastOf75West(double km) {
    return kWest75 + km / GreatCircleDistance(0.0, kWest75, 0.0, kWest75 + 1.0);
}

class PointMovesTest : public PointToolTest {
  protected:
    // A street along the equator: the start, then points 1 and 3 km east, a side point
    // nearer than the second street point, and a point far to the north.
    void SetUp() override {
        Use(StoreOf({{"Main St & Elm St", 0, kWest75},
                     {"Main St & Oak St", 0, EastOf75West(1)},
                     {"Side Alley", 0.0001, EastOf75West(2)},
                     {"Main St & Pine St", 0, EastOf75West(3)},
                     {"Polar Station", 10, kWest75}}),
            1);
        tool.Store.Points[1].PointRouteMark = kSearchStartMark;
    }
};

TEST_F(PointMovesTest, StepsBuildTheRouteAndStepsBackReturnToItsMarks) {
    Press(kEast);
    Press(kEast);
    const double afterTwo = tool.State.TotalDistance;
    Press(kWest);
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    EXPECT_NEAR(tool.State.TotalDistance, 1.0, 1e-6);
    Press(kWest);
    EXPECT_EQ(tool.State.CurrentPoint, 1);
    EXPECT_EQ(tool.State.TotalDistance, 0.0);
    EXPECT_NEAR(afterTwo, 2.0 + 1e-6, 0.01);
    EXPECT_EQ(tool.State.LastStepPoint, 2); // where the last step started
    EXPECT_EQ(tool.State.PreviousBearing, 270.0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"Main St & Oak St 1 kilometers at 90 degrees",
                                                "Side Alley 1 kilometers at 89 degrees",
                                                "Main St & Oak St 1 kilometers at 269 degrees",
                                                "Main St & Elm St 1 kilometers at 270 degrees"}));
}

// Backspace returns to the point the last step left, with the distance it stood at.
TEST_F(PointMovesTest, BackspaceReturnsToThePointBeforeTheStep) {
    Press(kEast);
    Press(kEast);
    Press(kBackspace);
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    EXPECT_NEAR(tool.State.TotalDistance, 1.0, 1e-6);
    Press(kWest);
    Press(kBackspace); // back at the start of the route
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    Press(kWest);
    Press(kEast);
    Press(kBackspace);
    EXPECT_EQ(tool.State.CurrentPoint, 1);
    EXPECT_EQ(tool.State.TotalDistance, 0.0);
    const std::vector<std::string> said = Said();
    EXPECT_EQ(said[2], "Main St & Oak St");
    EXPECT_EQ(said.back(), "Main St & Elm St");
}

TEST_F(PointMovesTest, NothingWithin300KmBeepsAndForgetsTheBearing) {
    Press(kEast);
    Press(kNorth); // the polar station lies 1100 km away
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Said().back(), "not found");
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    EXPECT_EQ(tool.State.PreviousBearing, 0.0);
    Press(kSouth);
    Press(kNorthEast);
    EXPECT_EQ(beeps, 3);
}

TEST_F(PointMovesTest, RoadModeSkipsNearerPointsOffTheRoad) {
    tool.State.RoadMode = true;
    services.AnswerPickList("MAIN", "p:Select the initial road to follow|MAIN|ELM");
    Press(kEast);
    Press(kEast); // the same direction keeps the road; the nearer alley is passed over
    EXPECT_EQ(tool.State.CurrentPoint, 4);
    EXPECT_EQ(tool.State.LastStepPoint, 2);
    services.AnswerPickList("MAIN", "p:Select the initial road to follow|MAIN|PINE");
    Press(kNorth); // a turn asks again; nothing north within 300 km
    EXPECT_EQ(Said().back(), "not found");
    services.AnswerPickList("PINE"); // after "not found" even the way back asks again
    Press(kSouth);
    EXPECT_EQ(tool.State.RoadName, "PINE");
    services.AnswerPickList(""); // the road question cancelled: no step
    Press(kWest);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(tool.State.CurrentPoint, 4);
    EXPECT_EQ(beeps, 2);
}

TEST_F(PointMovesTest, AStepSpeaksItsBearingRoundedDown) {
    Use(StoreOf({{"Start", 40, -75}, {"North", 41, -75}}), 1);
    Press(kNorth);
    EXPECT_EQ(Said(), std::vector<std::string>{"North 111.2 kilometers at 359 degrees"});
}

TEST_F(PointMovesTest, ClosestListReplacesTheClosestFartherSlot) {
    // Slots at 1, 5, 10..17 km, then points at 4, 3 and 2 km. The origin is a deleted
    // current point, so that it is no candidate itself.
    PointStore store;
    for (double km : {1, 5, 10, 11, 12, 13, 14, 15, 16, 17, 4, 3, 2}) {
        store.Points.push_back(
            StoreOf({{std::to_string(int(km)) + " km", NorthOfEquator(km), 10}}).Points[1]);
    }
    store.Points.push_back(StoreOf({{"Origin", 0, 10, kPointDeleted}}).Points[1]);
    const auto slots = ClosestSlots(store, store.PointCount());
    std::vector<int> kms;
    for (const ClosestSlot& slot : slots)
        kms.push_back(int(std::lround(slot.distance)));
    EXPECT_EQ(kms, (std::vector<int>{1, 2, 10, 11, 12, 13, 14, 15, 16, 17}));

    Use(store, store.PointCount());
    tool.State.TotalDistance = 5;
    services.AnswerPickList("2", "p:Select the next point to travel:)|1 km 1 kilometers at ");
    Press(kSpace);
    EXPECT_NE(services.asked[0].text.find(" degrees|2 km 2 kilometers at "), std::string::npos);
    EXPECT_EQ(tool.State.CurrentPoint, 13);
    EXPECT_EQ(tool.Store.Points[13].PointRouteMark, kClosestStartMark);
    EXPECT_EQ(tool.State.TotalDistance, 0.0);
    EXPECT_TRUE(Said().empty());
}

TEST_F(PointMovesTest, ClosestListSkipsEmptySlotsAndCancelKeepsThePoint) {
    tool.Store.Points[3].PointFlags = kPointDeleted;
    services.AnswerPickList("");
    Press(kSpace);
    ASSERT_EQ(services.asked.size(), 1u);
    const std::string& spec = services.asked[0].text;
    EXPECT_EQ(std::count(spec.begin(), spec.end(), '|'), 4); // 5 points, one deleted
    EXPECT_EQ(spec.find("Side Alley"), std::string::npos);
    EXPECT_EQ(tool.State.CurrentPoint, 1);
    EXPECT_EQ(tool.Store.Points[1].PointRouteMark, 0.0); // the route stays cleared
}

TEST(WildcardTest, MatchesTheNameSearchPatterns) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"MAIN ST & ELM", "*MAIN*ST*", true},
        {"ST MAIN", "*MAIN*ST*", false},
        {"ANY", "**", true},
        {"", "**", true},
        {"A1", "*A#*", true},
        {"AB", "*A#*", false},
        {"CAT", "C?T", true},
        {"CT", "C?T", false},
        {"BAT", "[A-C]AT", true},
        {"DAT", "[A-C]AT", false},
        {"DAT", "[!A-C]AT", true},
        {"[X", "*[X*", true},
        {"AAAB", "*A*AB", true},
        {"MAIN", "MAIN", true}};
    for (const auto& [text, pattern, expected] : cases) {
        EXPECT_EQ(MatchesWildcard(text, pattern), expected) << text << " ~ " << pattern;
    }
}

class PointSearchTest : public PointToolTest {
  protected:
    void SetUp() override {
        Use(StoreOf({{"Elm St & Main St", 0, 10},
                     {"Main Elm Plaza", 0, 10.01},
                     {"Main Library", 0, 10.02},
                     {"Old Main St", 0, 10.03, kPointDeleted},
                     {"Oak Ave", 0, 10.04}}),
            5);
        tool.Store.Points[5].PointRouteMark = 3.0;
        tool.State.TotalDistance = 3.0;
    }
};

TEST_F(PointSearchTest, NameSearchListsMatchesAndStartsARoute) {
    services.AnswerInputBox("main*st", "Enter part of the location name--you may use "
                                       "asterisks as wildcards");
    Press(kF3); // one match: the deleted point is skipped
    EXPECT_EQ(services.asked[0].heading, "Search");
    EXPECT_EQ(tool.State.CurrentPoint, 1);
    EXPECT_EQ(tool.Store.Points[1].PointRouteMark, kSearchStartMark);
    EXPECT_EQ(tool.Store.Points[5].PointRouteMark, 0.0);
    EXPECT_EQ(tool.State.TotalDistance, 0.0);

    services.AnswerInputBox("*");
    services.AnswerPickList("3", "P:Select a location:|Elm St & Main St|Main Elm Plaza|Main "
                                 "Library|Oak Ave");
    Press(kF3);
    EXPECT_EQ(tool.State.CurrentPoint, 3);

    services.AnswerInputBox("zzz");
    services.AnswerMsgBox(kAnswerOk, "Not found!");
    Press(kF3);
    EXPECT_EQ(tool.State.CurrentPoint, 3);
    EXPECT_EQ(Said(), (std::vector<std::string>{"Elm St & Main St", "Main Library"}));
}

TEST_F(PointSearchTest, IntersectionSearchFindsBothStreetsInEitherOrder) {
    services.AnswerInputBox("main", "Enter part or all of street name 1");
    services.AnswerInputBox("elm", "Enter part or all of street name 2");
    services.AnswerPickList("", "P:Select a location:|Elm St & Main St|Main Elm Plaza");
    Press('S');
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(services.asked[0].heading, "Intersection Search");
    EXPECT_EQ(tool.State.CurrentPoint, 5); // cancelled
    services.AnswerInputBox("main");
    services.AnswerInputBox(""); // an empty second street ends the search
    Press('S');
    EXPECT_TRUE(Said().empty());
}

TEST_F(PointSearchTest, SearchesStopAfter99Matches) {
    PointStore store;
    for (int i = 1; i <= 100; ++i) {
        store.Points.push_back(StoreOf({{"Shop " + std::to_string(i), 0, 10}}).Points[1]);
    }
    Use(store);
    services.AnswerInputBox("shop");
    services.AnswerPickList("99");
    Press(kF3);
    EXPECT_EQ(Said(), (std::vector<std::string>{"Stopped after finding 99 matches", "Shop 99"}));
    const std::string& spec = services.asked[1].text;
    EXPECT_EQ(std::count(spec.begin(), spec.end(), '|'), 99);
    EXPECT_EQ(spec.find("Shop 100"), std::string::npos);
}

} // namespace
} // namespace vellumar::pointtool::test
