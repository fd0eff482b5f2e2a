// The bombard key B and the carrier key Y through the dispatcher.
#include <gtest/gtest.h>

#include "input/order_key_fixture.h"
#include "movement/status_flags.h"
#include "world/attack_flags.h"
#include "world/unit_rules.h"

namespace vellumar::test {
namespace {

// The codes are those of the capital letters B, Y and F.
constexpr int16_t kB = 66, kY = 89, kF = 70;

class BombardKeys : public OrderKeyTest {
  protected:
    // The rows run from north to south and the columns count from 1, so the second string is row 4
    // and the fourth is row 2. Changing the drawing means changing the cells below and in the
    // table.
    BombardKeys()
        : OrderKeyTest({
              "........",
              ".b.D...D",
              "........",
              "##i#I###",
              "########",
          }) {}
    // These are initialised after the base class has built the world, so the units can already be
    // looked up.
    int16_t ship = world.UnitAt(2, 4);
    int16_t nearEnemy = world.UnitAt(4, 4);
    int16_t farEnemy = world.UnitAt(8, 4);
    int16_t infantry = world.UnitAt(3, 2);
};

// One press of B: the situation before it, the cell it is pressed on and what must have changed
// afterwards. The setup is a plain int because the enum belongs to the fixture, where it is
// protected.
struct BombardCase {
    const char* name;
    int setup; // see Arrange
    int16_t x, y;
    std::vector<std::string> spoken; // the first texts said
    bool shooterAfter;               // the ship is still the chosen shooter
    int bombardsUsed;
};

class BombardTable : public BombardKeys, public testing::WithParamInterface<BombardCase> {
  protected:
    // The table gives these by number, from 0 for kNone to 6 for kDelayed. Inserting or moving a
    // name here silently changes what the rows set up.
    enum Setup {
        kNone,
        kShooterChosen,
        kShipSpent,
        kLastSelectedInfantry,
        kRadar,
        kTypeRefused,
        kDelayed
    };
    void Arrange(int setup) {
        // Every setup but these two starts with the ship already chosen as the shooter.
        if (setup != kNone && setup != kLastSelectedInfantry) game.Combat.BombardingUnit = ship;
        // Uses up the ship's moves and not its bombards; the table expects "nothing left" for it
        // all the same.
        if (setup == kShipSpent) game.Units.MovesUsed[ship] = 2;
        if (setup == kLastSelectedInfantry) program.Keyboard.LastSelectedUnit = infantry;
        if (setup == kRadar) {
            game.Units.Status[ship] |= RadarFitted;
            // The empty cell (3, 5) is one step from the ship at (2, 4) and so inside a radar
            // range of 4. There the ship can see that nothing is there, and no probing shot is
            // fired.
            game.Rules.UnitTypes[kBattleship].RadarRange = 4;
        }
        // Forbids this one pairing of shooter and target, while the range and the shots left stay
        // good.
        if (setup == kTypeRefused) game.Rules.Attacks.Set(kBattleship, kDestroyer, kNoBombard);
        if (setup == kDelayed) {
            // The target is held back with seconds still to run, so the press must neither fire
            // nor drop the shooter.
            game.Combat.DelayedUnit = nearEnemy;
            game.Movement.DelaySecondsLeft = 5;
        }
    }
};

TEST_P(BombardTable, SaysAndFiresAsTheTableSays) {
    const BombardCase& c = GetParam();
    Arrange(c.setup);
    // Taken after Arrange, because a setup can change how many bombards are left; the difference
    // below then counts only what the key press used.
    const int16_t before = UnitBombardsLeft(game, ship);
    Focus(c.x, c.y, 0);
    Press(kB);
    const auto spoken = Spoken();
    // Only the first texts are compared, so a row with an empty list accepts whatever is said. The
    // size must be checked first, or the range below could run past the end.
    ASSERT_GE(spoken.size(), c.spoken.size());
    EXPECT_EQ(std::vector<std::string>(spoken.begin(), spoken.begin() + c.spoken.size()), c.spoken);
    EXPECT_EQ(game.Combat.BombardingUnit == ship, c.shooterAfter);
    EXPECT_EQ(before - UnitBombardsLeft(game, ship), c.bombardsUsed);
}

// Each row gives the name, setup number, column, row, first texts, whether the ship stays chosen
// and the shots used. EnemyInRangeIsFiredOn, for instance, uses setup 1 at (4, 4), keeps the ship
// and costs one shot. The texts are compared letter for letter, so "Nothing left" for an infantry
// and "nothing left" for a spent ship are two different answers.
INSTANTIATE_TEST_SUITE_P(
    Table, BombardTable,
    testing::Values(
        BombardCase{"OwnShipIsChosen", 0, 2, 4, {"selected."}, true, 0},
        BombardCase{"OwnUnitWithoutBombardsDropsTheShooter", 1, 3, 2, {"Nothing left"}, false, 0},
        BombardCase{"EnemyInRangeIsFiredOn", 1, 4, 4, {}, true, 1},
        BombardCase{"EnemyOutOfRange", 1, 8, 4, {"Out of range or insfficient bombards"}, true, 0},
        BombardCase{"NoBombardsLeft", 2, 4, 4, {"nothing left"}, false, 0},
        BombardCase{"NoShooterAtAll", 0, 4, 4, {"No Bombarding Unit selected."}, false, 0},
        BombardCase{
            "LastSelectedCannotBombard", 3, 4, 4, {"No Bombarding Unit selected."}, false, 0},
        BombardCase{"EmptyCellWithoutShooter", 0, 3, 3, {"Bombarding unit not set."}, false, 0},
        BombardCase{"ProbingShotOutsideRadar", 1, 3, 5, {"Probing shot."}, true, 1},
        BombardCase{"EmptyCellInRadarCover", 4, 3, 5, {"Nothing to fire on."}, true, 0},
        BombardCase{"TargetTypeMayNotBeBombarded", 5, 4, 4, {"Not a valid unit"}, true, 0},
        BombardCase{"HeldBackInANetworkGame", 6, 4, 4, {"waiting."}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BombardKeys, AnOwnUnitWithoutBombardsBumps) {
    Focus(3, 2, 0);
    Press(kB);
    EXPECT_EQ(Bumps(), 1);
}

TEST_F(BombardKeys, TheLastShotDropsTheShooterAndFocusesItWhileItCanMove) {
    game.Rules.UnitTypes[kBattleship].Moves = 4;
    // Has to follow the change of Moves, as the actions per turn are worked out from the rules of
    // the unit types.
    SetActionsPerTurn(game);
    game.Units.BombardsUsed[ship] = 1; // one shot of two left
    game.Combat.BombardingUnit = ship;
    Focus(4, 4, 0);
    Press(kB);
    EXPECT_EQ(UnitBombardsLeft(game, ship), 0);
    // With no shot left the ship stops being the shooter. It becomes the selected unit instead of
    // the 0 that Focus set, because it still has moves to use.
    EXPECT_EQ(game.Combat.BombardingUnit, 0);
    EXPECT_EQ(game.SelectedUnit, ship);
}

TEST_F(BombardKeys, BWhileAPathWaitsMarksTheTargetAndCompletesThePath) {
    Focus(2, 4, ship);
    // F on the ship starts setting a path, and B then gives the path an end with a target. The
    // last check shows that the mode is over after that one press.
    Press(kF);
    Focus(4, 4, 0);
    Press(kB);
    EXPECT_NE(game.Units.Status[ship] & BombardSelected, 0);
    EXPECT_EQ(game.Units.TargetUnit[ship], nearEnemy);
    EXPECT_EQ(game.OrderKeys.PathSettingMode, 0);
}

TEST_F(BombardKeys, BWhileAPathWaitsWithNoTargetSaysSo) {
    Focus(2, 4, ship);
    Press(kF);
    Focus(3, 3, 0);
    // F may have spoken too, and the whole list of texts is compared below.
    ClearRecords();
    Press(kB);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"From mode set, but no bombard target at cursor"});
}

TEST_F(BombardKeys, NothingDuringThePlacementPhase) {
    game.GameWide.PlacementPhase = -1;
    // With the ship chosen and an enemy in range this press would fire in normal play, as the
    // table shows, so the silence comes from the placement phase alone.
    game.Combat.BombardingUnit = ship;
    Focus(4, 4, 0);
    Press(kB);
    EXPECT_TRUE(Spoken().empty());
}

TEST_F(BombardKeys, ADestroyedShooterIsNotFired) {
    game.Combat.BombardingUnit = ship;
    // Type 0 marks an empty slot. The shooter number still points at it, so the key has to check
    // the unit and not just that the number is set.
    game.Units.UnitType[ship] = 0;
    Focus(4, 4, 0);
    Press(kB);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"No Bombarding Unit selected."});
}

