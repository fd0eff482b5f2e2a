// The class tactics of the computer player: aircraft, ships, generic units, land units,
// transports, and the region judgement behind the transports' choices.
#include <gtest/gtest.h>

#include "ai/aircraft_tactics.h"
#include "ai/city_production_counts.h"
#include "ai/generic_tactics.h"
#include "ai/land_tactics.h"
#include "ai/missions.h"
#include "ai/region_judgement.h"
#include "ai/regional_picture.h"
#include "ai/ship_tactics.h"
#include "ai/threat_map.h"
#include "ai/transport_helpers.h"
#include "ai/transport_tactics.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar {
namespace {

using test::TestWorld;

constexpr int32_t kMoveToAttack = 0x4 | 0x100 | 0x800; // as the ranged scan tests use it

std::vector<std::string> Blank(int w, int h, char c) {
    return std::vector<std::string>(h, std::string(w, c));
}

// Player 1 plays by computer; its picture is built after the units are placed.
void Prepare(Game& game) {
    game.Players[1].IsComputer = -1;
    for (int16_t p = 0; p <= game.PlayerCount; ++p)
        NumberMapAreas(game, p);
    for (int16_t p = 1; p <= game.PlayerCount; ++p)
        BuildPlayerAreaTable(game, p);
    CountCityProduction(game);
    BuildThreatMap(game);
}

void See(Game& game, int16_t unit, int16_t player) {
    game.Units.SetLastSeen(unit, player, game.Units.Position[unit]);
    game.Units.LastSeenTime[unit][player] = game.TurnNumber;
}

TEST(ShipTactics, TargetSharedOutByCommittedHits) {
    TestWorld world(Blank(14, 8, '.'));
    Game& game = world.game;
    game.TurnNumber = 5;
    const int16_t target = world.AddUnit(test::kBattleship, 2, 12, 4);
    game.Units.Hits[target] = 25;
    See(game, target, 1);
    game.Rules.Attacks.Set(test::kDestroyer, test::kBattleship, kMoveToAttack);
    std::vector<int16_t> ships;
    for (int16_t i = 0; i < 6; ++i)
        ships.push_back(world.AddUnit(test::kDestroyer, 1, 2, static_cast<int16_t>(2 + i % 4)));
    Prepare(game);
    ComputerMoveShip(game, 0);
    for (int16_t s : ships)
        ComputerMoveShip(game, s);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game.Units.Mission[ships[i]], kMissionMovingToMeetEnemy) << i;
        EXPECT_EQ(game.Units.Destination[ships[i]], (CellCoord{12, 4}));
    }
    EXPECT_NE(game.Units.Mission[ships[5]], kMissionMovingToMeetEnemy);
    ASSERT_EQ(game.Computer.Work.ShipTargetCells.size(), 1u);
    EXPECT_EQ(game.Computer.Work.ShipTargetCells[0].Count, 50);
    // The planning call starts a new period's sharing.
    ComputerMoveShip(game, 0);
    EXPECT_TRUE(game.Computer.Work.ShipTargetCells.empty());
    ComputerMoveShip(game, ships[5]);
    EXPECT_EQ(game.Units.Mission[ships[5]], kMissionMovingToMeetEnemy);
}

TEST(AircraftTactics, EnemiesOnlyWithinFuelRangeElseOwnCity) {
    TestWorld world({
        "..............................",
        ".1............................",
        "..............................",
    });
    Game& game = world.game;
    game.TurnNumber = 9;
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 4, 2);
    const int16_t enemy = world.AddUnit(test::kDestroyer, 2, 14, 2); // 10 away: F 20 - 10
    See(game, enemy, 1);
    game.Rules.Attacks.Set(test::kFighter, test::kDestroyer, kMoveToAttack);
    Prepare(game);
    ComputerMoveAircraft(game, 0);
    ComputerMoveAircraft(game, fighter);
    EXPECT_EQ(game.Units.Mission[fighter], kMissionMovingToMeetEnemy);
    EXPECT_EQ(game.Units.Destination[fighter], (CellCoord{14, 2}));
    EXPECT_EQ(game.Computer.Work.AircraftTargetCells[0].Count, 1);

    // One unit of fuel used: the enemy is a cell too far, so it flies to its own city.
    game.Units.FuelUsed[fighter] = 1;
    game.Units.Mission[fighter] = kMissionNothing;
    game.Units.Destination[fighter] = {};
    game.random.Script({0.5F});
    ComputerMoveAircraft(game, fighter);
    EXPECT_EQ(game.Units.Mission[fighter], kMissionFlyingBetweenCities);
    EXPECT_EQ(game.Units.Destination[fighter], game.Units.Position[1]);
    EXPECT_EQ(game.Units.OrderTime[fighter], 9);
    EXPECT_TRUE(game.random.ScriptUsed());
}

