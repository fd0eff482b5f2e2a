/*
 * Fires a battleship's guns through MoveOrAttack and checks what a shot costs, damages, plays and
 * announces. The fixture fixes range, odds and damage, and each test then places targets and,
 * where the outcome must be certain, scripts the random draws. Draws are taken in order, the hit
 * first and then the damage, so a script has to match the path the shot takes. The hit chance is
 * also asked for directly. The closing table covers refusals, which must leave the count of used
 * bombards unchanged.
 */
#include <functional>

#include <gtest/gtest.h>

#include "combat/bombard.h"
#include "combat/move_or_attack.h"
#include "combat/target_choice.h"
#include "combat_fixture.h"

namespace vellumar::test {
namespace {

// A battleship of player 1 at (1, 1) on a row of water, and what it fires at further east.
struct BombardFixture : ::testing::Test {
    // Rows count from the bottom of the picture, so the ship is at (1, 2) and the city at (2, 1).
    // WithReserves adds its rows on top, which leaves these coordinates as they are.
    TestWorld w{WithReserves({"b.....", "#2####"})};
    Game& g = w.game;
    int16_t ship = w.UnitAt(1, 2);
    int16_t city = w.UnitAt(2, 1);

    void SetUp() override {
        auto& type = g.Rules.UnitTypes[kBattleship];
        type.MaxRange = 5;
        // Near is the chance at distance 1 and Far the chance at MaxRange. The loss per cell is
        // (50 - 10) / (5 - 1) = 10.
        type.DistanceProbabilityNear = 50;
        type.DistanceProbabilityFar = 10;
        type.DamageMin = 2;
        type.DamageMax = 6;
        type.BombardName = "guns";
        type.BombardSound = "boom.wav";
        type.BombardMissSound = "splash.wav";
    }
    int16_t EnemyAt(int16_t type, int16_t x, int16_t y) { return w.AddUnit(type, 2, x, y); }
};

TEST_F(BombardFixture, HitChanceFallsWithDistance) {
    const int16_t expected[] = {50, 40, 30, 20, 10};
    for (int16_t d = 1; d <= 5; ++d)
        EXPECT_EQ(BombardHitChance(g, ship, d), expected[d - 1]);

    auto& type = g.Rules.UnitTypes[kBattleship];
    type.DistanceProbabilityFar = 25; // a step of 6.25 rounds to 6
    // The step is rounded before it is multiplied: 50 - 4 * 6 = 26, not the 25 set as the far
    // chance.
    EXPECT_EQ(BombardHitChance(g, ship, 5), 26);
    // With a range of 1 there is no span to spread the loss over, so the near chance holds even
    // for distance 4.
    type.MaxRange = 1;
    EXPECT_EQ(BombardHitChance(g, ship, 4), 50);
}

// At distance 3 the chance is 30: a draw of 0.29 hits, 0.30 misses.
TEST_F(BombardFixture, TheHitDrawIsComparedWithTheChance) {
    const int16_t target = EnemyAt(kDestroyer, 4, 2);
    g.random.Script({0.30f});
    // The last argument, -1, asks for a bombard; the move roll case further down passes 0 to ask
    // for a step. A miss still returns 0 and uses up a bombard.
    EXPECT_EQ(MoveOrAttack(g, 1, ship, 4, 2, -1), 0);
    EXPECT_EQ(g.Units.Hits[target], 10);
    EXPECT_EQ(g.Units.BombardsUsed[ship], 1);
    EXPECT_TRUE(Announced(w.services, NameFor(g, ship, 1) + " misses with guns on " +
                                          NameFor(g, target, 1) + " at 4, 2."));
    EXPECT_TRUE(w.services.SoundPlayed("splash.wav"));

    g.random.Script({0.29f, 0.99f}); // hit, then the largest damage
    EXPECT_EQ(MoveOrAttack(g, 1, ship, 4, 2, -1), 0);
    // The draw of 0.99 gives 6, the top of the range from 2 to 6, so 10 hits fall to 4.
    EXPECT_EQ(g.Units.Hits[target], 4);
    EXPECT_TRUE(Announced(w.services, NameFor(g, target, 1) + " damaged by guns from " +
                                          NameFor(g, ship, 1) + " at 4, 2"));
    EXPECT_TRUE(g.random.ScriptUsed());
}

TEST_F(BombardFixture, DamageStaysWithinTheTypesRange) {
    const int16_t target = EnemyAt(kBattleship, 2, 2);
    // At distance 1 about half of the 300 shots hit, for 4 on average. That is a loss of around
    // 600, which 1000 hits outlast.
    g.Units.Hits[target] = 1000;
    int16_t before = g.Units.Hits[target];
    for (int shot = 0; shot < 300; ++shot) {
        // The ship is refused further shots once 2 are used, so the count is reset before each
        // one.
        g.Units.BombardsUsed[ship] = 0;
        MoveOrAttack(g, 1, ship, 2, 2, -1);
        const int damage = before - g.Units.Hits[target];
        before = g.Units.Hits[target];
        if (damage == 0) continue; // a miss
        EXPECT_GE(damage, 2);
        EXPECT_LE(damage, 6);
    }
}

// Firing at nothing plays the gun's sound and costs a bombard, but no words are spoken and nothing
// goes to the server.
TEST_F(BombardFixture, AProbingShotAtAnEmptyCellCostsABombard) {
    EXPECT_EQ(MoveOrAttack(g, 1, ship, 6, 2, -1), 0); // distance 5: no range test anyway
    EXPECT_EQ(g.Units.BombardsUsed[ship], 1);
    EXPECT_TRUE(w.services.SoundPlayed("boom.wav"));
    EXPECT_TRUE(w.services.spoken.empty());
    EXPECT_TRUE(w.services.server.empty());
}

TEST_F(BombardFixture, ACityIsSuppressedThenHitAgain) {
    g.Units.ProductionProgress[city] = 7;
    g.TurnNumber = 12;
    const std::string cityName = NameFor(g, city, 1);
    const std::string shipName = NameFor(g, ship, 1);
    // One draw is enough for a city, since a hit clears its production and records the turn and no
    // damage is drawn.
    g.random.Script({0.0f});
    EXPECT_EQ(MoveOrAttack(g, 1, ship, 2, 1, -1), 0);
    EXPECT_TRUE(Announced(w.services, "Defense and production in " + cityName +
                                          " has been suppressed by " + shipName +
                                          " at 2, 1. Call in your units to take the city."));
    EXPECT_EQ(g.Units.ProductionProgress[city], 0);
    EXPECT_EQ(g.Units.LastAttackTime[city], 12);

    // One turn later the progress is already 0, and the hit brings the other notice. The attack
    // time still moves on, from 12 to 13.
    g.TurnNumber = 13;
    g.random.Script({0.0f});
    MoveOrAttack(g, 1, ship, 2, 1, -1);
    EXPECT_TRUE(
        Announced(w.services, "guns continues to hit " + cityName + " at 2, 1 by " + shipName));
    EXPECT_EQ(g.Units.LastAttackTime[city], 13);
}

TEST_F(BombardFixture, DestroyingTheLastDefenderGoesOnToTheCity) {
    auto& cityType = g.Rules.UnitTypes[kCity];
    cityType.ContainerHit = 2; // the units inside can be reached
    const int16_t defender = EnemyAt(kInfantry, 2, 1);
    // The defender has exactly the smallest damage, 2, so a damage draw of 0.0 destroys it. The
    // same shot then clears the city's progress without a further draw, and the city keeps its
    // owner.
    g.Units.Hits[defender] = 2;
    g.Units.ProductionProgress[city] = 3;
    g.random.Script({0.0f, 0.0f}); // next to the city: picked by the table; hit, 2 damage
    MoveOrAttack(g, 1, ship, 2, 1, -1);
    EXPECT_EQ(g.Units.UnitType[defender], 0);
    EXPECT_EQ(g.Units.ProductionProgress[city], 0);
    EXPECT_EQ(g.Units.Owner[city], 2);
}

TEST_F(BombardFixture, ACityOfNobodyIsNotFiredAt) {
    g.Units.Owner[city] = 0;
    EXPECT_EQ(MoveOrAttack(g, 1, ship, 2, 1, -1), 0);
    EXPECT_EQ(g.Units.BombardsUsed[ship], 0);
    EXPECT_TRUE(w.services.sounds.empty());
    EXPECT_TRUE(w.services.spoken.empty());
}

// Every refusal the local player hears, with the result it returns and whether a bombard
// was spent.
TEST_F(BombardFixture, RefusalTextsAreExact) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int16_t x, y, bombard, result;
        const char* text;
    };
    // This target is at distance 6, one beyond the range of 5.
    EnemyAt(kDestroyer, 7, 2);
    w.AddUnit(kDestroyer, 3, 3, 2); // player 3's
    EnemyAt(kDestroyer, 4, 2);
    // The arrange functions run inside the loop, so one case's changes are not in force before its
    // turn. Player n is bit n - 1 of the ally mask, which makes 1 << 2 an alliance with player 3,
    // the owner of the ship at (3, 2).
    const Case cases[] = {
        {"ally", [&] { g.Players[1].AllyMask = 1 << 2; }, 3, 2, -1, 0,
         "It is not nice to attack your allies"},
        {"range", [] {}, 7, 2, -1, -1, "Out of range or insfficient bombards"},
        {"no shots", [&] { g.Units.BombardsUsed[ship] = 2; }, 4, 2, -1, 0,
         "No shots left for this unit this turn."},
        {"nothing attackable",
         [&] {
             g.Rules.UnitTypes[kDestroyer].ContainerHit = 1; // carries nothing: shared cell
             g.Rules.Attacks.Set(kBattleship, kDestroyer, kNoBombard);
         },
         4, 2, -1, -1, "You can not attack this unit."},
        {"line of fire",
         [&] {
             g.Rules.TerrainCount = 1;
             g.Rules.Terrains.resize(2);
             g.Rules.Terrains[1].BombardBlock = -1;
             // The blocking cell lies between the ship at (1, 2) and the target at (4, 2), which
             // is well within range.
             g.Map.At(3, 2).Terrain = 1;
         },
         4, 2, -1, -1, "Out of range or shot blocked"},
        {"move roll", [&] { g.Rules.UnitTypes[kBattleship].PercentChanceOfMove = 0; }, 2, 2, 0, -1,
         "Moving slowly here, didn't make next cell yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.services.Clear();
        c.arrange();
        // Read after arrange, because the case without shots sets the count itself.
        const int16_t used = g.Units.BombardsUsed[ship];
        EXPECT_EQ(MoveOrAttack(g, 1, ship, c.x, c.y, c.bombard), c.result);
        EXPECT_EQ(w.services.SpokenTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(g.Units.BombardsUsed[ship], used);
        // A refusal must not leave an attack marked as running.
        EXPECT_EQ(g.Combat.AttackInProgress, 0);
        // Undoes the changes that would spoil a later case. PercentChanceOfMove is not put back,
        // so the move roll case has to stay last.
        g.Players[1].AllyMask = 0;
        g.Units.BombardsUsed[ship] = 0;
        g.Rules.UnitTypes[kDestroyer].ContainerHit = 0;
        g.Rules.Attacks.Set(kBattleship, kDestroyer, 0);
        g.Map.At(3, 2).Terrain = 0;
    }
}

} // namespace
} // namespace vellumar::test