class CarrierKeys : public OrderKeyTest {
  protected:
    CarrierKeys()
        : OrderKeyTest({
              "#####...",
              "#a#1#.t.",
              "#####...",
          }) {
        // Lets armour carry up to four infantry, so a land unit can act as a carrier. It is a rule
        // of the type and holds for every armour in the test. The local name hides the member of
        // the same name, which holds a unit number.
        auto& truck = game.Rules.UnitTypes[kArmour];
        truck.ContainList = {kInfantry};
        truck.MaxContents = 4;
    }
    int16_t truck = world.UnitAt(2, 2);
    int16_t city = world.UnitAt(4, 2);
    int16_t transport = world.UnitAt(7, 2);
};

TEST_F(CarrierKeys, AUnitAloneOnItsCellIsRefused) {
    Focus(2, 2, truck);
    Press(kY);
    EXPECT_EQ(ErrorSounds(), 1);
    EXPECT_TRUE(Spoken().empty());
}

TEST_F(CarrierKeys, TheSingleChoiceIsTakenAtOnce) {
    const int16_t rider = world.AddUnit(kInfantry, 1, 2, 2);
    // A rider stands on the cell of its carrier, and Carrier holds the carrier's number, or 0 when
    // it stands free.
    game.Units.Carrier[rider] = truck;
    Focus(2, 2, rider);
    Press(kY);
    // Getting off the truck is the one possible move, so the key acts without opening a pick list.
    EXPECT_TRUE(services().asked.empty());
    EXPECT_EQ(game.Units.Carrier[rider], 0);
    EXPECT_EQ(Spoken(), std::vector<std::string>{Name(rider) + " exits " + Name(truck)});
    EXPECT_EQ(SuccessCues(), 1);
}

