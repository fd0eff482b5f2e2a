/*
 * Pins down how a close attack is settled, from the defence that wears off with repeated attacks
 * to the fate of loser, cargo, stack and city. Most tests build a small world from map text, queue
 * the random draws and call MoveOrAttack, which rolls for the move before it fights; two others
 * call ResolveAttackOutcome directly, without a fight. In each scripted exchange the first draw
 * scales the defender's strength and the second the attacker's. A removed unit shows as UnitType
 * 0: its number still indexes the tables, but its name must be read beforehand.
 */
#include <gtest/gtest.h>

#include "combat/attack_outcome.h"
#include "combat/melee.h"
#include "combat/move_or_attack.h"
#include "combat_fixture.h"
#include "world/unit_rules.h"

namespace vellumar::test {
namespace {

TEST(MeleeDefence, DecaysWithEachAttackOfThePeriod) {
    TestWorld w(WithReserves({"iI"}));
    const int16_t target = w.UnitAt(2, 1);
    // Infantry: DefenseBonus 50, CoordinatedAttackCost 20.
    const int16_t expected[] = {50, 40, 32, 26};
    // Each attack after the first leaves 80 percent of the defence before it: 50, 40, 32, then
    // 25.6, which is rounded to 26. Cutting off the fraction would give 25.
    for (int16_t n = 1; n <= 4; ++n)
        EXPECT_EQ(MeleeDefence(w.game, target, n), expected[n - 1]);

    // The two ends of the range: a cost of 0 keeps the full 50 even at the fifth attack, and a
    // cost of 100 leaves nothing at the second. The loss starts with the second attack, so the
    // first still meets 50.
    auto& type = w.game.Rules.UnitTypes[kInfantry];
    type.CoordinatedAttackCost = 0;
    EXPECT_EQ(MeleeDefence(w.game, target, 5), 50);
    type.CoordinatedAttackCost = 100;
    EXPECT_EQ(MeleeDefence(w.game, target, 1), 50);
    EXPECT_EQ(MeleeDefence(w.game, target, 2), 0);
}

// The third attack of the period meets defence 32: with draws 0.5 and 0.34 the defender
// makes 16 against 17 and takes the hit; at the second attack's 40 it would have made 20.
TEST(Melee, EachAttackRaisesTheCountBeforeTheDefenceIsTaken) {
    TestWorld w(WithReserves({"iI"}));
    Game& g = w.game;
    const int16_t a = w.UnitAt(1, 1);
    const int16_t t = w.UnitAt(2, 1);
    g.Units.CoordinatedAttackCount[t] = 2;
    g.Units.Hits[t] = 2;
    // The move is rolled before the fight, so its draw is queued first; without it the roll would
    // eat into the draws below and shift the pairs.
    ScriptMoveRoll(g);
    // The second pair gives the defender 0 against 25 and takes the last of its two hits, so the
    // script is used up and the attacker keeps all 10.
    g.random.Script({0.5f, 0.34f, 0.0f, 0.5f});
    EXPECT_EQ(MoveOrAttack(g, 1, a, 2, 1, 0), 0);
    EXPECT_EQ(g.Units.Hits[a], 10);
    EXPECT_TRUE(g.random.ScriptUsed());
    EXPECT_EQ(g.Computer.AttackedComputerUnit, t);
}

// A failed move roll ends the step of the unit that tried, counted, whoever owns it; the
// local player's focus stays where it was.
TEST(MoveOrAttack, AFailedMoveRollCompletesTheStepOfTheUnitThatTried) {
    TestWorld w(WithReserves({"i#Ii"}));
    Game& g = w.game;
    MakeComputer(g, 2);
    const int16_t selected = w.UnitAt(1, 1);
    const int16_t computerUnit = w.UnitAt(3, 1);
    const int16_t target = w.UnitAt(4, 1);
    // The selected unit is not the one that moves first, which lets the test tell a step charged
    // to the unit passed in from one charged to the selection.
    g.SelectedUnit = selected;
    g.MapCursor = {1, 1};
    g.Rules.UnitTypes[kInfantry].PercentChanceOfMove = 0;

    // The roll comes before the fight, so the target keeps its 10 hits although an enemy tried to
    // enter its cell.
    EXPECT_EQ(MoveOrAttack(g, 2, computerUnit, 4, 1, 0), -1);
    EXPECT_EQ(g.Units.MovesUsed[computerUnit], 1);
    EXPECT_EQ(g.Units.Position[computerUnit], (CellCoord{3, 1}));
    EXPECT_EQ(g.Units.MovesUsed[selected], 0);
    EXPECT_EQ(g.SelectedUnit, selected);
    EXPECT_EQ(g.MapCursor, (CellCoord{1, 1}));
    EXPECT_EQ(g.Units.Hits[target], 10);
    EXPECT_TRUE(w.services.SpokenTexts().empty()); // the computer is told nothing

    EXPECT_EQ(MoveOrAttack(g, 1, selected, 2, 1, 0), -1); // the local player's own unit
    EXPECT_EQ(g.Units.MovesUsed[selected], 1);
    EXPECT_EQ(w.services.SpokenTexts(),
              std::vector<std::string>{"Moving slowly here, didn't make next cell yet"});
}

TEST(Melee, ATieGoesToTheAttacker) {
    TestWorld w(WithReserves({"iI"}));
    Game& g = w.game;
    const int16_t a = w.UnitAt(1, 1);
    const int16_t t = w.UnitAt(2, 1);
    // With one hit left a single exchange decides. Both sides have strength 50, so a draw of 0.4
    // gives each 20, and the attacker's untouched 10 hits show that the tie cost it nothing.
    g.Units.Hits[t] = 1;
    ScriptMoveRoll(g);
    g.random.Script({0.4f, 0.4f}); // 20 against 20
    MoveOrAttack(g, 1, a, 2, 1, 0);
    EXPECT_EQ(g.Units.UnitType[t], 0);
    EXPECT_EQ(g.Units.Hits[a], 10);
}

TEST(Melee, TheVictorMovesInAndBothSidesAreTold) {
    TestWorld w(WithReserves({"iI#"}));
    Game& g = w.game;
    g.Options.CombatBlowByBlow = -1;
    const int16_t a = w.UnitAt(1, 1);
    const int16_t t = w.UnitAt(2, 1);
    g.Units.Hits[t] = 2;
    ScriptMoveRoll(g);
    // The defender's 45 against 5 costs the attacker one of its 10 hits; then 0 against 25, twice,
    // uses up the defender's two.
    g.random.Script({0.9f, 0.1f, 0.0f, 0.5f, 0.0f, 0.5f}); // a hit taken, then two given
    g.SelectedUnit = a;
    g.Movement.MoveOrigin = {1, 1};
    const std::string aName = NameFor(g, a, 1);
    const std::string tName = NameFor(g, t, 1);

    EXPECT_EQ(MoveOrAttack(g, 1, a, 2, 1, 0), 0);
    EXPECT_EQ(g.Units.UnitType[t], 0);
    // The same call that empties the cell also moves the winner into it, and the unit's own
    // position and the map's top unit have to agree.
    EXPECT_EQ(g.Units.Position[a], (CellCoord{2, 1}));
    EXPECT_EQ(g.Map.At(2, 1).TopUnit, a);
    EXPECT_EQ(g.Units.Hits[a], 9);
    EXPECT_TRUE(Announced(w.services, aName + " takes a hit from " + tName));
    EXPECT_TRUE(Announced(w.services, tName + " takes a hit from " + aName));
    EXPECT_TRUE(Announced(w.services, aName + " damaged by " + tName + " at 2, 1"));
    EXPECT_TRUE(Announced(w.services, tName + " destroyed by " + aName + " at 2, 1"));
    EXPECT_EQ(g.Combat.History.Events[0].OwnUnit, a);
    // Losses are counted from the local player's side: player 1 won, so this one goes to the
    // others.
    EXPECT_EQ(g.Losses.OtherUnitsLost, 1);
    EXPECT_EQ(g.Combat.AttackInProgress, 0);
}

TEST(Melee, AnAttackerThatLosesIsRemovedAndTheDefenderKeepsItsHits) {
    TestWorld w(WithReserves({"iI"}));
    Game& g = w.game;
    const int16_t a = w.UnitAt(1, 1);
    const int16_t t = w.UnitAt(2, 1);
    g.Units.Hits[a] = 2;
    ScriptMoveRoll(g);
    // The attacker wins the first exchange with 25 against 0, which takes the defender from 10 to
    // 9, then loses two with 5 against 45 and has no hits left.
    g.random.Script({0.0f, 0.5f, 0.9f, 0.1f, 0.9f, 0.1f});
    // A lost fight still returns 0, unlike the -1 of a failed move roll.
    EXPECT_EQ(MoveOrAttack(g, 1, a, 2, 1, 0), 0);
    EXPECT_EQ(g.Units.UnitType[a], 0);
    EXPECT_EQ(g.Units.Hits[t], 9);
    EXPECT_EQ(g.Units.Position[t], (CellCoord{2, 1}));
    EXPECT_EQ(g.Losses.OwnUnitsLost, 1);
}

// Whatever the draws, the winner keeps between 1 and its hits, the loser is gone, and the
// draws are consumed two per exchange.
TEST(Melee, HitsStayWithinTheirBoundsOverManySeeds) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        TestWorld w(WithReserves({"aA#"}), seed);
        Game& g = w.game;
        const int16_t a = w.UnitAt(1, 1);
        const int16_t t = w.UnitAt(2, 1);
        MoveOrAttack(g, 1, a, 2, 1, 0);
        const bool attackerWon = g.Units.UnitType[a] != 0;
        // ASSERT rather than EXPECT, because picking the winner below makes sense only if exactly
        // one of the two is left. A call that ended without a fight would leave both and fail here
        // too.
        ASSERT_NE(attackerWon, g.Units.UnitType[t] != 0) << "seed " << seed;
        const int16_t winner = attackerWon ? a : t;
        EXPECT_GE(g.Units.Hits[winner], 1) << "seed " << seed;
        EXPECT_LE(g.Units.Hits[winner], 20) << "seed " << seed;
    }
}

