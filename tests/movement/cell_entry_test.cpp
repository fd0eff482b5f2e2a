/*
 * Pins down the two checks a step onto a cell has to pass: CheckCellEntry weighs map edge,
 * terrain, boarding, medium, shore and mine fields, and CheckEnterOccupiedCell weighs who stands
 * there and, for computer players, the threat. Both return a code and may write a text to
 * CellEntryRefusal, so that text has to be read before the next call. Maps are drawn with x = 1 at
 * the left and y = 1 in the bottom row, and capital letters belong to player 2. Tests change rules
 * and flags in place, so later expectations build on earlier steps.
 */
#include <gtest/gtest.h>

#include "ai/threat_map.h"
#include "movement/cell_entry.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/cell_occupants.h"
#include "world/mine_fields.h"

namespace vellumar {
namespace {

using test::TestWorld;

const std::string& Refusal(const Game& game) {
    return game.UnitsOnMap.CellEntryRefusal;
}

TEST(CheckCellEntry, RefusalsWithTheirTexts) {
    TestWorld world({
        "....#",
        ".d.i#",
        ".....",
    });
    auto& game = world.game;
    game.Rules.Terrains.resize(2);
    game.Rules.TerrainCount = 1;
    game.Rules.Terrains[1].LandUnitBlock = -1;
    game.Map.At(5, 3).Terrain = 1;
    const int16_t ship = world.UnitAt(2, 2), soldier = world.UnitAt(4, 2);
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 4, 2);

    // A result of -1 lets the unit in and 0 refuses it; unit 99 does not exist and is refused
    // without a text.
    const struct {
        int16_t unit, x, y, result;
        const char* text;
    } cases[] = {
        {ship, 0, 2, 0, "Reached edge of map."},
        {soldier, 6, 2, 0, "Reached edge of map."},
        {soldier, 5, 3, 0, "Terrain is impassable."},
        {ship, 4, 2, 0, "Blocked by land."},
        {soldier, 3, 2, 0, "Blocked by water."},
        {fighter, 3, 2, 0, "Blocked by water."}, // a flier needs BySea over water
        {soldier, 5, 2, -1, ""},
        {ship, 3, 3, -1, ""},
        {99, 3, 3, 0, ""},
    };
    for (const auto& c : cases) {
        // The stale text must be gone after every call, also where the unit may enter or does not
        // exist.
        game.UnitsOnMap.CellEntryRefusal = "old";
        EXPECT_EQ(CheckCellEntry(game, c.unit, c.x, c.y), c.result)
            << c.unit << " to " << c.x << "," << c.y;
        EXPECT_EQ(Refusal(game), c.text) << c.unit << " to " << c.x << "," << c.y;
    }
    // LandUnitBlock holds neither a type without ByLand (the medium rule speaks) nor a flier.
    EXPECT_EQ(CheckCellEntry(game, fighter, 5, 3), 0);
    EXPECT_EQ(Refusal(game), "Blocked by land.");
    game.Rules.UnitTypes[test::kFighter].ByLand = -1;
    EXPECT_EQ(CheckCellEntry(game, fighter, 5, 3), -1);
}

TEST(CheckCellEntry, BoardingComesBeforeMediumAndMinesButAfterTerrain) {
    TestWorld world({"#it.."});
    auto& game = world.game;
    const int16_t soldier = world.UnitAt(2, 1), transport = world.UnitAt(3, 1);
    // Player 2's field under the transport is known to player 1, so without the boarding rule the
    // soldier would meet open water and a mine question.
    MarkMineField(game, 2, 3, 1);
    MarkMineFieldDetected(game, 1, 3, 1);
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), -1) << "no question when boarding";
    game.Rules.Terrains.resize(2);
    game.Rules.TerrainCount = 1;
    game.Rules.Terrains[1].Impassable = -1;
    game.Map.At(3, 1).Terrain = 1;
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), 0);
    EXPECT_EQ(Refusal(game), "Terrain is impassable.");
    game.Units.Owner[transport] = 2;
    game.Map.At(3, 1).Terrain = 0;
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), 0) << "an enemy transport is no boarding";
    EXPECT_EQ(Refusal(game), "Blocked by water.");
}

