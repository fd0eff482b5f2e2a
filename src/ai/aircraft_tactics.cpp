/*
 * Picks one target cell for a computer aircraft and turns it into a mission and a destination. The
 * call with unit 0 empties the period's list of target cells; later calls share that list, so the
 * count of aircraft sent to a cell carries over from unit to unit. For a real unit, repairs are
 * tried first, then enemies within fuel range, and without an enemy a random excursion or a flight
 * to an own city. The gathered candidates are ranked and the first acceptable one is taken.
 */
#include "ai/aircraft_tactics.h"

#include "ai/missions.h"
#include "ai/repairs.h"
#include "ai/tactic_common.h"
#include "movement/path_pool.h"
#include "world/cell.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr int16_t kEnemyKind = 1, kRepairKind = 2, kExcursionKind = 4, kCityKind = 5;
constexpr int16_t kMaxAircraftPerCell = 10; // sent already; the eleventh still goes
constexpr int16_t kAircraftNoFuelRange = 299;

// A point ReturnOnFuel cells out from a friendly base in a random direction, half the time.
bool AddExcursion(Game& game, int16_t unit, TargetCellList& list) {
    const CellCoord at = game.Units.Position[unit];
    const int16_t base = game.Map.InGrid(at.x, at.y) ? game.Map.At(at.x, at.y).TopUnit : 0;
    if (base <= 0 || game.Units.Owner[base] != game.Units.Owner[unit] ||
        TypeCanFuel(game, game.Units.UnitType[base], game.Units.UnitType[unit]) == 0)
        return false;
    if (game.Rnd() >= 0.5F) return false;
    const auto direction = static_cast<int16_t>(static_cast<int>(8.0F * game.Rnd()) + 1);
    // Tries the full distance first and shortens it by one cell until the point is on the map:
    // with ReturnOnFuel 6 and only 4 cells left in that direction it tries 6, 5, then 4. The check
    // of n follows the try, so a value of 1 or less still gets one attempt.
    for (int16_t n = game.TypeOf(unit).ReturnOnFuel;; --n) {
        int16_t x = at.x, y = at.y;
        StepInDirection(direction, x, y, n);
        if (!IsOffMap(game, x, y)) {
            AddCandidate(game, kExcursionKind, unit, CellCoord{x, y}, 0, 0, &list);
            return true;
        }
        if (n <= 1) return false;
    }
}

void AddOwnCities(Game& game, int16_t unit, int16_t fuel, TargetCellList& list) {
    const UnitTable& units = game.Units;
    const int16_t maxFuel = game.TypeOf(unit).MaxFuel;
    for (int16_t c = 1; c <= units.CityCount; ++c) {
        if (units.Owner[c] != units.Owner[unit] || UnitDistance(game, unit, c) > fuel) continue;
        // With MaxFuel 20 a draw of 0.5 gives 11; the figure is unrelated to the city's real
        // distance.
        const auto d = static_cast<int16_t>(static_cast<int>(maxFuel * game.Rnd()) + 1);
        AddCandidate(game, kCityKind, unit, units.Position[c], d, 0, &list);
    }
}

} // namespace

void ComputerMoveAircraft(Game& game, int16_t unit) {
    TargetCellList& list = game.Computer.Work.AircraftTargetCells;
    if (unit == 0) {
        list.clear();
        return;
    }
    if (unit < 0 || unit > game.Units.UnitCount) return;
    UnitTable& units = game.Units;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    AddTargetCandidate(game, 0, 0, 0, 0, 0, 0);
    const int16_t fuel = type.UsesFuel != 0 ? UnitFuelLeft(game, unit) : kAircraftNoFuelRange;
    // Arrival ends the old order: its path is released, and an x of 0 marks the destination as
    // unset.
    if (units.Destination[unit] == units.Position[unit]) {
        FreeUnitPath(game, unit);
        units.Destination[unit].x = 0;
    }
    int16_t place = 0, weighted = 0;
    if (ComputerGoForRepairs(game, unit, place, weighted) != 0) return;
    if (place > 0) AddCandidate(game, kRepairKind, unit, units.Position[place], weighted, 0, &list);

    bool enemyFound = false;
    const int16_t owner = units.Owner[unit];
    const bool scanned = ScanRangedTargets(game, unit, [&](int16_t enemy, int16_t priority) {
        const CellCoord seen = units.LastSeenAt[enemy][owner];
        // Keeps ReturnOnFuel in reserve: with 20 fuel left and a reserve of 8, a sighting 12 cells
        // away is accepted and one at 13 is not.
        if (CellDistance(units.Position[unit], seen) > fuel - type.ReturnOnFuel) return;
        AddCandidate(game, kEnemyKind, unit, seen, 0, static_cast<int16_t>(2 * (priority - 4)),
                     &list);
        enemyFound = true;
    });
    if (!scanned) return;
    if (!enemyFound && !AddExcursion(game, unit, list)) AddOwnCities(game, unit, fuel, list);

    const TargetCandidateList& c = game.Computer.Candidates;
    const auto order = CandidatesByKey(game, [&](int16_t i) {
        // Kind outweighs distance, and distance outweighs the entry number, as long as distances
        // stay below 1000 and entries below 10,000. Kind 1 at distance 12 with entry 3 gives
        // 10,120,003; kind 2 at distance 0 gives 20,000,000.
        return 10'000'000LL * c.CandidateKind[i] + 10'000LL * c.CandidateDistance[i] +
               c.CandidateLink[i];
    });
    for (int16_t i : order) {
        const CellCoord cell{c.CandidateX[i], c.CandidateY[i]};
        const int16_t entry = c.CandidateLink[i];
        switch (c.CandidateKind[i]) {
        case kEnemyKind:
            // Entry numbers start at 1, hence the minus one; a cell with its share of aircraft is
            // passed over for the next candidate.
            if (entry < 1 || list[entry - 1].Count > kMaxAircraftPerCell) continue;
            ++list[entry - 1].Count;
            TakeCandidate(game, unit, cell, kMissionMovingToMeetEnemy);
            return;
        case kRepairKind:
            TakeCandidate(game, unit, cell, kMissionHeadingForCarrier);
            return;
        case kExcursionKind:
            TakeCandidate(game, unit, cell, kMissionFlyingBetweenCities);
            return;
        case kCityKind:
            TakeCandidate(game, unit, cell, kMissionFlyingBetweenCities);
            units.OrderTime[unit] = game.TurnNumber;
            return;
        default:
            continue;
        }
    }
}

} // namespace vellumar