TEST(Melee, AStackIsFoughtUnitByUnitInOneCall) {
    TestWorld w(WithReserves({"iI#"}));
    Game& g = w.game;
    const int16_t a = w.UnitAt(1, 1);
    const int16_t t1 = w.UnitAt(2, 1);
    const int16_t t2 = w.AddUnit(kInfantry, 2, 2, 1);
    g.Units.Hits[t1] = 1;
    g.Units.Hits[t2] = 1;
    g.Movement.MoveOrigin = {1, 1};
    ScriptMoveRoll(g);
    // One pair for each defender: with a single hit, either falls to 0 against 25. ScriptUsed then
    // shows that both were fought in this one call, after which the cell is free to enter.
    g.random.Script({0.0f, 0.5f, 0.0f, 0.5f});
    EXPECT_EQ(MoveOrAttack(g, 1, a, 2, 1, 0), 0);
    EXPECT_EQ(g.Units.UnitType[t1], 0);
    EXPECT_EQ(g.Units.UnitType[t2], 0);
    EXPECT_EQ(g.Units.Position[a], (CellCoord{2, 1}));
    EXPECT_TRUE(g.random.ScriptUsed());
}

TEST(Melee, ACityWithoutDefenderIsTakenAndNamed) {
    TestWorld w(WithReserves({"i2"}));
    Game& g = w.game;
    const int16_t city = w.UnitAt(2, 1);
    const int16_t a = w.UnitAt(1, 1);
    w.AddUnit(kFighter, 2, 2, 1); // cannot defend a city: captured with it
    // Units are numbered from 1 in the order they are added, so the count is also the number of
    // the fighter.
    const int16_t fighter = g.Units.UnitCount;
    g.Units.ProductionProgress[city] = 4;
    g.Movement.MoveOrigin = {1, 1};
    // The capture renames the city, so the announcement is compared with the name it had before.
    const std::string cityName = NameFor(g, city, 1);
    g.Options.NumericOptions[10] = 2; // the land gets a generic name, unasked
    w.services.AnswerInputBox("Newport", "Name of city");
    w.services.AnswerPickList("Infantry, Build Time 6/5", "What would you like to produce");

    EXPECT_EQ(MoveOrAttack(g, 1, a, 2, 1, 0), 0);
    EXPECT_EQ(g.Units.Owner[city], 1);
    EXPECT_EQ(g.Units.Owner[fighter], 1);
    EXPECT_EQ(g.Units.Position[a], (CellCoord{2, 1}));
    EXPECT_EQ(g.Units.UnitName[city], "Newport");
    EXPECT_TRUE(w.services.AllAnswersUsed());
    EXPECT_EQ(g.Units.CoordinatedAttackCount[city], 0); // no fight, no defence computed
    EXPECT_TRUE(Announced(w.services, cityName + " occupied by " + NameFor(g, a, 1) + " at 2, 1"));
}