TEST(CheckCellEntry, ShipsThatMustStayNearLand) {
    TestWorld world({
        "#....",
        ".d...",
        ".....",
    });
    auto& game = world.game;
    game.Rules.UnitTypes[test::kDestroyer].MustStayNearLand = -1;
    const int16_t ship = world.UnitAt(2, 2);
    // The cell asked about is judged with its eight neighbours: around (2, 2) that takes in the
    // land at (1, 3), around (3, 2) it covers x from 2 to 4 and finds none.
    EXPECT_EQ(CheckCellEntry(game, ship, 2, 2), -1) << "land at the corner of the block";
    EXPECT_EQ(CheckCellEntry(game, ship, 3, 2), 0);
    EXPECT_EQ(Refusal(game), "Too far from shore");
    EXPECT_EQ(CheckCellEntry(game, ship, 5, 3), 0) << "beyond the edge is no shore";
}

TEST(CheckCellEntry, KnownMineFieldAsksTheLocalPlayer) {
    TestWorld world({"#i##"});
    auto& game = world.game;
    const int16_t soldier = world.UnitAt(2, 1);
    MarkMineField(game, 2, 3, 1);
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), -1) << "an unknown field asks nothing";
    MarkMineFieldDetected(game, 1, 3, 1);

    world.services.AnswerMsgBox(
        kAnswerNo, "Are you sure you would like to enter mine field with Your Infantry ?");
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), 0);
    EXPECT_EQ(Refusal(game), "");
    ASSERT_EQ(world.services.asked.size(), 1u);
    EXPECT_EQ(world.services.asked[0].heading, "Known Mine Field");
    world.services.AnswerMsgBox(kAnswerYes);
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), -1);

    EXPECT_EQ(CheckCellEntrySilent(game, soldier, 3, 1), 0) << "the silent check never asks";
    EXPECT_EQ(world.services.asked.size(), 2u);

    // No answer is lined up for this call: an entry of -3 in BuildList makes the type a mine
    // layer, which passes the known field without a question.
    game.Rules.UnitTypes[test::kInfantry].BuildList = {-3};
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), -1) << "a mine layer walks in";
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

TEST(CheckCellEntry, ComputerUnitsAvoidTheirKnownFieldsAndRemoteHumansAreNotTested) {
    TestWorld world({"#I##"});
    auto& game = world.game;
    const int16_t soldier = world.UnitAt(2, 1);
    MarkMineField(game, 1, 3, 1);
    MarkMineFieldDetected(game, 2, 3, 1);
    // Player 2 knows the field, but as a human who is not the local player it gets neither a
    // question nor a refusal here; as a computer player it is refused without a text.
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), -1);
    game.Players[2].IsComputer = -1;
    EXPECT_EQ(CheckCellEntry(game, soldier, 3, 1), 0);
    EXPECT_EQ(Refusal(game), "");
}

TEST(CheckEnterOccupiedCell, CodesAndTexts) {
    TestWorld world({
        "#i#I#",
        "#2#1#",
        "#####",
    });
    auto& game = world.game;
    const int16_t own = world.UnitAt(2, 3), enemy = world.UnitAt(4, 3);
    const int16_t armour = world.AddUnit(test::kArmour, 1, 3, 3);
    // The leading quote mark of a stored name does not show in the refusal, as "Blocked by
    // Oakford." below proves.
    game.Units.UnitName[1] = "\"Oakford";
    game.Units.UnitName[2] = "\"Elm";
    game.UnitsOnMap.CellEntryRefusal = "kept";
    // A free cell leaves the text alone, unlike CheckCellEntry, which clears it; x = 0 also counts
    // as free, because the map edge is refused by the other check.
    EXPECT_EQ(CheckEnterOccupiedCell(game, own, 0, 3), kCellFree);
    EXPECT_EQ(CheckEnterOccupiedCell(game, own, 1, 3), kCellFree);
    EXPECT_EQ(CheckEnterOccupiedCell(game, own, 2, 3), kCellFree) << "its own cell";
    EXPECT_EQ(Refusal(game), "kept");

    EXPECT_EQ(CheckEnterOccupiedCell(game, armour, 4, 3), kCellEnemy);
    EXPECT_EQ(Refusal(game), "Blocked by Player 2's Infantry .");
    EXPECT_EQ(CheckEnterOccupiedCell(game, armour, 2, 2), kCellEnemy) << "an enemy city";
    EXPECT_EQ(Refusal(game), "Blocked by Oakford.");

    game.Players[1].AllyMask = 2; // player 1 counts player 2 an ally
    EXPECT_EQ(CheckEnterOccupiedCell(game, armour, 4, 3), kCellAlly);
    EXPECT_EQ(CheckEnterOccupiedCell(game, own, 2, 2), kCellAlly)
        << "an allied city infantry may take";
    EXPECT_EQ(CheckEnterOccupiedCell(game, armour, 2, 2), kCellEnemy) << "one armour may not take";
    (void)enemy;
}

