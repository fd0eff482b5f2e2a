// The standing-order step of one unit: attack targets, automatic attacks, blocked paths,
// headings on low fuel, and an aircraft that cannot be refuelled where it returns to.
#include <gtest/gtest.h>

#include "movement/order_commands.h"
#include "movement/order_step.h"
#include "movement/path_orders.h"
#include "tick_fixture.h"

namespace vellumar {
namespace {

using test::kBattleship;
using test::kCity;
using test::kFighter;
using test::kInfantry;
using test::TickTest;

class OrderStepTest : public TickTest {
  protected:
    OrderStepOutcome Step(int16_t unit) {
        game().Movement.MoveOrigin = Where(unit);
        return RunOrderStep(game(), unit);
    }
};

TEST_F(OrderStepTest, TargetInRangeIsBombardedThenClosedWith) {
    Build({"b..D."});
    const int16_t ship = 1, enemy = 2;
    ASSERT_EQ(SetUnitPath(game(), ship, 4, 1), -1);
    ASSERT_EQ(game().Units.TargetUnit[ship], enemy);
    EXPECT_EQ(Step(ship), OrderStepOutcome::Step);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].attackOnly, -1);
    EXPECT_EQ((CellCoord{fights[0].x, fights[0].y}), (CellCoord{4, 1}));
    EXPECT_EQ(Where(ship), (CellCoord{2, 1}));
}

TEST_F(OrderStepTest, DestroyedTargetEndsTheOrder) {
    Build({"i#I"});
    ASSERT_EQ(SetUnitPath(game(), 1, 3, 1), -1);
    game().Units.SetPosition(1, {2, 1}); // now beside it
    game().Movement.HandOvers.MoveOrAttack = [this](Game& g, int16_t, int16_t unit, int16_t x,
                                                    int16_t y, int16_t attackOnly) -> int16_t {
        fights.push_back({unit, x, y, attackOnly});
        g.Units.UnitType[2] = 0;
        return 1;
    };
    EXPECT_EQ(Step(1), OrderStepOutcome::Attention);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].attackOnly, 0); // a melee attack
    EXPECT_EQ(game().Units.Status[1] & StandingOrderMask, 0);
    EXPECT_EQ(game().Units.TargetUnit[1], 0);
}

TEST_F(OrderStepTest, TargetOutOfSightIsLost) {
    Build({"i#######I"});
    auto& units = game().Units;
    ASSERT_EQ(SetUnitPath(game(), 1, 9, 1), -1);
    units.SetPosition(2, {8, 1}); // it moved, and nobody of ours sees it
    EXPECT_EQ(Step(1), OrderStepOutcome::Attention);
    EXPECT_TRUE(SaidContaining("***Unit 1 has lost contact with "));
    EXPECT_EQ(units.TargetUnit[1], 0);
    EXPECT_EQ(units.Destination[1], (CellCoord{}));
}

TEST_F(OrderStepTest, AutomaticAttackTakesTheWesternmostThenSouthernmostEnemy) {
    Build({"I##", "#i#", "##I"});
    game().Rules.Attacks.Set(kInfantry, kInfantry, 0x4000);
    auto& units = game().Units;
    const int16_t own = 2;
    units.Destination[own] = {2, 3};
    units.Status[own] |= PathSet;
    EXPECT_EQ(Step(own), OrderStepOutcome::Step);
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ((CellCoord{fights[0].x, fights[0].y}), (CellCoord{1, 3}));
}

TEST_F(OrderStepTest, PathBlockedBySleepingFriendAsksForThePlayer) {
    Build({"ia##"});
    game().Units.Status[2] |= OnSentry;
    ASSERT_EQ(SetUnitPath(game(), 1, 4, 1), -1);
    MovementTick(game());
    EXPECT_EQ(Where(1), (CellCoord{1, 1}));
    EXPECT_EQ(game().SelectedUnit, 1);
    // The entry check after the occupant check leaves only its own (empty) reason.
    EXPECT_EQ(Said().back(), "Unit 1 at 1, 1");
    EXPECT_EQ(game().Units.BlockedStepCount[1], 1);
}

TEST_F(OrderStepTest, HeadingBelowItsReturnPointStopsButKeepsTheHeading) {
    Build({"f####"});
    game().Units.FuelUsed[1] = 11; // 9 left, return point 10
    game().SelectedUnit = 1;
    SetUnitHeading(game(), 76, 1);
    MovementTick(game());
    EXPECT_TRUE(services().WasSaid("***Fuel is low for Unit 1"));
    EXPECT_EQ(Where(1), (CellCoord{1, 1}));
    EXPECT_TRUE(HasStatus(game().Units.Status[1], HeadingEast));
}

TEST_F(OrderStepTest, RoamingAircraftThatItsHostCannotRefuelIsLeftToThePlayer) {
    // The own city cannot fuel the fighter: the roaming order turns into a return to the
    // city it stands in and back, again and again, unless the tick stops it.
    Build({"1##"});
    game().Rules.UnitTypes[kCity].FuelList.clear();
    const int16_t fighter = AddNamed(kFighter, 1, 1, 1);
    game().Units.FuelUsed[fighter] = 12;
    ASSERT_EQ(RoamCommand(game(), fighter), -1);
    MovementTick(game());
    EXPECT_EQ(game().SelectedUnit, fighter);
    EXPECT_TRUE(SaidContaining("Unit 2 at 1, 1"));
}

} // namespace
} // namespace vellumar