TEST(AttackOutcome, CargoSinksWithACarrierAtSeaAndIsKeptInPort) {
    // Map rows are written from the top while y counts from the bottom: the sea row is y 2 and the
    // row with the city is y 1.
    TestWorld w(WithReserves({"dT.", "#2#"}));
    Game& g = w.game;
    const int16_t destroyer = w.UnitAt(1, 2);
    const int16_t atSea = w.UnitAt(2, 2);
    const int16_t cargo = w.AddUnit(kInfantry, 2, 2, 2);
    const int16_t inPort = w.AddUnit(kTransport, 2, 2, 1);
    const int16_t portCargo = w.AddUnit(kInfantry, 2, 2, 1);
    const std::string cargoName = NameFor(g, cargo, 1);

    std::string text;
    // The unit after the player number is the one that loses, and the next one is the winner. No
    // draws are scripted, as the outcome is already given.
    ResolveAttackOutcome(g, 1, atSea, destroyer, text, 2);
    EXPECT_EQ(text, "destroyed by");
    EXPECT_EQ(g.Units.UnitType[cargo], 0);
    EXPECT_TRUE(Announced(w.services,
                          cargoName + " destroyed by " + NameFor(g, destroyer, 1) + " at 2, 2"));

    text.clear();
    ResolveAttackOutcome(g, 1, inPort, destroyer, text, 2);
    EXPECT_EQ(g.Units.UnitType[inPort], 0);
    EXPECT_EQ(g.Units.UnitType[portCargo], kInfantry);
    EXPECT_EQ(g.Units.Owner[portCargo], 2);
}

TEST(AttackOutcome, ALoserToACityIsDestroyedWhileAttacking) {
    TestWorld w(WithReserves({"i1I"}));
    Game& g = w.game;
    const int16_t city = w.UnitAt(2, 1);
    const int16_t enemy = w.UnitAt(3, 1);
    // Built beforehand, while the loser still has its name. The place is the loser's own 3, 1 and
    // not the city's 2, 1, and a city as winner brings its own wording in place of the text passed
    // in.
    const std::string expected =
        NameFor(g, enemy, 1) + " destroyed while attacking " + NameFor(g, city, 1) + " at 3, 1";
    std::string text = "ignored";
    ResolveAttackOutcome(g, 2, enemy, city, text, 2);
    EXPECT_EQ(g.Units.UnitType[enemy], 0);
    EXPECT_TRUE(Announced(w.services, expected));
}

} // namespace
} // namespace vellumar::test