TEST(AircraftTactics, ExcursionFromBaseStaysOnTheMap) {
    TestWorld world(Blank(30, 5, '.'));
    Game& game = world.game;
    world.AddUnit(test::kCity, 1, 3, 3); // placed first: the cell shows the base
    const int16_t fighter = world.AddUnit(test::kFighter, 1, 3, 3);
    Prepare(game);
    ComputerMoveAircraft(game, 0);
    // Direction Int(8 x 0.3) + 1 = 3; the point is ReturnOnFuel cells out, or nearer.
    game.random.Script({0.2F, 0.3F});
    ComputerMoveAircraft(game, fighter);
    EXPECT_EQ(game.Units.Mission[fighter], kMissionFlyingBetweenCities);
    const CellCoord goal = game.Units.Destination[fighter];
    EXPECT_TRUE(game.Map.OnMap(goal.x, goal.y));
    EXPECT_LE(CellDistance(goal, CellCoord{3, 3}), 10);
    EXPECT_NE(goal, (CellCoord{3, 3}));
}

TEST(GenericTactics, DecidedOncePerPeriodAndUnlimitedPerCell) {
    TestWorld world(Blank(12, 6, '.'));
    Game& game = world.game;
    // A ship type of the generic class.
    game.Rules.UnitTypes[test::kDestroyer].ComputerAI = 0;
    const int16_t enemy = world.AddUnit(test::kBattleship, 2, 10, 3);
    See(game, enemy, 1);
    game.Rules.Attacks.Set(test::kDestroyer, test::kBattleship, kMoveToAttack);
    std::vector<int16_t> units;
    for (int i = 0; i < 8; ++i)
        units.push_back(world.AddUnit(test::kDestroyer, 1, 2, 3));
    Prepare(game);
    ComputerMoveGenericUnit(game, 0);
    for (int16_t u : units)
        ComputerMoveGenericUnit(game, u);
    for (int16_t u : units)
        EXPECT_EQ(game.Units.Mission[u], kMissionMovingToMeetEnemy);
    // A second call in the same period keeps the decision, even with the target gone.
    game.Units.SetLastSeen(enemy, 1, {});
    ComputerMoveGenericUnit(game, units[0]);
    EXPECT_EQ(game.Units.Mission[units[0]], kMissionMovingToMeetEnemy);
    ComputerMoveGenericUnit(game, 0);
    ComputerMoveGenericUnit(game, units[0]);
    EXPECT_EQ(game.Units.Mission[units[0]], kMissionMovingRandomly);
}

TEST(LandTactics, BoardsLoadingTransportAndRidesAndUnloads) {
    TestWorld world({
        "..........",
        ".####.....",
        ".#1##.....",
        ".####.....",
        "..........",
    });
    Game& game = world.game;
    const int16_t inf = world.AddUnit(test::kInfantry, 1, 3, 4);
    const int16_t transport = world.AddUnit(test::kTransport, 1, 6, 3);
    game.Rules.UnitTypes[test::kTransport].ComputerAI = 6;
    game.Units.Mission[transport] = kMissionLoadingUnits;
    Prepare(game);
    ComputerMoveLandUnit(game, 0);
    EXPECT_EQ(game.Computer.Work.TransportLoadArea[transport], game.Map.At(5, 3).AreaNumber[1]);
    ComputerMoveLandUnit(game, inf);
    EXPECT_EQ(game.Units.Mission[inf], kMissionMovingToTransport);
    EXPECT_EQ(game.Units.Destination[inf], (CellCoord{6, 3}));

    // Aboard: it rides with no destination, and leaves when the transport unloads.
    game.Units.SetPosition(inf, CellCoord{6, 3});
    ComputerMoveLandUnit(game, inf);
    EXPECT_EQ(game.Units.Mission[inf], kMissionOnTransport);
    EXPECT_EQ(game.Units.Destination[inf].x, 0);
    game.Units.Mission[transport] = kMissionUnloadingUnits;
    ComputerMoveLandUnit(game, inf);
    EXPECT_EQ(game.Units.Mission[inf], kMissionUnloadingFromTransport);
}