TEST_F(CarrierKeys, ALandUnitInATransportAtSeaHasNowhereToGo) {
    const int16_t rider = world.AddUnit(kInfantry, 1, 7, 2);
    game.Units.Carrier[rider] = transport;
    Focus(7, 2, rider);
    Press(kY);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"No where to move unit"});
    // The refusal must leave the rider aboard; clearing the carrier before looking for a place
    // would drop it into the sea.
    EXPECT_EQ(game.Units.Carrier[rider], transport);
}

TEST_F(CarrierKeys, LeavingACarrierIntoTheCitySaysBothSentences) {
    const int16_t docked = world.AddUnit(kTransport, 1, 4, 2);
    const int16_t rider = world.AddUnit(kInfantry, 1, 4, 2);
    game.Units.Carrier[rider] = docked;
    Focus(4, 2, rider);
    Press(kY);
    // Getting off inside a city counts as entering it, but Carrier ends at 0: being in a city is a
    // matter of the cell and not of a carrier.
    EXPECT_EQ(Spoken(), (std::vector<std::string>{Name(rider) + " exits " + Name(docked),
                                                  Name(rider) + " enters " + Name(city)}));
    EXPECT_EQ(game.Units.Carrier[rider], 0);
}

TEST_F(CarrierKeys, SeveralPlacesAreAskedInUnitOrder) {
    const int16_t first = world.AddUnit(kTransport, 1, 4, 2);
    const int16_t second = world.AddUnit(kTransport, 1, 4, 2);
    const int16_t rider = world.AddUnit(kInfantry, 1, 4, 2);
    // The rider stands free in the city with two transports beside it. It is in the city already,
    // so the list offers just the two ships, in the order of their unit numbers.
    Focus(4, 2, rider);
    services().AnswerPickList("");
    Press(kY); // Cancel changes nothing
    EXPECT_EQ(game.Units.Carrier[rider], 0);
    ASSERT_EQ(services().asked.size(), 1u);
    EXPECT_EQ(services().asked[0].text, "P:Select where you wish to move " + Name(rider) + "|" +
                                            Name(first) + "|" + Name(second));
    ClearRecords();
    // The answer counts the choices from 1, so "2" is the second ship.
    services().AnswerPickList("2");
    Press(kY);
    EXPECT_EQ(game.Units.Carrier[rider], second);
    EXPECT_EQ(Spoken(), std::vector<std::string>{Name(rider) + " enters " + Name(second)});
}

TEST_F(CarrierKeys, AFullCarrierIsNotOffered) {
    // The one place on the truck is taken by the unit aboard, so the truck drops out of the
    // choices.
    game.Rules.UnitTypes[kArmour].MaxContents = 1;
    const int16_t aboard = world.AddUnit(kInfantry, 1, 2, 2);
    game.Units.Carrier[aboard] = truck;
    const int16_t rider = world.AddUnit(kInfantry, 1, 2, 2);
    Focus(2, 2, rider);
    Press(kY); // standing free beside the truck is the only place left
    EXPECT_TRUE(services().asked.empty());
    EXPECT_EQ(game.Units.Carrier[rider], 0);
}

TEST_F(CarrierKeys, KeysPressedWhileThePickListIsUpDoNotActTwice) {
    world.AddUnit(kTransport, 1, 4, 2);
    const int16_t second = world.AddUnit(kTransport, 1, 4, 2);
    const int16_t rider = world.AddUnit(kInfantry, 1, 4, 2);
    Focus(4, 2, rider);
    // Runs while the pick list is open, as a key press would that arrives during the dialog. If
    // the inner press were acted on, a second question would be recorded and the rider could be
    // moved twice.
    services().interrupt = [&] { Press(kY); };
    services().AnswerPickList("2");
    Press(kY);
    EXPECT_EQ(services().asked.size(), 1u);
    EXPECT_EQ(game.Units.Carrier[rider], second);
}

} // namespace
} // namespace vellumar::test
