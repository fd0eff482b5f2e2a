/*
 * Exercises the list of places the player has visited and the jump back through it.
 * RememberLocation puts the cursor's cell, with a unit if there is one, at the front of a fixed
 * array; CompactLocationHistory removes entries that no longer count; JumpToPreviousLocation moves
 * cursor and focus and speaks the result. The tests share one small map, and record places by
 * setting the game's cursor and selected unit first.
 */
#include "input/location_history.h"

#include <gtest/gtest.h>

#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

using test::TestWorld;

class LocationHistoryTest : public testing::Test {
  protected:
    // Three infantry of player 1 on land at (2, 3), (4, 3), (6, 3); one enemy at (2, 1).
    TestWorld world{{
        "#######",
        "#######",
        ".i#i#i.",
        "#######",
        ".I#####",
    }};
    Game& game = world.game;
    LocationHistory history;

    LocationHistoryTest() { game.Options.NumericOptions[10] = kNamingGeneric; }

    int16_t Unit(int16_t x, int16_t y) { return world.UnitAt(x, y); }
    // With selected left at 0 nothing is focused, and the recorder falls back on the unit the cell
    // shows.
    void RecordAt(int16_t x, int16_t y, int16_t selected = 0) {
        game.MapCursor = {x, y};
        game.SelectedUnit = selected;
        RememberLocation(game, history);
    }
    // Map columns start at 1, so x == 0 marks an empty slot. Newest entries come first.
    std::vector<LocationEntry> Filled() const {
        std::vector<LocationEntry> out;
        for (const auto& e : history.Entries)
            if (e.x != 0) out.push_back(e);
        return out;
    }
};

TEST_F(LocationHistoryTest, RecordsTheSelectedUnitOrTheUnitTheCellShows) {
    RecordAt(2, 3);
    RecordAt(4, 3, Unit(6, 3)); // selected unit wins over the cell's top unit
    RecordAt(3, 3);             // a bare cell
    EXPECT_EQ(Filled(),
              (std::vector<LocationEntry>{{0, 3, 3}, {Unit(6, 3), 4, 3}, {Unit(2, 3), 2, 3}}));
}

TEST_F(LocationHistoryTest, SamePlaceTwiceLeavesOneEntryAndAnOlderPlaceMovesToTheFront) {
    RecordAt(1, 1);
    RecordAt(1, 1);
    EXPECT_EQ(Filled().size(), 1u);
    for (int16_t x = 2; x <= 5; ++x)
        RecordAt(x, 5); // A(1,1) is now entry 5
    // Before this call the order is (5,5), (4,5), (3,5), (2,5), (1,1). Moving (4,5) forward keeps
    // the count at five.
    RecordAt(4, 5);     // entry 2 to the front
    EXPECT_EQ(Filled(),
              (std::vector<LocationEntry>{{0, 4, 5}, {0, 5, 5}, {0, 3, 5}, {0, 2, 5}, {0, 1, 1}}));
}

TEST_F(LocationHistoryTest, TheEleventhPlaceDropsTheOldest) {
    // Seven places in row 5 and four in row 4 make eleven. The first, (1, 5), falls out and leaves
    // (2, 5) last.
    for (int16_t x = 1; x <= 7; ++x)
        RecordAt(x, 5);
    for (int16_t x = 1; x <= 4; ++x)
        RecordAt(x, 4);
    EXPECT_EQ(Filled().size(), 10u);
    EXPECT_EQ(history.Entries.back(), (LocationEntry{0, 2, 5}));
}

TEST_F(LocationHistoryTest, CompactionDropsDeadUnitsAndClosesGaps) {
    const int16_t dead = Unit(4, 3);
    // Of the two entries for (1, 1) the earlier stays. The empty slot, the destroyed unit and
    // number 999, which has no living unit, all go.
    history.Entries = {
        LocationEntry{0, 1, 1}, {}, {dead, 4, 3}, {0, 2, 2}, {0, 1, 1}, {0, 3, 3}, {999, 5, 5}};
    game.Units.UnitType[dead] = 0;
    CompactLocationHistory(game, history);
    EXPECT_EQ(Filled(), (std::vector<LocationEntry>{{0, 1, 1}, {0, 2, 2}, {0, 3, 3}}));
}

TEST_F(LocationHistoryTest, BackspaceWithAnEmptyListDoesNothing) {
    game.MapCursor = {3, 3};
    JumpToPreviousLocation(game, history);
    EXPECT_TRUE(world.services.spoken.empty());
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 3}));
}

TEST_F(LocationHistoryTest, BackspaceAlternatesBetweenTwoUnitsAndSpeaksThem) {
    const int16_t a = Unit(2, 3), b = Unit(6, 3);
    RecordAt(6, 3);
    RecordAt(2, 3); // A newest, cursor on A
    // The newest entry is the place under the cursor, so the jump passes over it and takes the
    // other one. Repeating it therefore swaps between the two.
    JumpToPreviousLocation(game, history);
    EXPECT_EQ(game.MapCursor, (CellCoord{6, 3}));
    EXPECT_EQ(game.SelectedUnit, b);
    EXPECT_EQ(world.services.caret, (CellCoord{6, 3}));
    ASSERT_FALSE(world.services.spoken.empty());
    EXPECT_NE(world.services.spoken.back().text.find(" at 6, 3"), std::string::npos);
    JumpToPreviousLocation(game, history);
    EXPECT_EQ(game.SelectedUnit, a);
    EXPECT_EQ(game.MapCursor, (CellCoord{2, 3}));
    JumpToPreviousLocation(game, history);
    EXPECT_EQ(game.SelectedUnit, b);
}

TEST_F(LocationHistoryTest, AUnitThatMovedIsFoundWhereItIsNow) {
    const int16_t a = Unit(2, 3);
    RecordAt(2, 3);
    // The entry still says (2, 3); the jump must go by the unit's current position instead.
    game.Units.SetPosition(a, {3, 4});
    game.MapCursor = {7, 1};
    JumpToPreviousLocation(game, history);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 4}));
    EXPECT_NE(world.services.spoken.back().text.find(" at 3, 4"), std::string::npos);
}

TEST_F(LocationHistoryTest, ADestroyedUnitIsSkippedAndABareCellLeavesNoFocus) {
    RecordAt(5, 5);
    RecordAt(4, 3);
    game.Units.UnitType[Unit(4, 3)] = 0;
    game.MapCursor = {1, 1};
    // Some other unit is focused beforehand, so the final 0 proves that landing on a bare cell
    // clears the focus.
    game.SelectedUnit = Unit(2, 3);
    JumpToPreviousLocation(game, history);
    EXPECT_EQ(game.MapCursor, (CellCoord{5, 5}));
    EXPECT_EQ(game.SelectedUnit, 0);
}

TEST_F(LocationHistoryTest, OnlyPlaceAtTheCursorIsSpokenAgain) {
    RecordAt(2, 3);
    // Cleared so that the last check sees just what the jump says. Unlike an empty list, a single
    // entry under the cursor is spoken.
    world.services.spoken.clear();
    JumpToPreviousLocation(game, history);
    EXPECT_EQ(game.MapCursor, (CellCoord{2, 3}));
    EXPECT_FALSE(world.services.spoken.empty());
}

} // namespace
} // namespace vellumar