TEST(LandTactics, AttackOrderEndsWhenCityIsOwnAndWeakCityIsDefended) {
    TestWorld world({
        "#########",
        "#1#####1#",
        "#########",
    });
    Game& game = world.game;
    const int16_t inf = world.AddUnit(test::kInfantry, 1, 4, 2);
    game.Units.Mission[inf] = kMissionMovingToAttackCity;
    game.Units.Destination[inf] = game.Units.Position[1];
    Prepare(game);
    game.Computer.Areas[1].CityValue.assign(3, 0);
    game.Computer.Areas[1].CityValue[2] = 5; // only city 1 is short of defenders
    ComputerMoveLandUnit(game, 0);
    ComputerMoveLandUnit(game, inf);
    EXPECT_EQ(game.Units.Mission[inf], kMissionGoingToCity);
    EXPECT_EQ(game.Units.Destination[inf], game.Units.Position[1]);
}

TEST(RegionJudgement, ClassifiesRegions) {
    TestWorld world({
        "......",
        ".####.",
        ".####.",
        "......",
    });
    Game& game = world.game;
    Prepare(game);
    const int16_t land = game.Map.At(2, 2).AreaNumber[1];
    const int16_t sea = game.Map.At(1, 1).AreaNumber[1];
    EXPECT_EQ(AiClassifyRegion(game, 1, sea), 0);
    EXPECT_EQ(AiClassifyRegion(game, 1, land), 1); // fewer than three own units
    EXPECT_EQ(AiClassifyRegion(game, 1, 999), 0);
    for (int i = 0; i < 5; ++i)
        world.AddUnit(test::kInfantry, 1, 3, 2);
    world.AddUnit(test::kCity, 1, 4, 3);
    BuildPlayerAreaTable(game, 1);
    EXPECT_EQ(AiClassifyRegion(game, 1, land), -1); // held
    const int16_t enemy = world.AddUnit(test::kInfantry, 2, 2, 3);
    See(game, enemy, 1);
    BuildPlayerAreaTable(game, 1);
    EXPECT_EQ(AiClassifyRegion(game, 1, land), 1); // others known there

    const int16_t t = world.AddUnit(test::kTransport, 1, 1, 1);
    int16_t x = 0, y = 0;
    EXPECT_EQ(AiFindMarkedCellNear(game, t, x, y), land);
    EXPECT_EQ((CellCoord{x, y}), (CellCoord{2, 2}));
}

