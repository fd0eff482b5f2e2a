// Missions, the candidate list and the computer unit's reflexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "ai/adjacent_attack.h"
#include "ai/missions.h"
#include "ai/ranged_attack.h"
#include "ai/refuel.h"
#include "ai/repairs.h"
#include "ai/run_away.h"
#include "ai/target_candidates.h"
#include "ai/threat_map.h"
#include "support/ascii_map.h"
#include "world/attack_flags.h"
#include "world/cell_occupants.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

using test::TestWorld;

std::vector<std::string> Blank(int w, int h, char c) {
    return std::vector<std::string>(h, std::string(w, c));
}

TEST(Missions, NamesStampsFixedLocationAndNarration) {
    // The list is indexed by mission number, so its order matters. The space at the end of
    // "ReturningToFuel " belongs to the name and gives the two spaces in the spoken text below.
    const char* names[] = {"Nothing",
                           "LoadingUnits",
                           "ReturningToFuel ",
                           "MovingToTransPort",
                           "NeedRepairsAtPort",
                           "MovingToAttackCity",
                           "MovingToMeetEnemy",
                           "Exploring",
                           "LookingForNewLand",
                           "Defending",
                           "UnloadingUnits",
                           "OnTransport",
                           "UnloadingFromTransport",
                           "MovingRandomly",
                           "HeadingForLoadingArea",
                           "FollowingConvoy",
                           "HeadingForDropOff",
                           "DoingNothing",
                           "HeadingForCarrier",
                           "FlyingBetweenCities",
                           "CarrierPatrol",
                           "GoingToCity",
                           "Created",
                           "RunningAway",
                           "Fixed Location"};
    for (int16_t m = 0; m <= 24; ++m)
        EXPECT_EQ(MissionName(m), names[m]) << m;
    // Numbers just past either end give an empty name instead of reading outside the table.
    EXPECT_EQ(MissionName(25), "");
    EXPECT_EQ(MissionName(-1), "");
    TestWorld world(Blank(5, 5, '#'));
    Game& game = world.game;
    const int16_t u = world.AddUnit(test::kInfantry, 1, 2, 2);
    game.TurnNumber = 7;
    game.Computer.NarrateEnemyMoves = -1;
    SetUnitMission(game, u, kMissionReturningToFuel, "");
    EXPECT_EQ(game.Units.OrderTime[u], 7);
    ASSERT_EQ(world.services.spoken.size(), 1u);
    EXPECT_EQ(world.services.spoken[0].text, "ReturningToFuel  for " + std::to_string(u));
    // Giving the same mission again is no new order: the stamp stays at turn 7, so it tells how
    // long the unit has been on its mission.
    game.TurnNumber = 9;
    SetUnitMission(game, u, kMissionReturningToFuel, "");
    EXPECT_EQ(game.Units.OrderTime[u], 7);
    // Written directly to set up the state; from then on SetUnitMission must refuse to replace it.
    game.Units.Mission[u] = kMissionFixedLocation;
    SetUnitMission(game, u, kMissionExploring, "");
    EXPECT_EQ(game.Units.Mission[u], kMissionFixedLocation);
    // There is nothing to compare here; the call only has to return without touching memory
    // outside the unit table.
    SetUnitMission(game, 999, kMissionExploring, ""); // outside the table: nothing
}

