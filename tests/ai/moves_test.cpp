// The computer move executor and the mission moves.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ai/mission_moves.h"
#include "ai/missions.h"
#include "ai/move_executor.h"
#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A land map with player 2 as the computer player. y counts from the bottom line, so player 1's
// city is at (2, 4). The threat map is built before a test adds its units and therefore knows none
// of them.
class MoveFixture : public ::testing::Test {
  protected:
    MoveFixture() {
        game.Players[2].IsComputer = -1;
        BuildThreatMap(game);
    }
    TestWorld world{{
        "##########",
        "#1########",
        "##########",
        "##########",
        "##########",
    }};
    // Stays below world: members are initialised in declaration order, and this reference binds
    // into it.
    Game& game = world.game;
};

TEST_F(MoveFixture, ExecutorStepsRefusesFarTargetsAndSpinsOnItsOwnCell) {
    const int16_t u = world.AddUnit(test::kInfantry, 2, 5, 3);
    // (7, 3) is 2 cells from (5, 3), beyond a single step, so nothing moves. Neither this call nor
    // the one for the unit's own cell may raise ActedFlag; the real step below sets it to -1.
    ExecuteComputerMove(game, u, 7, 3);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{5, 3}));
    ExecuteComputerMove(game, u, 5, 3);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{5, 3}));
    EXPECT_EQ(game.Computer.ActedFlag, 0);
    ExecuteComputerMove(game, u, 6, 4);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{6, 4}));
    EXPECT_EQ(game.Units.PreviousPosition[u], (CellCoord{5, 3}));
    EXPECT_EQ(game.Units.FuelUsed[u], 1);
    EXPECT_EQ(game.Units.SyncPending[u] & 0x3E, 0x3E);
    EXPECT_EQ(game.Computer.ActedFlag, -1);
    // Position and the cells' TopUnit change together: the new cell shows the unit, the one left
    // behind is empty.
    EXPECT_EQ(game.Map.At(6, 4).TopUnit, u);
    EXPECT_EQ(game.Map.At(5, 3).TopUnit, 0);
}

// In a network game the cell lock is asked for the unit's cell and then the target cell.
TEST_F(MoveFixture, TheCellLockIsAskedForTheSourceCellThenTheTarget) {
    game.Announcements.RemoteGame = -1;
    const int16_t u = world.AddUnit(test::kInfantry, 2, 5, 3);
    std::vector<std::pair<CellCoord, int32_t>> asked;
    game.Movement.HandOvers.LockMoveCells = [&](Game&, int16_t seconds, CellCoord source,
                                                int32_t packedTarget) -> int16_t {
        EXPECT_EQ(seconds, 2);
        asked.emplace_back(source, packedTarget);
        return asked.size() == 1 ? -1 : 0; // the first refused, the second granted
    };
    ExecuteComputerMove(game, u, 6, 4);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{5, 3})) << "a refused lock: no step";
    ExecuteComputerMove(game, u, 6, 4);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{6, 4}));
    // One request carries both cells, so two moves make two entries. ASSERT stops on a wrong count
    // before asked[0] is read from a possibly empty list.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, (CellCoord{5, 3}));
    EXPECT_EQ(asked[0].second, PackCell(6, 4));
}

TEST_F(MoveFixture, AircraftLandingInItsOwnCityRefuelsAndEndsItsMoves) {
    // City 1 starts as player 1's and changes owner before the landing, so that (2, 4) is an own
    // city for the fighter.
    game.Units.Owner[1] = 2;
    const int16_t f = world.AddUnit(test::kFighter, 2, 3, 4);
    game.Units.FuelUsed[f] = 9;
    game.Units.Mission[f] = kMissionReturningToFuel;
    ExecuteComputerMove(game, f, 2, 4);
    EXPECT_EQ(game.Units.Position[f], (CellCoord{2, 4}));
    // Landing clears the 9 used, rather than counting the step to 10.
    EXPECT_EQ(game.Units.FuelUsed[f], 0);
    EXPECT_EQ(game.Units.Mission[f], kMissionNothing);
    EXPECT_EQ(UnitMovesLeft(game, f), 0);
}

TEST_F(MoveFixture, AdjacencyNoticeNamesTheLowerNumberedUnitOnce) {
    game.Options.TurnMode = 1;
    // Both infantry touch (7, 3) and neither touches the start at (6, 3), so the one step brings
    // two possible notices, of which one may be spoken.
    world.AddUnit(test::kInfantry, 1, 8, 3);
    world.AddUnit(test::kInfantry, 1, 8, 2);
    const int16_t u = world.AddUnit(test::kInfantry, 2, 6, 3);
    ExecuteComputerMove(game, u, 7, 3);
    int notices = 0;
    for (const auto& s : world.services.spoken)
        if (s.text.find("Note that ") != std::string::npos) ++notices;
    EXPECT_EQ(notices, 1);
    for (const auto& s : world.services.spoken) {
        if (s.text.find("Note that ") == std::string::npos) continue;
        EXPECT_NE(s.text.find("at 7, 3 is adjacent to"), std::string::npos) << s.text;
    }
    game.Options.TurnMode = 0;
    // (7, 2) touches both enemies as well. The spoken list still holds the first notice, so a
    // count of 1 means that this step added none.
    ExecuteComputerMove(game, u, 7, 2); // by time period: no notice
    notices = 0;
    for (const auto& s : world.services.spoken)
        if (s.text.find("Note that ") != std::string::npos) ++notices;
    EXPECT_EQ(notices, 1);
}