TEST(CheckEnterOccupiedCell, FriendlyCarriersAndUnitsInTheWay) {
    TestWorld world({"#ia.t"});
    auto& game = world.game;
    auto& units = game.Units;
    const int16_t soldier = world.UnitAt(2, 1), armour = world.UnitAt(3, 1),
                  transport = world.UnitAt(5, 1);
    game.Map.At(4, 1).Land = 0;
    // The transport holds 6; load it with 3 armour (size 2) riding in it.
    for (int i = 0; i < 3; ++i)
        units.Carrier[world.AddUnit(test::kArmour, 1, 5, 1)] = transport;
    units.Status[transport] |= OnSentry;
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 5, 1), kCellCarrierFull);
    EXPECT_EQ(game.UnitsOnMap.CellEntryRefusal, "unit is full.");
    EXPECT_FALSE(HasStatus(units.Status[transport], OnSentry)) << "the full carrier wakes";
    // The last unit added is the third armour; unlinking it and moving it away leaves 4 of the 6
    // places taken.
    units.Carrier[units.UnitCount] = 0;
    units.SetPosition(units.UnitCount, {1, 1});
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 5, 1), kCellFree) << "room for one more";

    units.Status[armour] |= OnSentry;
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellFriendInWay);
    EXPECT_EQ(game.UnitsOnMap.CellEntryRefusal, "blocked by Your Armour .");

    units.Status[armour] &= ~OnSentry;
    // Entry 0 of the queue is unused, so the count of 2 covers soldier and armour. The soldier
    // goes behind the armour still due to move; once it is last, a second try cannot change the
    // order and it is simply blocked.
    game.Queue.MoveQueue = {0, soldier, armour};
    game.Queue.MoveQueueCount = 2;
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellUnitSentToBack);
    EXPECT_EQ(game.Queue.MoveQueue, (std::vector<int16_t>{0, armour, soldier}));
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellFriendInWay) << "already last";

    game.Rules.UnitTypes[test::kArmour].CanShareCell = -1;
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellFree);
}

TEST(CheckEnterOccupiedCell, ComputerUnitsKeepOutOfThreatenedCells) {
    TestWorld world({"#I##"});
    auto& game = world.game;
    game.Players[2].IsComputer = -1;
    const int16_t soldier = world.UnitAt(2, 1);
    // A threat keeps the unit out only if its own cell is free of one; before the map is built
    // both count as threatened, so it may go.
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellFree)
        << "unbuilt: both cells count as threatened";
    RecreateThreatMap(game);
    auto& threats = game.MapRules.Threats;
    // Unit type t has bit t - 1 in a cell's mask; this sets player 2's mask for (3, 1) and leaves
    // the soldier's own cell at (2, 1) clear.
    threats.Mask(2, 3, 1) = 1u << (test::kInfantry - 1);
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellThreatened);
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, -1, 1), kCellThreatened)
        << "before the map edge";
    threats.Mask(2, 2, 1) = 1u << (test::kInfantry - 1);
    EXPECT_EQ(CheckEnterOccupiedCell(game, soldier, 3, 1), kCellFree) << "already under threat";
}

} // namespace
} // namespace vellumar
