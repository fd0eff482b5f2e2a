/*
 * Checks what a mine field does to the unit standing on it: whether it goes off, how much damage
 * it does and what is announced. Each test gets a fresh world with fields of player 2 under three
 * units of player 1 and calls TriggerMineField directly, so no move is rolled. One draw decides
 * whether the field fires and a second one the damage.
 */
#include <gtest/gtest.h>

#include "combat/mine_field_trigger.h"
#include "combat_fixture.h"
#include "reports/report_text.h"
#include "world/mine_fields.h"

namespace vellumar::test {
namespace {

// Members are built in the order they are declared, so the world has to come before the reference
// and the unit numbers taken from it.
struct MineFixture : ::testing::Test {
    TestWorld w{WithReserves({"ia#", "#f#"})};
    Game& g = w.game;
    int16_t infantry = w.UnitAt(1, 2);
    int16_t armour = w.UnitAt(2, 2);
    int16_t fighter = w.UnitAt(2, 1);

    void SetUp() override {
        g.Rules.General.MineDamageMaxHits[kMineLand] = 4;
        g.Rules.General.MineDamageHitProbability[kMineLand] = 100;
        g.Rules.General.Sound(SoundRole::FriendlyMineExplosion) = "killed.wav";
        g.Rules.UnitTypes[kArmour].BuildList = {-3}; // armour lays mine fields
        MarkMineField(g, 2, 1, 2);
        MarkMineField(g, 2, 2, 2);
        MarkMineField(g, 2, 2, 1);
    }
};

TEST_F(MineFixture, AMineLayerDetectsTheFieldOnceAndTakesNoDamage) {
    EXPECT_EQ(TriggerMineField(g, armour), 0);
    EXPECT_EQ(g.Units.Hits[armour], 20);
    EXPECT_NE(MineFieldKnownTo(g, 1, 2, 2), 0);
    EXPECT_NE(CellHasOthersMineField(g, 1, 2, 2), 0);
    EXPECT_EQ(w.services.SpokenTexts(),
              std::vector<std::string>{"***Enemy Mine field detected at 2, 2"});
    // Player 1 now knows the field, so the second call says nothing and the count stays at 1.
    TriggerMineField(g, armour);
    EXPECT_EQ(w.services.spoken.size(), 1u);
}

TEST_F(MineFixture, AFieldGoesOffDamagesAndIsCleared) {
    g.random.Script({0.5f, 0.5f}); // fires; damage Int(4 x 0.5 + 1) = 3
    TriggerMineField(g, infantry);
    EXPECT_EQ(g.Units.Hits[infantry], 7);
    EXPECT_EQ(g.Map.At(1, 2).MineFields, 0);
    EXPECT_TRUE(Announced(w.services, NameFor(g, infantry, 1) + " damaged by mine field at 1, 2"));
    ASSERT_FALSE(w.services.sounds.empty());
    EXPECT_EQ(w.services.sounds.back().name, "killed.wav");
    EXPECT_EQ(w.services.sounds.back().volume, -3000);
}

TEST_F(MineFixture, AFieldCanDestroyAUnit) {
    g.Units.Hits[infantry] = 2;
    const std::string name = NameFor(g, infantry, 1);
    // Int(4 x 0.99 + 1) is 4, more than the 2 hits left. Only the destruction is spoken, with no
    // damage message before it.
    g.random.Script({0.5f, 0.99f}); // damage 4
    TriggerMineField(g, infantry);
    EXPECT_EQ(g.Units.UnitType[infantry], 0);
    EXPECT_EQ(w.services.SpokenTexts(),
              std::vector<std::string>{"***" +
                                       vellumar::SpokenText(name + " destroyed by mine at 1, 2")});
    EXPECT_EQ(g.Map.At(1, 2).MineFields, 0);
}

TEST_F(MineFixture, AHitProbabilityBelowTheDrawLeavesTheField) {
    g.Rules.General.MineDamageHitProbability[kMineLand] = 40;
    // 41 against a chance of 40 is just too high, and a field that does not fire needs no second
    // draw for damage.
    g.random.Script({0.41f});
    TriggerMineField(g, infantry);
    EXPECT_EQ(g.Units.Hits[infantry], 10);
    EXPECT_NE(g.Map.At(1, 2).MineFields, 0);
}

TEST_F(MineFixture, AircraftAndOwnFieldsAreHarmless) {
    TriggerMineField(g, fighter);
    EXPECT_NE(g.Map.At(2, 1).MineFields, 0);
    // Overwrites the cell's marks, so that only a field of the infantry's own side is left.
    g.Map.At(1, 2).MineFields = MineLaidBit(1);
    TriggerMineField(g, infantry);
    EXPECT_EQ(g.Units.Hits[infantry], 10);
    EXPECT_TRUE(w.services.spoken.empty());
    EXPECT_TRUE(g.random.ScriptUsed());
}

} // namespace
} // namespace vellumar::test