TEST(TargetCandidates, DistancesAndEmptying) {
    TestWorld world(Blank(9, 9, '#'));
    Game& game = world.game;
    const int16_t u = world.AddUnit(test::kInfantry, 1, 3, 3);
    // The first argument is the candidate's kind, not its place in the list. Kind 0 adds nothing
    // and empties the list.
    AddTargetCandidate(game, 0, 0, 0, 0, 0, 0);
    AddTargetCandidate(game, 1, u, 5, 3, 0, -3); // 2 away - 3: stored 0
    // The given distance of 7 is stored as it is, without the adjustment of 5 that a measured
    // distance would get.
    AddTargetCandidate(game, 2, u, 9, 9, 7, 5);  // given distance wins
    AddTargetCandidate(game, 3, u, 3, 3, 0, 0);
    // Measured: 4 columns away plus the adjustment of 2 gives the stored 6.
    AddTargetCandidate(game, 4, u, 7, 3, 0, 2);
    const TargetCandidateList& list = game.Computer.Candidates;
    // Candidates are counted from 1, so four of them make lists of five entries, with entry 0 as a
    // filler.
    ASSERT_EQ(list.CandidateCount, 4);
    EXPECT_EQ(list.CandidateDistance, (std::vector<int16_t>{0, 0, 7, 0, 6}));
    EXPECT_EQ(list.CandidateKind[2], 2);
    EXPECT_EQ(list.CandidateLink[4], 0);
    // Kind 0 empties the list even when the other arguments describe a real unit and cell.
    AddTargetCandidate(game, 0, u, 1, 1, 1, 1);
    EXPECT_EQ(list.CandidateCount, 0);
    // Kind 5 lands in entry 1, which shows that new candidates are appended and that the old
    // entries are gone, not just uncounted.
    AddTargetCandidate(game, 5, u, 4, 4, 0, 0);
    EXPECT_EQ(list.CandidateX, (std::vector<int16_t>{0, 4}));
}