TEST_F(MoveFixture, MissionsThatDoNotMoveStillCountAMove) {
    EXPECT_EQ(MoveKindOf(kMissionFollowingConvoy), MoveKind::None);
    EXPECT_EQ(MoveKindOf(kMissionRunningAway), MoveKind::Goal);
    EXPECT_EQ(MoveKindOf(99), MoveKind::None);
    const int16_t u = world.AddUnit(test::kInfantry, 2, 5, 3);
    for (int16_t m : {kMissionFollowingConvoy, kMissionCreated, kMissionFixedLocation}) {
        game.Units.Mission[u] = m;
        EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::CountMove);
        EXPECT_EQ(game.Units.Position[u], (CellCoord{5, 3}));
    }
}

TEST_F(MoveFixture, GoalWithoutDestinationFallsBackToNothing) {
    const int16_t u = world.AddUnit(test::kInfantry, 2, 5, 3);
    game.Units.Mission[u] = kMissionMovingToMeetEnemy;
    // No Destination was set: the call ends the step and resets the mission, which is why the next
    // case assigns one again.
    EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::EndStep);
    EXPECT_EQ(game.Units.Mission[u], kMissionNothing);
    game.Units.Mission[u] = kMissionGoingToCity;
    // The goal is 4 cells away, yet one call makes one step, from x = 5 to 6.
    game.Units.Destination[u] = {9, 3};
    EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::CountMove);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{6, 3}));
}

TEST_F(MoveFixture, ExploringAChartedMapTurnsToRandomWalk) {
    const int16_t u = world.AddUnit(test::kInfantry, 2, 5, 3);
    game.Units.Mission[u] = kMissionExploring;
    EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::CheckAgain);
    // The first call only swaps the mission and asks to be checked again; the step comes with the
    // second call.
    EXPECT_EQ(game.Units.Mission[u], kMissionMovingRandomly);
    game.random.Script({0.5f, 0.25f}); // keep no direction: draw 0.25 -> direction 3
    EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::CountMove);
    EXPECT_EQ(CellDistance(game.Units.Position[u], CellCoord{5, 3}), 1);
}

TEST(RandomWalk, BoxedInUsesUpItsActions) {
    TestWorld world({
        ".....",
        "..#..",
        ".....",
    });
    Game& game = world.game;
    const int16_t u = world.AddUnit(test::kInfantry, 2, 3, 2);
    game.Units.Mission[u] = kMissionMovingRandomly;
    // All eight neighbours of (3, 2) are sea. Giving up spends the remaining moves, so none are
    // left for another try.
    EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::NextUnit);
    EXPECT_EQ(UnitMovesLeft(game, u), 0);
}

TEST(LeaveTransport, StepsOntoEmptyLandAsAnExplorer) {
    TestWorld world({
        ".....",
        "..t#.",
        ".....",
    });
    Game& game = world.game;
    const int16_t t = world.UnitAt(3, 2);
    const int16_t u = world.AddUnit(test::kInfantry, 1, 3, 2);
    // The infantry is aboard the transport at (3, 2), and (4, 2) is the only land cell on the map.
    // Stepping ashore changes the mission and sets OrderTime to the turn number, 4.
    game.Units.Carrier[u] = t;
    game.Units.Mission[u] = kMissionUnloadingFromTransport;
    game.TurnNumber = 4;
    EXPECT_EQ(ComputerMissionMove(game, u), MissionMoveResult::CountMove);
    EXPECT_EQ(game.Units.Position[u], (CellCoord{4, 2}));
    EXPECT_EQ(game.Units.Mission[u], kMissionExploring);
    EXPECT_EQ(game.Units.OrderTime[u], 4);
}

TEST(FlyingGoal, StrandedAircraftHeadsForItsHolderThenAnEnemyInReach) {
    TestWorld world(std::vector<std::string>(5, std::string(20, '#')));
    Game& game = world.game;
    game.Players[1].IsComputer = -1;
    BuildThreatMap(game);
    // The map has no city and no units but these two, so there is no holder to head for. From (10,
    // 3) the enemy at (14, 3) is 4 cells away, within the 5 left.
    const int16_t enemy = world.AddUnit(test::kInfantry, 2, 14, 3);
    const int16_t f = world.AddUnit(test::kFighter, 1, 10, 3);
    game.Units.FuelUsed[f] = 15; // 5 left
    game.Units.Mission[f] = kMissionDoingNothing;
    EXPECT_EQ(ComputerMissionMove(game, f), MissionMoveResult::CountMove);
    EXPECT_EQ(game.Units.Destination[f], game.Units.Position[enemy]);
}

} // namespace
} // namespace vellumar
