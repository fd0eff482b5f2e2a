/*
 * Checks what players know about units and cells: where a unit was last seen, which cells are
 * charted, and what radar or adjacency reveals. Worlds are drawn as text, with lower-case letters
 * for player 1 and upper-case ones for the enemy, and then adjusted through rules, status bits and
 * old records. UpdateSightings is exercised in two forms: with a unit number it scans from that
 * unit, and with unit 0 it makes a whole pass for the given player. The results are read from
 * LastSeenAt and LastSeenTime, which are indexed by unit and then by player.
 */
#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/cell_occupants.h"
#include "world/sightings.h"

namespace vellumar {
namespace {

using test::TestWorld;

CellCoord SeenBy(const Game& game, int16_t player, int16_t unit) {
    // An empty CellCoord in this table means that the player has no record of the unit.
    return game.Units.LastSeenAt[unit][player];
}

// A new map starts fully charted, so a test about charting has to clear the flag first. Row and
// column 0 keep theirs, being off the map.
void Uncharted(Game& game, int16_t player) {
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x)
            game.Map.At(x, y).Charted[player] = 0;
}

// The last string is row 1, so the viewer stands at (2, 2). The unit at (3, 3) touches it
// diagonally, while the one at (4, 1) is two columns off.
TEST(UpdateSightings, SightRecordsTheShownUnitsNextToTheViewer) {
    TestWorld world({
        "##I#",
        "#i##",
        "###A",
    });
    auto& game = world.game;
    game.TurnNumber = 4;
    const int16_t own = world.UnitAt(2, 2), near = world.UnitAt(3, 3), far = world.UnitAt(4, 1);
    UpdateSightings(game, own, 0);
    EXPECT_EQ(SeenBy(game, 1, near), (CellCoord{3, 3}));
    EXPECT_EQ(game.Units.LastSeenTime[near][1], 4);
    EXPECT_EQ(SeenBy(game, 1, far), CellCoord{}) << "two cells away";

    // Hidden terrain keeps a unit out of sight.
    game.Rules.Terrains.resize(2);
    game.Rules.TerrainCount = 1;
    game.Rules.Terrains[1].HiddenFromSight = -1;
    // The first scan left a record here. It has to go, or the final check could not tell a new
    // sighting from the old one.
    game.Units.SetLastSeen(near, 1, {});
    game.Map.At(3, 3).Terrain = 1;
    UpdateSightings(game, own, 0);
    EXPECT_EQ(SeenBy(game, 1, near), CellCoord{});
}

// The soldier has no radar fitted and the enemy is two columns away, too far for adjacency. The
// record can therefore come only from the transport's fitted radar, whose range of 2 just reaches
// from column 2 to column 4.
TEST(UpdateSightings, AUnitInsideACarrierScansFromTheCarrier) {
    TestWorld world({".t.D."});
    auto& game = world.game;
    const int16_t transport = world.UnitAt(2, 1), enemy = world.UnitAt(4, 1);
    const int16_t soldier = world.AddUnit(test::kInfantry, 1, 2, 1);
    game.Units.Carrier[soldier] = transport;
    game.Units.Status[transport] |= RadarFitted;
    game.Rules.UnitTypes[test::kTransport].RadarRange = 2;
    game.Rules.UnitTypes[test::kDestroyer].VisibleOnRadar = -1;
    UpdateSightings(game, soldier, 0);
    EXPECT_EQ(SeenBy(game, 1, enemy), (CellCoord{4, 1})) << "the transport's radar";
}

TEST(UpdateSightings, ShipRadarAnnouncesNewLandOnceAndCharts) {
    // A ship at (10, 7) with radar range 2 sees land at columns 12 on rows 7 and 8.
    TestWorld world({
        "............",
        "...........#",
        ".........d.#",
        "............",
    });
    auto& game = world.game;
    // Recreate gives an empty 12 by 9 grid, so land has to be set again, and the occupants are
    // rebuilt after the ship has its new position.
    game.Map.Recreate(12, 9);
    const int16_t ship = 1;
    game.Units.SetPosition(ship, {10, 7});
    game.Map.At(12, 7).Land = game.Map.At(12, 8).Land = -1;
    RebuildCellOccupants(game);
    Uncharted(game, 1);
    game.Units.Status[ship] |= RadarFitted | OnSentry;
    game.Rules.UnitTypes[test::kDestroyer].RadarRange = 2;

    UpdateSightings(game, ship, 0);
    // Both (12, 7) and (12, 8) are new land within range, yet one text is expected, naming the
    // first of them.
    EXPECT_EQ(world.services.SpokenTexts(),
              std::vector<std::string>{"***Your Destroyer  has spotted new land at 12, 7"});
    EXPECT_FALSE(HasStatus(game.Units.Status[ship], OnSentry)) << "stopped and woken";
    EXPECT_TRUE(HasStatus(game.Units.Status[ship], AwakeHold));
    // Range 2 around (10, 7) covers columns 8 to 12 and rows 5 to 9: the corner (12, 9) is
    // charted, and column 7 is not.
    EXPECT_EQ(game.Map.At(12, 9).Charted[1], -1);
    EXPECT_EQ(game.Map.At(7, 7).Charted[1], 0);

    // A whole pass charts but never announces.
    Uncharted(game, 1);
    world.services.Clear();
    UpdateSightings(game, 0, 1);
    EXPECT_TRUE(world.services.SpokenTexts().empty());
    EXPECT_EQ(game.Map.At(12, 7).Charted[1], -1);
}

// The infantry at (2, 1) watches (3, 1). A record there dated 5 is dropped in turn 6, because the
// unit now stands at (8, 1) and was not seen again. The record at (6, 1) is four columns from the
// watcher and survives the same pass.
TEST(UpdateSightings, WholePassForgetsWhatItWatchedAndDidNotSee) {
    TestWorld world({"#i#####A##"});
    auto& game = world.game;
    game.TurnNumber = 6;
    const int16_t enemy = world.UnitAt(8, 1);
    game.Rules.UnitTypes[test::kArmour].VisibleOnRadar = -1;
    // Player 1 saw it next to his unit last period; it has since moved away.
    game.Units.SetLastSeen(enemy, 1, {3, 1});
    game.Units.LastSeenTime[enemy][1] = 5;
    UpdateSightings(game, 0, 1);
    EXPECT_EQ(SeenBy(game, 1, enemy), CellCoord{});
    // A record on a cell the pass did not cover stays.
    game.Units.SetLastSeen(enemy, 1, {6, 1});
    game.Units.LastSeenTime[enemy][1] = 5;
    UpdateSightings(game, 0, 1);
    EXPECT_EQ(SeenBy(game, 1, enemy), (CellCoord{6, 1}));
    // Neither a unit nor a player is given here, and the next call has a negative unit number;
    // both calls merely have to return.
    UpdateSightings(game, 0, 0); // nothing at all
    UpdateSightings(game, -4, 9);
}

// Range 3 around (2, 1) ends at column 5. The unit at column 4 is recorded where it stands. The
// one at column 7 is out of reach, so its record at column 5, inside the scanned square, is
// contradicted and removed.
TEST(UpdateSightings, RadarContactsForgetOldRecordsAndRecordShownUnits) {
    TestWorld world({"#i#I##I"});
    auto& game = world.game;
    game.TurnNumber = 2;
    const int16_t own = world.UnitAt(2, 1), close = world.UnitAt(4, 1), away = world.UnitAt(7, 1);
    game.Units.Status[own] |= RadarFitted;
    game.Rules.UnitTypes[test::kInfantry].RadarRange = 3;
    game.Rules.UnitTypes[test::kInfantry].VisibleOnRadar = -1;
    game.Units.SetLastSeen(away, 1, {5, 1}); // an old record inside the square
    UpdateSightings(game, own, 0);
    EXPECT_EQ(SeenBy(game, 1, close), (CellCoord{4, 1}));
    EXPECT_EQ(SeenBy(game, 1, away), CellCoord{});
}

// A whole pass keeps an index of the records; scanning each unit on its own walks the whole
// table. On a random map with one unit a cell and every record dated this period (so the
// pass's closing step forgets nothing) both must leave the same records.
TEST(UpdateSightings, WholePassAgreesWithScanningEachUnitAlone) {
    // Both worlds must come out identical, so everything random is drawn from the world's own
    // generator, in the same sequence for the same seed. Adding a draw here is harmless as long as
    // both worlds go through it.
    const auto build = [](TestWorld& world) {
        auto& game = world.game;
        game.Map.Recreate(30, 30);
        game.TurnNumber = 9;
        for (auto type : {test::kInfantry, test::kArmour}) {
            game.Rules.UnitTypes[type].VisibleOnRadar = -1;
            game.Rules.UnitTypes[type].RadarRange = 4;
        }
        game.Rules.UnitTypes[test::kArmour].NoAllegiance = -1;
        game.Rules.Terrains.resize(2);
        game.Rules.TerrainCount = 1;
        game.Rules.Terrains[1].HiddenFromRadar = -1;
        for (int16_t y = 1; y <= 30; ++y)
            for (int16_t x = 1; x <= 30; ++x) {
                game.Map.At(x, y).Land = -1;
                if ((x * 7 + y * 3) % 11 == 0) game.Map.At(x, y).Terrain = 1;
            }
        for (int16_t x = 1; x <= 30; ++x)
            for (int16_t y = 1; y <= 30; ++y) {
                if (game.Rnd() < 0.6f) continue;
                // C++ leaves the order of the two draws in these arguments open. The worlds still
                // match because the same code builds both.
                const int16_t unit =
                    world.AddUnit(game.Rnd() < 0.7f ? test::kInfantry : test::kArmour,
                                  static_cast<int16_t>(1 + (game.Rnd() < 0.5f)), x, y);
                if (game.Rnd() < 0.3f) game.Units.Status[unit] |= RadarFitted;
                if (game.Rnd() < 0.5f) {
                    game.Units.SetLastSeen(unit, 1,
                                           {static_cast<int16_t>(1 + game.Rnd() * 30),
                                            static_cast<int16_t>(1 + game.Rnd() * 30)});
                    game.Units.LastSeenTime[unit][1] = 9;
                }
            }
        // The units were added after the grid was recreated, so the cell occupants are brought up
        // to date last.
        RebuildCellOccupants(game);
    };
    TestWorld pass({"#"}, 11), alone({"#"}, 11);
    build(pass);
    build(alone);
    UpdateSightings(pass.game, 0, 1);
    const auto& units = alone.game.Units;
    // Scanning player 1's units one by one has to add up to the single pass made for player 1
    // above.
    for (int16_t v = 1; v <= units.UnitCount; ++v)
        if (units.Owner[v] == 1) UpdateSightings(alone.game, v, 0);
    // About 40 percent of the 900 cells get a unit, some 360; the bound catches a map too thin to
    // prove much.
    ASSERT_GT(units.UnitCount, 200);
    int recorded = 0;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        EXPECT_EQ(pass.game.Units.LastSeenAt[u][1], units.LastSeenAt[u][1]) << "unit " << u;
        EXPECT_EQ(pass.game.Units.LastSeenTime[u][1], units.LastSeenTime[u][1]) << "unit " << u;
        recorded += units.LastSeenAt[u][1].x > 0;
    }
    // Two empty tables would agree as well, so a fair number of records must remain.
    EXPECT_GT(recorded, 20);
}