// The decision turns between a city 3 away, where the fighter carries on, and one 4 away, where it
// is sent. With two cities the order of the units counts as well: 5 then 6 away does not send it,
// 6 then 5 away does, and then to the nearer one.
TEST(Refuel, DecisionAtItsDistances) {
    struct Case {
        const char* name;
        int16_t cityA, cityB; // columns; 0: not the fighter's side
        int16_t fighterAt;
        bool sent;
        int16_t to;
    };
    // Fuel left 5 in every case; the fighter stands at column fighterAt of row 1.
    const Case cases[] = {
        {"city 3 away", 7, 0, 10, false, 0},    {"only city 4 away", 6, 0, 10, true, 6},
        {"A 5, B 6 away", 15, 4, 10, false, 0}, {"A 6, B 5 away", 4, 15, 10, true, 15},
        {"no place", 0, 0, 10, false, 0},       {"standing on it", 10, 0, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world({"11##################"});
        Game& game = world.game;
        const int16_t f = world.AddUnit(test::kFighter, 1, c.fighterAt, 1);
        // Leaves 5 of the fighter's 20 units of fuel.
        game.Units.FuelUsed[f] = 15;
        // A city that is not wanted goes to the other player and stays where the map put it, so it
        // also checks that foreign cities are passed over.
        game.Units.Owner[1] = c.cityA ? 1 : 2;
        game.Units.Owner[2] = c.cityB ? 1 : 2;
        if (c.cityA) game.Units.SetPosition(1, {c.cityA, 1});
        if (c.cityB) game.Units.SetPosition(2, {c.cityB, 1});
        EXPECT_EQ(ComputerReturnToRefuel(game, f) != 0, c.sent);
        if (c.sent) {
            EXPECT_EQ(game.Units.Destination[f], (CellCoord{c.to, 1}));
            EXPECT_EQ(game.Units.Mission[f], kMissionReturningToFuel);
        }
    }
    TestWorld world({"1i##"});
    EXPECT_EQ(ComputerReturnToRefuel(world.game, 2), 0); // does not fly on fuel
}

class ThreatFixture : public ::testing::Test {
  protected:
    ThreatFixture() {
        game.Players[1].IsComputer = -1;
        enemy = world.AddUnit(test::kArmour, 2, 10, 10);
        // The computer player works from what it has seen, so the enemy needs a sighting as well
        // as a position.
        game.Units.SetLastSeen(enemy, 1, {10, 10});
        game.Rules.Attacks.Set(test::kInfantry, test::kArmour, 0x10); // evade from far
    }
    TestWorld world{Blank(30, 30, '#')};
    // Bound to the world declared above it. Members are initialised in the order of declaration,
    // so world has to stay first.
    Game& game = world.game;
    int16_t enemy = 0;
};

// The armour threatens cells up to 5 away, so the nearest safe ones are 6 away. From (15, 10) the
// first ring already holds some, and (16, 9) is the first of them in the scan. From the armour's
// own cell nothing is safe before ring 6, whose first corner is (4, 4).
TEST_F(ThreatFixture, RunAwayTakesTheFirstSafeCellRingByRing) {
    const int16_t near = world.AddUnit(test::kInfantry, 1, 15, 10);
    const int16_t centre = world.AddUnit(test::kInfantry, 1, 10, 10);
    const int16_t safe = world.AddUnit(test::kInfantry, 1, 20, 20);
    BuildThreatMap(game);
    EXPECT_EQ(ComputerRunAway(game, near), -1);
    EXPECT_EQ(game.Units.Destination[near], (CellCoord{16, 9}));
    EXPECT_EQ(game.Units.Mission[near], kMissionRunningAway);
    EXPECT_EQ(ComputerRunAway(game, centre), -1);
    EXPECT_EQ(game.Units.Destination[centre], (CellCoord{4, 4}));
    // Ten cells off is already safe, so the call reports that nothing was done and leaves the
    // mission alone.
    EXPECT_EQ(ComputerRunAway(game, safe), 0);
    EXPECT_EQ(game.Units.Mission[safe], 0);
}

TEST_F(ThreatFixture, AdjacentEnemyToEvadeMakesTheUnitRun) {
    // Replaces the fixture's flags for this pair, so 0x10 has to be given again along with 0x8.
    game.Rules.Attacks.Set(test::kInfantry, test::kArmour, 0x8 | 0x10);
    const int16_t u = world.AddUnit(test::kInfantry, 1, 11, 10);
    // Needed before the attack reflex too, since running away looks for its safe cell on this map.
    BuildThreatMap(game);
    EXPECT_EQ(ComputerAttackAdjacent(game, u), -1);
    EXPECT_EQ(game.Units.Mission[u], kMissionRunningAway);
}

TEST_F(ThreatFixture, FirstEnemyWithNothingToDoHoldsThePlace) {
    // The armour at (10, 10) comes first in the scan and offers nothing (priority 4,
    // mode 0); the destroyer-free second enemy at (12, 11) could be bombarded at 4.
    game.Rules.Attacks.Set(test::kInfantry, test::kArmour, 0);
    const int16_t u = world.AddUnit(test::kInfantry, 1, 11, 10);
    world.AddUnit(test::kArmour, 2, 12, 11);
    EXPECT_EQ(ComputerAttackAdjacent(game, u), 0);
}

TEST(AdjacentAttack, MeleeOnTheMostWantedEnemyAndNothingFromATransport) {
    TestWorld world(Blank(8, 8, '#'));
    Game& game = world.game;
    const int16_t u = world.AddUnit(test::kInfantry, 1, 4, 4);
    // Standing in the row above the other enemy's, it is reached first, so the test fails if the
    // scan settles for the first enemy it could fight.
    const int16_t second = world.AddUnit(test::kArmour, 2, 3, 4);   // priority 2, met first
    const int16_t wanted = world.AddUnit(test::kInfantry, 2, 5, 5); // priority 1
    game.Rules.Attacks.Set(test::kInfantry, test::kArmour, 0x1 | 0x100);
    game.Rules.Attacks.Set(test::kInfantry, test::kInfantry, 0x1 | 0x80);
    // The reflex is called directly and not in the course of a move, so the cell the unit starts
    // from is set by hand.
    game.Movement.MoveOrigin = game.Units.Position[u];
    EXPECT_EQ(ComputerAttackAdjacent(game, u), -1);
    // Untouched hits show that the less wanted enemy was passed over.
    EXPECT_EQ(game.Units.Hits[second], game.Rules.Type(test::kArmour).Hits);
    // The outcome of a fight is random, so any trace of one will do: either unit gone, or either
    // below 10 hits.
    const bool fought = !game.Units.IsUnit(wanted) || !game.Units.IsUnit(u) ||
                        game.Units.Hits[wanted] < 10 || game.Units.Hits[u] < 10;
    EXPECT_TRUE(fought);

    TestWorld sea({
        "....",
        ".t#.",
        "..#.",
    });
    const int16_t ship = sea.UnitAt(2, 2);
    const int16_t rider = sea.AddUnit(test::kInfantry, 1, 2, 2);
    // Sharing the ship's cell is set up together with the link to the carrier, so the rider really
    // counts as cargo.
    sea.game.Units.Carrier[rider] = ship;
    sea.game.Rules.UnitTypes[test::kTransport].ComputerAI = 6;
    sea.AddUnit(test::kInfantry, 2, 3, 2);
    // The same flags led to a fight above, so only being aboard can explain that nothing happens
    // here.
    sea.game.Rules.Attacks.Set(test::kInfantry, test::kInfantry, 0x1 | 0x80);
    EXPECT_EQ(ComputerAttackAdjacent(sea.game, rider), 0);
}

TEST(RangedScan, ShootsAtEqualPriorityAndOtherwiseNamesGoals) {
    TestWorld world(Blank(12, 6, '.'));
    Game& game = world.game;
    game.TurnNumber = 20;
    const int16_t ship = world.AddUnit(test::kBattleship, 1, 2, 3);
    const int16_t far = world.AddUnit(test::kDestroyer, 2, 5, 3);
    const int16_t near = world.AddUnit(test::kDestroyer, 2, 3, 3);
    // Both enemies are seen this turn where they really stand, so neither sighting is out of date.
    for (int16_t e : {far, near}) {
        game.Units.SetLastSeen(e, 1, game.Units.Position[e]);
        game.Units.LastSeenTime[e][1] = game.TurnNumber;
    }
    // MoveToAttack with AttackPriority2 and BombardPriority2: equal priorities.
    game.Rules.Attacks.Set(test::kBattleship, test::kDestroyer, 0x4 | 0x100 | 0x800);
    // With its bombards used up the ship cannot shoot, so the scan can only name goals to move to.
    game.Units.BombardsUsed[ship] = game.Rules.Type(test::kBattleship).MaxBombards;
    BuildThreatMap(game); // before any build every cell counts as threatened
    // Both are written by the scan: the unit found, and a report that is 2 for a goal and -2 after
    // a shot.
    int16_t target = 0, report = 0;
    // No bombards left: only goals, in unit order, resuming after each.
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), -1);
    EXPECT_EQ(target, far);
    EXPECT_EQ(report, 2);
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), -1);
    EXPECT_EQ(target, near);
    // The third call finds the list exhausted. It clears the target and sets the scan index back
    // to 0, so that the next call starts a new scan instead of resuming.
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), 0);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(game.Computer.Work.BombardScanIndex, 0);
    // With bombards: the far one (3 away, in range) is shot; the adjacent one never is.
    game.Units.BombardsUsed[ship] = 0;
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), -1);
    EXPECT_EQ(target, far);
    EXPECT_EQ(report, -2);
    // A shot ends the scan as well. Unlike a goal, it leaves no place to resume from.
    EXPECT_EQ(game.Computer.Work.BombardScanIndex, 0);
}