TEST(TransportTactics, CycleOfLoadingSailingUnloadingAndReturning) {
    TestWorld world({
        "..............",
        ".###.......##.",
        ".#1#.......##.",
        ".###.......##.",
        "..............",
    });
    Game& game = world.game;
    game.Rules.UnitTypes[test::kTransport].ComputerAI = 6;
    game.TurnNumber = 3;
    std::vector<int16_t> troops;
    for (int i = 0; i < 5; ++i)
        troops.push_back(world.AddUnit(test::kInfantry, 1, 3, 3));
    const int16_t t = world.AddUnit(test::kTransport, 1, 5, 3);
    Prepare(game);
    // Empty with nothing to do: heads for a loading area of its own held land.
    ComputerMoveTransport(game, t);
    EXPECT_EQ(game.Units.Mission[t], kMissionHeadingForLoadingArea);
    EXPECT_GT(game.Units.Destination[t].x, 0);

    // Arrived beside held land: loads.
    game.Units.Destination[t] = game.Units.Position[t];
    ComputerMoveTransport(game, t);
    EXPECT_EQ(game.Units.Mission[t], kMissionLoadingUnits);
    EXPECT_NE(game.Units.Status[t] & SeekShore, 0);

    // Half full: leaves for the unclaimed land to the east.
    for (int i = 0; i < 3; ++i)
        game.Units.SetPosition(troops[i], CellCoord{5, 3});
    ComputerMoveTransport(game, t);
    EXPECT_EQ(game.Units.Mission[t], kMissionHeadingForDropOff);
    const CellCoord goal = game.Units.Destination[t];
    EXPECT_EQ(game.Map.At(goal.x, goal.y).AreaNumber[1], game.Map.At(12, 3).AreaNumber[1]);

    // At the goal: unloads and tells its cargo to leave.
    game.Units.SetPosition(t, CellCoord{11, 3});
    for (int i = 0; i < 3; ++i)
        game.Units.SetPosition(troops[i], CellCoord{11, 3});
    game.Units.Destination[t] = {12, 3};
    ComputerMoveTransport(game, t);
    EXPECT_EQ(game.Units.Mission[t], kMissionUnloadingUnits);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game.Units.Mission[troops[i]], kMissionUnloadingFromTransport);

    // All ashore: back to a loading area.
    for (int i = 0; i < 3; ++i)
        game.Units.SetPosition(troops[i], CellCoord{12, 3});
    ComputerMoveTransport(game, t);
    EXPECT_EQ(game.Units.Mission[t], kMissionHeadingForLoadingArea);
}

TEST(TransportHelpers, NoGoalKeepsDestinationAndRecentlyHitCityIsHostileGoal) {
    TestWorld world({
        "..........",
        ".##....##.",
        ".#1....2#.",
        ".##....##.",
        "..........",
    });
    Game& game = world.game;
    game.TurnNumber = 10;
    const int16_t t = world.AddUnit(test::kTransport, 1, 4, 3);
    for (int i = 0; i < 5; ++i)
        world.AddUnit(test::kInfantry, 1, 2, 2);
    Prepare(game);
    game.Units.Destination[t] = {5, 5};
    const int16_t enemyCity = 2;
    game.Units.LastAttackTime[enemyCity] = 5; // five periods ago: too old
    See(game, enemyCity, 1);
    ChooseTransportGoal(game, t);
    if (game.Units.Mission[t] == kMissionLookingForNewLand) {
        EXPECT_EQ(game.Units.Destination[t], (CellCoord{5, 5}));
        EXPECT_EQ(game.Computer.TransportGoalHostile, 0);
    }
    game.Units.LastAttackTime[enemyCity] = 6;
    ChooseTransportGoal(game, t);
    // The city (path 5) is a hostile goal; the landing spot beside it is nearer still.
    EXPECT_NE(game.Computer.TransportGoalHostile, 0);
    EXPECT_EQ(game.Units.Mission[t], kMissionHeadingForDropOff);
    EXPECT_LE(CellDistance(game.Units.Destination[t], game.Units.Position[enemyCity]), 1);
}

// The drop-off approach and the way home for repairs plan past units: a ship of the same
// side standing in the only channel does not hide the way.
TEST(TransportHelpers, ApproachAndReturnSearchesIgnoreOccupants) {
    TestWorld world({
        "#########",
        "#t.d...1#",
        "#########",
    });
    Game& game = world.game;
    Prepare(game);
    const int16_t transport = world.UnitAt(2, 2);
    const int16_t city = world.UnitAt(8, 2);
    ASSERT_NE(world.UnitAt(4, 2), 0);

    constexpr int16_t kArea = 40;
    for (int16_t y = 1; y <= 3; ++y)
        game.Map.At(9, y).AreaNumber[1] = kArea;
    CellCoord to{0, 0};
    EXPECT_TRUE(FindDropOffApproach(game, transport, {2, 2}, to, kArea));
    EXPECT_EQ(to, (CellCoord{8, 1})); // next to the area's nearest cell (9, 1)

    game.Units.RegionSize[city] = 100; // a sea wider than a quarter of the map
    game.Units.Destination[transport] = {0, 0};
    HeadForNearestOwnCity(game, transport);
    EXPECT_EQ(game.Units.Destination[transport], (CellCoord{8, 2}));
}

} // namespace
} // namespace vellumar
