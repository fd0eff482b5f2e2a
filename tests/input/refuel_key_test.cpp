// Ctrl+H through the dispatcher: an aircraft goes back to the nearest own city or fueling
// unit it can reach, or hears why it cannot.
#include <gtest/gtest.h>

#include "input/order_key_fixture.h"
#include "movement/status_flags.h"

namespace vellumar::test {
namespace {

constexpr int16_t kRefuelLetter = 72;
constexpr CellCoord kOwnCity{2, 2};

struct RefuelCase {
    const char* name;
    bool far = false;        // the fighter beyond its fuel of any own city
    bool cursorOnly = false; // nothing focused: the unit shown at the cursor
    bool moveLock = false;
    bool roaming = false; // a roaming aircraft keeps its roaming mark
    bool stale = false;   // the focused unit was captured meanwhile
    // What is said: the return ("return"), the refusal ("none"), the stale refusal
    // ("stale"), the dispatcher's word on locked moves ("locked") or nothing ("").
    std::string heard;
};

void PrintTo(const RefuelCase& c, std::ostream* out) {
    *out << c.name;
}

class RefuelKey : public OrderKeyTest, public testing::WithParamInterface<RefuelCase> {
  protected:
    // An own city in the west, an enemy city in the east beside a fighter low on fuel.
    RefuelKey()
        : OrderKeyTest({
              "##############################",
              "#1#f#######################2f#",
              "##############################",
          }) {
        game.Units.FuelUsed[farFighter] = 15; // 5 left, 27 cells from home
    }
    int16_t city = world.UnitAt(2, 2);
    int16_t nearFighter = world.UnitAt(4, 2);
    int16_t farFighter = world.UnitAt(29, 2);
};

TEST_P(RefuelKey, SendsTheAircraftHomeOrSaysWhyNot) {
    const RefuelCase& c = GetParam();
    const int16_t unit = c.far ? farFighter : nearFighter;
    const CellCoord at = game.Units.Position[unit];
    Focus(at.x, at.y, c.cursorOnly ? 0 : unit);
    if (c.roaming) game.Units.Status[unit] |= Roaming | RoamingAircraft;
    if (c.moveLock) game.Movement.MoveLock = -1;
    if (c.stale) game.Units.Owner[unit] = 2;
    game.Units.Destination[unit] = {9, 9};

    Ctrl(kRefuelLetter);

    const int32_t status = game.Units.Status[unit];
    const bool sent = c.heard == "return" || (c.roaming && c.heard.empty());
    const CellCoord untouched{9, 9}, cleared{0, 0};
    const CellCoord goal = sent ? kOwnCity : c.heard == "none" ? cleared : untouched;
    EXPECT_EQ(game.Units.Destination[unit], goal);
    EXPECT_EQ((status & PathSet) != 0, sent);
    if (c.roaming) {
        EXPECT_EQ((status & Roaming) != 0, c.moveLock) << "roaming waits until it has landed";
        EXPECT_NE(status & RoamingAircraft, 0) << "and comes back after landing";
    }
    const std::string name = Name(unit);
    if (c.heard == "return")
        EXPECT_EQ(Spoken(), std::vector<std::string>{"***" + name + " set to return to " +
                                                     Name(city) + " at 2, 2."});
    else if (c.heard == "none")
        EXPECT_EQ(Spoken(), std::vector<std::string>{"***There is no fueling unit or city close "
                                                     "enough for " +
                                                     name + " to return safely to."});
    else if (c.heard == "locked")
        EXPECT_EQ(Spoken().front(),
                  "Please wait, the game is currently waiting to begin or to be unlocked.");
    else if (c.heard == "stale")
        EXPECT_EQ(Spoken(), std::vector<std::string>{"That unit is no longer under your command."});
    else
        EXPECT_TRUE(Spoken().empty()) << ::testing::PrintToString(Spoken());
    EXPECT_EQ(ErrorSounds() > 0, c.heard == "none" || c.heard == "stale");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefuelKey,
    testing::Values(RefuelCase{"NearAnOwnCity", false, false, false, false, false, "return"},
                    RefuelCase{"TheUnitAtTheCursor", false, true, false, false, false, "return"},
                    RefuelCase{"TooLittleFuelAndOnlyAnEnemyCityNear", true, false, false, false,
                               false, "none"},
                    RefuelCase{"ARoamingAircraftGoesQuietly", false, false, false, true, false, ""},
                    RefuelCase{"MovesLocked", false, false, true, true, false, "locked"},
                    RefuelCase{"ACapturedUnit", false, false, false, false, true, "stale"}),
    [](const testing::TestParamInfo<RefuelCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumar::test