// Each scan's flags are those of its own unit's type: a type with no flag against the
// enemies finds nothing, even right after a scan of another type that found them, and the
// scan of that other type finds them again afterwards.
TEST(RangedScan, TheFlagsOfOneScanDoNotReachTheNext) {
    TestWorld world(Blank(12, 6, '.'));
    Game& game = world.game;
    game.TurnNumber = 20;
    const int16_t ship = world.AddUnit(test::kBattleship, 1, 2, 3);
    const int16_t other = world.AddUnit(test::kDestroyer, 1, 2, 5);
    const int16_t enemy = world.AddUnit(test::kDestroyer, 2, 6, 3);
    game.Units.SetLastSeen(enemy, 1, game.Units.Position[enemy]);
    game.Rules.Attacks.Set(test::kBattleship, test::kDestroyer, 0x4 | 0x100);
    BuildThreatMap(game);
    int16_t target = 0, report = 0;
    // Goals only, so the scans do not harm the enemy and the last one can find it again.
    game.Units.BombardsUsed[ship] = game.Rules.Type(test::kBattleship).MaxBombards;
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), -1);
    EXPECT_EQ(target, enemy);
    // This call must come before the other unit's scan: it runs the first scan to its end, so that
    // the next one starts from a fresh index.
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), 0);
    EXPECT_EQ(ComputerBombardInRange(game, other, target, report), 0); // no flags at all
    EXPECT_EQ(target, 0);
    EXPECT_EQ(game.Computer.Work.BombardScanIndex, 0);
    // The empty scan in between must not have wiped what this type finds; its flags are worked out
    // anew.
    EXPECT_EQ(ComputerBombardInRange(game, ship, target, report), -1);
    EXPECT_EQ(target, enemy);
}