// The soldier sits inside the transport, so even its owner's record is cleared. The enemy in no
// carrier keeps its record after the same call.
TEST(ForgetUnitSightings, HiddenCarriedUnitsAreForgottenByEveryone) {
    TestWorld world({".t#I"});
    auto& game = world.game;
    const int16_t transport = world.UnitAt(2, 1), enemy = world.UnitAt(4, 1);
    const int16_t soldier = world.AddUnit(test::kInfantry, 1, 2, 1);
    game.Units.Carrier[soldier] = transport;
    game.Units.SetLastSeen(soldier, 1, {2, 1});
    game.Units.SetLastSeen(soldier, 2, {2, 1});
    ForgetUnitSightings(game, soldier);
    EXPECT_EQ(SeenBy(game, 1, soldier), CellCoord{});
    EXPECT_EQ(SeenBy(game, 2, soldier), CellCoord{});
    game.Units.SetLastSeen(enemy, 1, {4, 1});
    ForgetUnitSightings(game, enemy);
    EXPECT_EQ(SeenBy(game, 1, enemy), (CellCoord{4, 1})) << "in the open it stays seen";
}

// The infantry at (3, 1) and the enemy at (6, 1) are exactly three columns apart, so a range of 3
// is the smallest that reaches.
TEST(Detection, AdjacencyRadarAndCover) {
    TestWorld world({"1#i##I###"});
    auto& game = world.game;
    game.Rules.UnitTypes[test::kInfantry].VisibleOnRadar = -1;
    const int16_t own = world.UnitAt(3, 1), enemy = world.UnitAt(6, 1);
    EXPECT_EQ(IsUnitDetectedByPlayer(game, enemy), 0);
    game.Rules.UnitTypes[test::kInfantry].RadarRange = 3;
    EXPECT_EQ(IsUnitDetectedByPlayer(game, enemy), -1) << "a range counts without a fitted radar";
    // Cover of a cell, unlike detection of a unit, asks for the RadarFitted bit: without it even
    // the neighbouring cell (4, 1) is not covered.
    EXPECT_EQ(CellInOwnRadarCover(game, 6, 1), 0);
    EXPECT_EQ(CellInOwnRadarCover(game, 4, 1), 0);
    game.Units.Status[own] |= RadarFitted;
    EXPECT_EQ(CellInOwnRadarCover(game, 6, 1), -1);
    game.Rules.UnitTypes[test::kInfantry].RadarRange = 0;
    EXPECT_EQ(CellInOwnRadarCover(game, 4, 1), -1) << "a neighbour is always covered";
    EXPECT_EQ(CellInOwnRadarCover(game, 5, 1), 0);

    // The infantry at (3, 1) touches (4, 1) but not (5, 1), whose neighbour at (6, 1) is an enemy
    // and does not count. With 0 as the last argument the same infantry is not counted either.
    EXPECT_EQ(PlayerUnitAdjacent(game, 4, 1, -1), -1);
    EXPECT_EQ(PlayerUnitAdjacent(game, 5, 1, -1), 0);
    EXPECT_EQ(PlayerUnitAdjacent(game, 4, 1, 0), 0);

    // The enemy really stands on (6, 1), but the answer comes from the records, and there is none
    // yet.
    EXPECT_EQ(CellHasLastSeenEnemy(game, 6, 1), 0);
    game.Units.SetLastSeen(enemy, 1, {6, 1});
    EXPECT_EQ(CellHasLastSeenEnemy(game, 6, 1), -1);
    // Units without a record hold an empty coordinate, which must not pass for a sighting at (0,
    // 0).
    EXPECT_EQ(CellHasLastSeenEnemy(game, 0, 0), 0);
}

} // namespace
} // namespace vellumar
