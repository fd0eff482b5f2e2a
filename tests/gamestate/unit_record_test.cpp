/*
 * Checks what happens to a game when a packed unit record from another player is applied to it.
 * Each test draws a small map as text, packs a record by hand, applies it from position 1 and then
 * looks at the unit table, the spoken texts, the sounds and the messages sent. A result of 0 means
 * the record was taken and 1 that it was refused. The position is passed by reference and moves
 * on, so it has to be set back to 1 before another record is applied.
 */
#include <string>

#include <gtest/gtest.h>

#include "gamestate/unit_section.h"
#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar {
namespace {

using test::TestWorld;

std::string Record(int16_t unit, int16_t type, CellCoord cell, int16_t hits, int16_t owner) {
    // The order and widths must match what ApplyUnitRecord reads: two bytes for the unit, five
    // single bytes, then one more byte and a two-byte number, both zero here. That makes 10 bytes.
    PackedWriter out;
    out.I2(unit);
    out.I1(type), out.I1(cell.x), out.I1(cell.y), out.I1(hits), out.I1(owner);
    out.I1(0), out.I2(0);
    return out.Data();
}

std::map<char, test::LegendEntry> ThreePlayerLegend() {
    auto legend = test::DefaultLegend();
    // Adds an infantry of player 3 to the default letters, so a map can hold a unit that belongs
    // to neither of the two sides met in the record.
    legend['c'] = {test::kInfantry, 3};
    return legend;
}

TEST(ApplyUnitRecord, TheLocalPlayersUnitIsNotMovedByAPeer) {
    TestWorld world({"#####", "#i###", "#####"});
    Game& game = world.game;
    const int16_t own = world.UnitAt(2, 2);
    int32_t position = 1;
    // The record claims that the unit stands at (4, 2). It is read to its end, from position 1 to
    // 11, and still counts as taken, although the unit stays where it is.
    ASSERT_EQ(ApplyUnitRecord(game, Record(own, test::kInfantry, {4, 2}, 1, 1), position, true), 0);
    EXPECT_EQ(position, 11);
    EXPECT_EQ(game.Units.Position[own], (CellCoord{2, 2}));
    ASSERT_FALSE(world.services.server.empty()); // its own state went back
    // The first character of the message is skipped; what follows must be the unit's record as
    // this game has it, so the sender can correct its copy.
    EXPECT_EQ(world.services.server.back().data.substr(1), PackUnitRecord(game, own));
    EXPECT_TRUE(game.Units.CellIndexConsistent());
}

TEST(ApplyUnitRecord, AnEnemyLeftOnAThirdPlayersCellStepsAside) {
    // Rows from the north; (2, 1) is water, so the first enterable cell scanning columns
    // from the west and rows from the south is (2, 2).
    TestWorld world({"#####", "##c#I", "#.###"}, ThreePlayerLegend());
    Game& game = world.game;
    game.PlayerCount = 3;
    const int16_t enemy = world.UnitAt(5, 2);
    int32_t position = 1;
    // The record puts the enemy on (3, 2), where the unit of player 3 stands.
    ASSERT_EQ(ApplyUnitRecord(game, Record(enemy, test::kInfantry, {3, 2}, 1, 2), position, true),
              0);
    EXPECT_EQ(game.Units.Position[enemy], (CellCoord{2, 2}));
    EXPECT_EQ(game.Units.SyncPending[enemy], 62); // the host marks every copy out of date
    EXPECT_TRUE(game.Units.CellIndexConsistent());
}

TEST(ApplyUnitRecord, OneNoticeForAnEnemyArrivingNextToOwnUnits) {
    // Both own units are next to (3, 2), at (2, 2) and (4, 2), so an announcement made for each
    // neighbour would be heard twice.
    TestWorld world({"#####", "#i#i#", "####I"});
    Game& game = world.game;
    // The leading quote mark is part of the stored name and is not in the notice expected below.
    game.Units.UnitName[world.UnitAt(2, 2)] = "\"Alpha"; // names the player gave
    game.Units.UnitName[world.UnitAt(4, 2)] = "\"Bravo";
    const int16_t enemy = world.UnitAt(5, 1);
    int32_t position = 1;
    ASSERT_EQ(ApplyUnitRecord(game, Record(enemy, test::kInfantry, {3, 2}, 1, 2), position, true),
              0);
    int notices = 0;
    for (const auto& text : world.services.SpokenTexts()) {
        // Other texts may be spoken as well; only those that start like a notice are counted.
        if (text.rfind("***Note that ", 0) != 0) continue;
        ++notices;
        // The unit in the lower slot is named.
        EXPECT_NE(text.find(" at 3, 2 is adjacent to Alpha."), std::string::npos) << text;
    }
    EXPECT_EQ(notices, 1);
}

TEST(ApplyUnitRecord, ARepeatedNoticeIsNotAnnouncedAgainButTheCuePlays) {
    TestWorld world({"#####", "#i###", "####I"});
    Game& game = world.game;
    const int16_t enemy = world.UnitAt(5, 1);
    const std::string cue = game.Rules.General.Sound(SoundRole::EnemyNearSound);
    // The texts and sounds are not cleared between arrivals, so both counters give totals since
    // the start of the test.
    const auto countNotices = [&] {
        int n = 0;
        for (const auto& text : world.services.SpokenTexts())
            n += text.rfind("***Note that ", 0) == 0 ? 1 : 0;
        return n;
    };
    const auto countCues = [&] {
        int n = 0;
        for (const auto& sound : world.services.sounds)
            n += sound.name == cue ? 1 : 0;
        return n;
    };
    const auto arriveAt = [&](CellCoord cell) {
        // A fresh position for each record, since the call moves it past the bytes it read.
        int32_t position = 1;
        EXPECT_EQ(ApplyUnitRecord(game, Record(enemy, test::kInfantry, cell, 1, 2), position, true),
                  0);
    };
    arriveAt({3, 2});
    arriveAt({3, 2});
    EXPECT_EQ(countNotices(), 1);
    EXPECT_EQ(countCues(), 2);
    EXPECT_EQ(game.Combat.History.Events[1].OwnUnit, 0) << "entered in the history once";

    // Another text is announced again; so is the first one once it is no longer the newest.
    arriveAt({3, 3});
    arriveAt({3, 2});
    EXPECT_EQ(countNotices(), 3);
    EXPECT_EQ(countCues(), 4);
}

TEST(ApplyUnitRecord, GrowsTheTableAndRefusesWhatItCannotHold) {
    TestWorld world({"#####", "#i###", "#####"});
    Game& game = world.game;
    int32_t position = 1;
    // Slot 120 lies far beyond the few units on the map, so the count has to rise to 120 to
    // include it.
    ASSERT_EQ(ApplyUnitRecord(game, Record(120, test::kArmour, {4, 3}, 2, 2), position, false), 0);
    EXPECT_EQ(game.Units.UnitCount, 120);
    EXPECT_EQ(game.Units.UnitType[120], test::kArmour);

    const int16_t count = game.Units.UnitCount;
    // Each record breaks one rule: a unit number too high, a column beyond the five of the map, an
    // unknown type, an owner who is not in the game. The last three name slot 5, inside the table
    // by now, so the slot is not what gets them refused.
    for (const auto& bad : {Record(9001, 1, {1, 1}, 1, 2), Record(5, 1, {40, 1}, 1, 2),
                            Record(5, 50, {1, 1}, 1, 2), Record(5, 1, {1, 1}, 1, 9)}) {
        position = 1;
        EXPECT_EQ(ApplyUnitRecord(game, bad, position, true), 1);
        // A refused record must not have grown the table on the way, as slot 9001 otherwise would.
        EXPECT_EQ(game.Units.UnitCount, count);
    }
}

TEST(ApplyUnitRecord, HitsLostByAComputerUnitOnTheHost) {
    TestWorld world({"#####", "#I###", "#####"});
    Game& game = world.game;
    game.Players[2].IsComputer = -1;
    const int16_t unit = world.UnitAt(2, 2);
    // The unit has 3 hits here and 1 in the record, on the same cell. Only this drop tells the
    // host that a computer player's unit was attacked.
    game.Units.Hits[unit] = 3;
    int32_t position = 1;
    ASSERT_EQ(ApplyUnitRecord(game, Record(unit, test::kInfantry, {2, 2}, 1, 2), position, true),
              0);
    EXPECT_EQ(game.Computer.AttackedComputerUnit, unit);
}

} // namespace
} // namespace vellumar