TEST(RangedScan, NoKnownEnemiesEndsAtOnce) {
    TestWorld world(Blank(8, 8, '.'));
    const int16_t ship = world.AddUnit(test::kBattleship, 1, 2, 3);
    world.AddUnit(test::kDestroyer, 2, 5, 3); // never seen
    // Starts at 5 so that the test sees the target being cleared and not merely left at 0.
    int16_t target = 5, report = 0;
    EXPECT_EQ(ComputerBombardInRange(world.game, ship, target, report), 0);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(world.game.Computer.Work.BombardScanIndex, 0);
}

// What a pass over the whole table flags for the scanning unit: for every enemy unit of a
// type it has flags against, the unit the player has seen that stands for it (the cell's top
// unit when seen and hit for its cargo, else the unit itself).
std::map<int16_t, int16_t> WholeTableFlags(const Game& game, int16_t scanner) {
    const UnitTable& units = game.Units;
    const int16_t player = units.Owner[scanner], type = units.UnitType[scanner];
    std::map<int16_t, int16_t> flags;
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        // Entries without a type hold no unit.
        if (units.UnitType[i] <= 0) continue;
        const int16_t row = game.Rules.Attacks.At(type, units.UnitType[i]);
        if (row == 0 || units.Owner[i] <= 0 || PlayersAreEnemies(game, player, units.Owner[i]) == 0)
            continue;
        const MapCell* cell = game.Map.Find(units.Position[i].x, units.Position[i].y);
        // The top unit stands for everything in its cell; without a valid one the unit stands for
        // itself.
        int16_t head = cell && units.IsUnit(cell->TopUnit) ? cell->TopUnit : i;
        // A top unit the player has never seen cannot stand for others, so the unit falls back on
        // its own sighting, which the next line then requires.
        if (units.LastSeenAt[head][player].x == 0) head = i;
        if (units.LastSeenAt[head][player].x <= 0) continue;
        // Cargo under a seen unit that is not hit for its cargo drops out altogether; it is not
        // listed under its own number instead.
        if (head != i && game.TypeOf(head).ContainerHit != 1) continue;
        // Several units can share one head, so their flags are joined: 0x104 from one and 0x804
        // from another give 0x904.
        flags[head] |= row;
    }
    return flags;
}

// The scan finds its targets from the units the player has seen, not by a pass over the
// whole table: on random stacks of three players' units, some seen and some not, both
// give the same heads with the same flags.
TEST(RangedScan, TargetsFromSeenUnitsAreThoseOfAWholeTablePass) {
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        TestWorld world(Blank(7, 5, '.'), seed);
        Game& game = world.game;
        game.PlayerCount = 3;
        // Seeded with the number printed on failure, so a failing set of stacks can be built
        // again.
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return static_cast<int16_t>(random() % n); };
        for (int n = 0; n < 50; ++n) {
            // Fifty units on 7 x 5 = 35 cells: at least 15 must share a cell with another, so
            // there are stacks for each seed.
            const int16_t u = world.AddUnit(1 + pick(6), 1 + pick(3), 1 + pick(7), 1 + pick(5));
            // Each player sees a unit with a chance of one in three, independently of the others,
            // so a stack may have a seen top over unseen cargo or the reverse.
            for (int16_t p = 1; p <= 3; ++p)
                if (pick(3) == 0) game.Units.SetLastSeen(u, p, game.Units.Position[u]);
        }
        // Puts the cells' top units in order after the placing; both ways of finding targets
        // depend on them.
        RebuildCellOccupants(game);
        // Hit through the unit on top, except armour.
        for (int16_t type = 1; type <= 6; ++type)
            game.Rules.UnitTypes[type].ContainerHit = type == test::kArmour ? 0 : 1;
        // About half the target types get flags, so the scan also has to leave out enemies it has
        // nothing against.
        for (int16_t target = 1; target <= 6; ++target)
            if (pick(2) == 0)
                game.Rules.Attacks.Set(test::kBattleship, target,
                                       static_cast<int16_t>(kMoveToAttack | 1 << pick(12)));
        BuildThreatMap(game);
        // Battleships of all three players scan in turn, so the sightings and enemies differ from
        // one scan to the next.
        for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
            if (game.Units.UnitType[u] != test::kBattleship) continue;
            game.Units.BombardsUsed[u] = 99; // goals only: the scan changes nothing
            // The scan before may have stopped at a goal and left its index part of the way; 0
            // forces a new list for this unit.
            game.Computer.Work.BombardScanIndex = 0;
            int16_t target = 0, report = 0;
            // What it returns does not matter here. The first call builds the whole list of
            // targets, and that list is what gets compared.
            ComputerBombardInRange(game, u, target, report);
            std::map<int16_t, int16_t> built;
            for (const int16_t head : game.Computer.Work.BombardTargets)
                built[head] = game.Computer.Work.BombardTargetFlags[head];
            EXPECT_EQ(built, WholeTableFlags(game, u)) << "seed " << seed << " unit " << u;
            // The map above sorts its keys and would hide a wrong order, so the order of the list
            // itself is checked separately.
            EXPECT_TRUE(std::is_sorted(game.Computer.Work.BombardTargets.begin(),
                                       game.Computer.Work.BombardTargets.end()));
        }
    }
}

