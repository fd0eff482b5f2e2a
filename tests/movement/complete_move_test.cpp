/*
 * Checks what follows once a unit stands on its new cell: goal, cell lock, mines, moves and fuel,
 * sound, city orders, carriers, newly seen land and the common end, and how a carrier draws its
 * cargo along. The fixture plays the mover through Step and hands over to CompleteUnitMove, while
 * LoadCarrierFromCell is called directly. Hooks in HandOvers stand in for the lock, the mines and
 * the result display, and the recording services gather sounds, pauses and speech. Those records
 * grow until Clear, so counts carry over from one step to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "movement/complete_move.h"
#include "movement/load_carriers.h"
#include "movement/move_queue.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

// Moves a unit as the movers do (origin noted, position set) and completes the step.
class CompleteMoveTest : public ::testing::Test {
  protected:
    // Has to run before anything else in a test, as game() and services() reach into the world it
    // creates. Unit names get a leading quote mark, which the spoken texts leave out.
    void Build(const std::vector<std::string>& picture) {
        world = std::make_unique<TestWorld>(picture);
        Game& g = game();
        for (int16_t u = 1; u <= g.Units.UnitCount; ++u)
            g.Units.UnitName[u] = "\"Unit " + std::to_string(u);
        g.Rules.General.Sound(SoundRole::UnitMoveSound) = "click.wav";
        g.Rules.UnitTypes[test::kTransport].Order = 0; // a carrier shows above its cargo
        g.Movement.AutoMove = 0;
    }
    Game& game() { return world->game; }
    test::RecordingServices& services() { return world->services; }

    // Makes no check of distance or moves left, so a test may send a unit across the map in one
    // step.
    void Step(int16_t unit, CellCoord to, int16_t announce = 0) {
        Game& g = game();
        g.SelectedUnit = unit;
        // The origin has to be noted before the position changes; taken afterwards it would equal
        // the target and the step would look like one that stayed.
        g.Movement.MoveOrigin = g.Units.Position[unit];
        g.Units.SetPosition(unit, to);
        CompleteUnitMove(g, announce);
    }

    std::unique_ptr<TestWorld> world;
};

TEST_F(CompleteMoveTest, ReachingTheOwnersGoalEndsTheGameAndCountsNothing) {
    Build({"#i#I#"});
    Game& g = game();
    struct Result {
        int16_t player;
        std::string winner, loser;
    };
    std::vector<Result> results;
    g.Movement.HandOvers.ShowGameResult = [&](Game&, int16_t player, std::string_view winner,
                                              std::string_view loser) {
        results.push_back({player, std::string(winner), std::string(loser)});
    };
    g.Players[1].GoalCell = {5, 1};
    g.Players[2].GoalCell = {1, 1};

    // Player 2's unit on the local player's goal does not win; on its own goal it does.
    Step(2, {5, 1});
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(g.Units.MovesUsed[2], 1);
    Step(2, {1, 1});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].player, 2);
    EXPECT_EQ(results[0].winner, "Congratulations! Player 2 has reached goal  at 1, 1");
    EXPECT_EQ(results[0].loser, "Sorry you lose! Player 2 has reached goal  at 1, 1");
    // Still the one move of the first step: reaching the goal ends the completion before the move
    // is counted.
    EXPECT_EQ(g.Units.MovesUsed[2], 1);

    // A goal of (0, 0) is no goal.
    g.Players[1].GoalCell = {0, 0};
    Step(1, {1, 1});
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(CompleteMoveTest, ARefusedCellLockUndoesTheStep) {
    Build({"#a##"});
    Game& g = game();
    g.Movement.HandOvers.LockMoveCells = [](Game&, int16_t seconds, CellCoord cell,
                                            int32_t origin) -> int16_t {
        EXPECT_EQ(seconds, 2);
        EXPECT_EQ(cell, CellCoord(3, 1));
        EXPECT_EQ(origin, PackCell(2, 1));
        // The answer -1 refuses the lock; the origin arrives packed in one number, the target as a
        // cell.
        return -1;
    };
    Step(1, {3, 1}, -1);
    EXPECT_EQ(g.Units.Position[1], CellCoord(2, 1));
    // Taking the step back also restores the top unit of both cells, so the map agrees with the
    // position again.
    EXPECT_EQ(g.Map.At(2, 1).TopUnit, 1);
    EXPECT_EQ(g.Map.At(3, 1).TopUnit, 0);
    EXPECT_EQ(g.Units.MovesUsed[1], 0);
    EXPECT_TRUE(services().sounds.empty());
}

TEST_F(CompleteMoveTest, AUnitDestroyedByAMineFieldEndsTheCompletion) {
    Build({"#a##"});
    Game& g = game();
    g.Movement.HandOvers.TriggerMineField = [](Game& game, int16_t unit) {
        // A unit type of 0 marks the unit as gone, which is what the completion has to look at
        // after the mine hook returns: no move is counted and no sound is played.
        game.Units.UnitType[unit] = 0;
    };
    g.Movement.AutoMove = -1;
    Step(1, {3, 1});
    EXPECT_EQ(g.SelectedUnit, 1);
    EXPECT_EQ(g.Units.MovesUsed[1], 0);
    EXPECT_TRUE(services().sounds.empty());
    EXPECT_EQ(g.Movement.MovementTickRequested, -1); // the common end still runs
}

TEST_F(CompleteMoveTest, AStepThatStayedCountsAMoveAndFuelButNothingElse) {
    Build({"#f##"});
    Game& g = game();
    int mines = 0;
    g.Movement.HandOvers.TriggerMineField = [&](Game&, int16_t) { ++mines; };
    // Origin and target are the same cell here, which is how the completion can tell that the unit
    // stayed.
    Step(1, {2, 1});
    EXPECT_EQ(g.Units.MovesUsed[1], 1);
    EXPECT_EQ(g.Units.FuelUsed[1], 1);
    EXPECT_EQ(mines, 0);
    EXPECT_TRUE(services().sounds.empty());
    EXPECT_TRUE(services().pauses.empty());
}

TEST_F(CompleteMoveTest, OwnFuellersInTheCellRefuelAndCostAMoveEach) {
    Build({"f.dd"});
    Game& g = game();
    g.Rules.UnitTypes[test::kDestroyer].FuelList = {test::kFighter};
    g.Units.MovesUsed[1] = 4; // 8 moves: 3 left after this step
    g.Units.FuelUsed[1] = 9;
    world->AddUnit(test::kDestroyer, 2, 3, 1); // another player's: no fuel from it
    // Moves used go from 4 to 5 for the step and 6 for the fuel, then 7 and 8 at the next
    // destroyer. A charge from player 2's destroyer would make it 9, and the fuel ends at 0
    // because refuelling comes after the step's own fuel is counted.
    Step(1, {3, 1});
    Step(1, {4, 1});
    EXPECT_EQ(g.Units.FuelUsed[1], 0);
    EXPECT_EQ(g.Units.MovesUsed[1], 8);
}

TEST_F(CompleteMoveTest, TheMoveSoundAndItsPause) {
    Build({"#a###"});
    Game& g = game();
    Step(1, {3, 1});
    ASSERT_EQ(services().sounds.size(), 1u);
    EXPECT_EQ(services().sounds[0].name, "click.wav");
    EXPECT_EQ(services().sounds[0].volume, -600);
    EXPECT_EQ(services().sounds[0].frequency, -1);
    EXPECT_EQ(services().pausesPumped, std::vector<bool>{true});
    EXPECT_EQ(services().pauses, std::vector<double>{0.05});

    // "{1}" after the first character: played without the marker only once the last move
    // sound has ended; the pause follows either way.
    services().Clear();
    g.Rules.General.Sound(SoundRole::UnitMoveSound) = "cl{1}ick.wav";
    // The id of the last move sound is reported as still playing, so this step stays silent.
    services().stillPlaying = {g.Movement.LastMoveSoundId};
    Step(1, {4, 1});
    EXPECT_TRUE(services().sounds.empty());
    EXPECT_EQ(services().pauses.size(), 1u);
    services().stillPlaying.clear();
    Step(1, {5, 1});
    ASSERT_EQ(services().sounds.size(), 1u);
    EXPECT_EQ(services().sounds[0].name, "click.wav");

    // No pause while quiet; neither sound nor pause with the move sound off or time up.
    services().Clear();
    g.Units.MovesUsed[1] = 0;
    g.Announcements.QuietFlag = -1;
    Step(1, {4, 1});
    EXPECT_EQ(services().sounds.size(), 1u);
    EXPECT_TRUE(services().pauses.empty());
    g.Announcements.QuietFlag = 0;
    g.Options.UnitMoveSoundOn = 0;
    Step(1, {3, 1});
    g.Options.UnitMoveSoundOn = -1;
    g.Movement.ForcedPeriodEnd = -1;
    Step(1, {2, 1});
    EXPECT_EQ(services().sounds.size(), 1u);
    EXPECT_TRUE(services().pauses.empty());
}

TEST_F(CompleteMoveTest, AnOwnCityPutsArrivalsOnSentryAndKeepsAircraftRoaming) {
    Build({"#1#", "#if"});
    Game& g = game();
    const int16_t city = 1, infantry = 2, fighter = 3;
    // A city on sentry and a type with AffectedByCitySentry set up the case; the arrival's status
    // ends as OnSentry alone, so the heading is gone.
    g.Units.Status[city] = OnSentry;
    g.Rules.UnitTypes[test::kInfantry].AffectedByCitySentry = -1;
    g.Units.Status[infantry] = HeadingNorth;
    Step(infantry, {2, 2});
    EXPECT_EQ(g.Units.Status[infantry], OnSentry);
    EXPECT_EQ(services().SpokenTexts(),
              std::vector<std::string>{"***Unit 2 was put on sentry in Unit 1"});

    // Already on sentry: nothing said.
    services().Clear();
    Step(infantry, {2, 1});
    Step(infantry, {2, 2});
    EXPECT_TRUE(services().SpokenTexts().empty());

    // The path and heading end on arrival while the two roaming flags stay; the random-move pair
    // below keeps its flags in the same way.
    g.Units.Status[fighter] = Roaming | RoamingAircraft | PathSet | HeadingEast;
    g.Units.PathSlot[fighter] = 0;
    Step(fighter, {2, 2});
    EXPECT_EQ(g.Units.Status[fighter], Roaming | RoamingAircraft);
    g.Units.Status[fighter] = RandomMoveOrder | RandomAircraft | PathSet;
    Step(fighter, {3, 1});
    Step(fighter, {2, 2});
    EXPECT_EQ(g.Units.Status[fighter], RandomMoveOrder | RandomAircraft);
}

TEST_F(CompleteMoveTest, ACarrierThatIsNoCityChangesNoOrders) {
    Build({"fd"});
    Game& g = game();
    g.Rules.UnitTypes[test::kDestroyer].ContainList = {test::kFighter};
    g.Rules.UnitTypes[test::kDestroyer].MaxContents = 2;
    g.Rules.UnitTypes[test::kDestroyer].Order = 0;
    // The same kind of orders that lose their heading in a city come through whole here, and the
    // fighter is still linked to the ship as cargo.
    g.Units.Status[1] = Roaming | RoamingAircraft | HeadingEast;
    Step(1, {2, 1});
    EXPECT_EQ(g.Units.Status[1], Roaming | RoamingAircraft | HeadingEast);
    EXPECT_EQ(g.Units.Carrier[1], 2);
}

TEST_F(CompleteMoveTest, ThePlayerHearsOfLandOfAnUnknownLandMass) {
    // The ship sails along the coast of known land, then next to an unknown island.
    Build({"##....#", "..d....", "......."});
    Game& g = game();
    for (int16_t x = 1; x <= 7; ++x)
        for (int16_t y = 1; y <= 3; ++y)
            g.Map.At(x, y).Charted[1] = 0;
    // With one charted cell the whole western land mass counts as known: at (2, 2) the ship
    // touches (2, 3), itself uncharted, and nothing is said. At (6, 2) it touches (7, 3), whose
    // land mass has no charted cell, so that cell is named.
    g.Map.At(1, 3).Charted[1] = -1; // the western coast is known
    g.Units.Status[1] = HeadingEast;
    Step(1, {2, 2});
    EXPECT_TRUE(services().SpokenTexts().empty());
    EXPECT_EQ(g.Units.Status[1], HeadingEast);
    Step(1, {6, 2});
    EXPECT_EQ(services().SpokenTexts(),
              std::vector<std::string>{"***Unit 1 has spotted new land at 7, 3"});
    // Orders cleared and woken; the wake's hold ends with the step like any other.
    EXPECT_EQ(g.Units.Status[1], 0);
}

TEST_F(CompleteMoveTest, TheCommonEndOfEveryStep) {
    Build({"#i##"});
    Game& g = game();
    std::vector<std::string> log;
    g.Announcements.WriteDebugLog = [&](std::string_view line) { log.emplace_back(line); };
    std::vector<CellCoord> anchors;
    g.Movement.HandOvers.AnchorUnitList = [&](Game&, CellCoord cell) { anchors.push_back(cell); };
    // The defer count, the wait flag and the hold start out set, so that their clearing shows.
    g.Queue.DeferCount = 7;
    g.Movement.AutoMove = -1;
    g.Movement.ComputerWaitsForHuman = 1;
    g.Units.Status[1] = AwakeHold;
    Step(1, {3, 1});
    EXPECT_EQ(log, std::vector<std::string>{"***1 pcplayer 1 move 2, 1 to 3, 1."});
    EXPECT_EQ(g.Queue.DeferCount, 0);
    EXPECT_EQ(g.Units.Status[1], 0);
    EXPECT_EQ(g.Units.PreviousPosition[1], CellCoord(2, 1));
    EXPECT_EQ(anchors, std::vector<CellCoord>{CellCoord(3, 1)});
    EXPECT_EQ(g.MapCursor, CellCoord(3, 1));
    EXPECT_EQ(g.SelectedUnit, 0); // its only move is spent
    EXPECT_EQ(g.Movement.MovementTickRequested, -1);
    EXPECT_EQ(g.Movement.ComputerWaitsForHuman, 0);

    // A step of the movement tick asks for no further tick of its own.
    g.Movement.MovementTickRequested = 0;
    g.Movement.TickMoveInProgress = -1;
    g.Units.MovesUsed[1] = 0;
    Step(1, {4, 1});
    EXPECT_EQ(g.Movement.MovementTickRequested, 0);
}

// Carriers leaving a cell.
TEST(LoadCarrierFromCell, ALocalCarrierTakesItsRidersAndTheirsOnly) {
    TestWorld world({"#.."});
    Game& g = world.game;
    g.Rules.UnitTypes[test::kTransport].ContainList = {test::kInfantry, test::kTransport};
    const int16_t ship = world.AddUnit(test::kTransport, 1, 2, 1);
    const int16_t inner = world.AddUnit(test::kTransport, 1, 2, 1);
    const int16_t rider = world.AddUnit(test::kInfantry, 1, 2, 1);
    const int16_t stayer = world.AddUnit(test::kInfantry, 1, 2, 1);
    // The rider is linked to the inner ship and the inner ship to the outer one, so the load has
    // to follow the chain of carriers; the stayer has no link and is left behind.
    g.Units.Carrier[inner] = ship;
    g.Units.Carrier[rider] = inner;
    // The carrier has to be moved first: the call gets the cell that was left and does nothing
    // while the carrier still stands on it.
    g.Units.SetPosition(ship, {3, 1});
    LoadCarrierFromCell(g, ship, 2, 1);
    EXPECT_EQ(g.Units.Position[inner], CellCoord(3, 1));
    EXPECT_EQ(g.Units.Position[rider], CellCoord(3, 1));
    EXPECT_EQ(g.Units.Position[stayer], CellCoord(2, 1));
}

TEST(LoadCarrierFromCell, AComputerTransportTakesWhatFitsInUnitOrder) {
    TestWorld world({"#.."});
    Game& g = world.game;
    g.Players[2].IsComputer = -1;
    // Two tanks take 4 of the 5 places and a third would need 6, so it stays behind. No tank has a
    // carrier link: the computer's ship picks its load by owner, cell and room.
    g.Rules.UnitTypes[test::kTransport].MaxContents = 5;
    const int16_t ship = world.AddUnit(test::kTransport, 2, 2, 1);
    int16_t tanks[3];
    for (int16_t& tank : tanks)
        tank = world.AddUnit(test::kArmour, 2, 2, 1); // Size 2
    const int16_t foreign = world.AddUnit(test::kInfantry, 1, 2, 1);
    g.Units.SetPosition(ship, {3, 1});
    LoadCarrierFromCell(g, ship, 2, 1);
    EXPECT_EQ(g.Units.Position[tanks[0]], CellCoord(3, 1));
    EXPECT_EQ(g.Units.Position[tanks[1]], CellCoord(3, 1));
    EXPECT_EQ(g.Units.Position[tanks[2]], CellCoord(2, 1));
    EXPECT_EQ(g.Units.Position[foreign], CellCoord(2, 1));
    EXPECT_EQ(g.Units.SyncPending[tanks[0]], 0x3E);
    EXPECT_EQ(g.Units.Carrier[tanks[0]], 0); // travelling along, not linked
}

TEST(LoadCarrierFromCell, NothingMovesWithoutAChangeOfCellAContainListOrFromACity) {
    TestWorld world({"2.."});
    Game& g = world.game;
    const int16_t ship = world.AddUnit(test::kTransport, 2, 1, 1);
    const int16_t tank = world.AddUnit(test::kArmour, 2, 1, 1);
    g.Units.CityCount = 1;
    LoadCarrierFromCell(g, ship, 1, 1); // still on the cell
    g.Units.SetPosition(ship, {2, 1});
    LoadCarrierFromCell(g, ship, 1, 1); // the cell left is a city
    EXPECT_EQ(g.Units.Position[tank], CellCoord(1, 1));
    g.Rules.UnitTypes[test::kTransport].ContainList.clear();
    // The tank replaces the city as the cell's top unit, so this call tries the empty ContainList
    // instead of repeating the city case.
    g.Map.At(1, 1).TopUnit = tank;
    LoadCarrierFromCell(g, ship, 1, 1);
    EXPECT_EQ(g.Units.Position[tank], CellCoord(1, 1));
    EXPECT_EQ(g.Units.Position[1], CellCoord(1, 1)); // the city itself never moves
}

} // namespace
} // namespace vellumar