class RepairFixture : public ::testing::Test {
  protected:
    RepairFixture() {
        // At 3 hits or fewer the ship breaks off for repairs; above that it only learns of a place
        // it might go to.
        game.Rules.UnitTypes[test::kDestroyer].ReturnOnDamage = 3;
        ship = world.AddUnit(test::kDestroyer, 1, 11, 1);
    }
    TestWorld world{{
        "1#########",
        "...........",
    }};
    Game& game = world.game;
    int16_t ship = 0;
};

// The city is 10 columns away and the ship is whole at 10 hits, so the weighted distance equals
// the hits left: 5 hits make it 5, 9 hits make it 9. The worse the damage, the nearer the city
// seems. Four hits is the last value before the trip becomes compulsory.
TEST_F(RepairFixture, LightDamageWeighsThePlaceByDamage) {
    struct Case {
        int16_t hits, weighted;
    };
    for (const Case& c : {Case{5, 5}, Case{9, 9}, Case{4, 4}}) {
        game.Units.Hits[ship] = c.hits;
        // Neither -1 is a possible answer, so a value that was not written shows up.
        int16_t place = -1, weighted = -1;
        EXPECT_EQ(ComputerGoForRepairs(game, ship, place, weighted), 0);
        EXPECT_EQ(place, 1);
        EXPECT_EQ(weighted, c.weighted) << c.hits;
    }
}

TEST_F(RepairFixture, BadDamageSendsTheUnitAndWholeEndsTheTrip) {
    game.Units.Hits[ship] = 3;
    int16_t place = -1, weighted = -1;
    EXPECT_EQ(ComputerGoForRepairs(game, ship, place, weighted), -1);
    // Once the ship is sent, no place is offered to the caller to weigh against other goals.
    EXPECT_EQ(place, 0);
    EXPECT_EQ(game.Units.Mission[ship], kMissionNeedRepairsAtPort);
    // The goal is the water cell next to the city at (1, 1), not the city itself.
    EXPECT_EQ(game.Units.Destination[ship], (CellCoord{1, 2}));
    // A trip under way is kept up: the call still claims the unit, so nothing else gives it
    // orders.
    EXPECT_EQ(ComputerGoForRepairs(game, ship, place, weighted), -1);
    // Whole again: the same call now has to end the trip and clear both mission and destination,
    // or the ship would stay bound to the port.
    game.Units.Hits[ship] = 10;
    EXPECT_EQ(ComputerGoForRepairs(game, ship, place, weighted), 0);
    EXPECT_EQ(game.Units.Mission[ship], kMissionNothing);
    EXPECT_EQ(game.Units.Destination[ship].x, 0);
}

// Two hits would send the ship at once, but the only city belongs to the other player, so it gets
// no mission and stays free for other orders.
TEST_F(RepairFixture, NoPlaceOfItsOwnMeansNothing) {
    game.Units.Owner[1] = 2;
    game.Units.Hits[ship] = 2;
    int16_t place = -1, weighted = -1;
    EXPECT_EQ(ComputerGoForRepairs(game, ship, place, weighted), 0);
    EXPECT_EQ(game.Units.Mission[ship], kMissionNothing);
}

} // namespace
} // namespace vellumar
