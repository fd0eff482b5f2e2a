/*
 * Decides whether a damaged unit breaks off for repairs, by comparing its hits with its type's
 * full hits and return threshold. A badly damaged unit keeps a trip that still leads to a repairer
 * or is given a new one. A lightly damaged unit rests if its carrier can repair it, and otherwise
 * gets a place and a weighted distance for the caller to set against other goals. Both searches
 * share one routine, whose path lengths are cached per turn. That routine also frees the unit's
 * stored path, even when the caller is then told 0.
 */
#include "ai/repairs.h"

#include <cmath>
#include <string>

#include "ai/missions.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// Stands for no place found and is also the upper bound of the search, so a place 100 or more
// steps away is not chosen.
constexpr int16_t kNoRepairPlace = 100;

struct RepairPlace {
    int16_t best = kNoRepairPlace;
    int16_t place = 0;
};

// The path steps from the unit's cell to the place's, found once per period for a type,
// start and place cell (occupants ignored, so they do not change within it); -1 for none.
int16_t RepairPathSteps(Game& game, int16_t unit, CellCoord to) {
    RepairPathCache& cache = game.Computer.RepairPaths;
    // A change of turn drops the whole cache, as the lengths are trusted only within one turn.
    if (cache.Turn != game.TurnNumber) cache = RepairPathCache{game.TurnNumber, {}};
    const CellCoord from = game.Units.Position[unit];
    auto byte = [](int16_t v) { return static_cast<uint64_t>(static_cast<uint8_t>(v)); };
    // The type sits above four coordinate bytes: type 2 from 3,4 to 5,6 gives hexadecimal
    // 203040506. Keys stay distinct while coordinates fit in 0..255; the unsigned casts keep a
    // negative value from spreading into its neighbours' bits.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(game.Units.UnitType[unit]))
                             << 32 |
                         byte(from.x) << 24 | byte(from.y) << 16 | byte(to.x) << 8 | byte(to.y);
    if (const auto hit = cache.Steps.find(key); hit != cache.Steps.end()) return hit->second;
    int16_t steps = -1;
    if (FindPath(game, unit, -1, PackCell(from), PackCell(to), kPathSearchLimit, kPathNeighbours)) {
        TracePath(game, PackCell(to));
        steps = static_cast<int16_t>(game.MapRules.PathResult.Count - 1);
    }
    // A failed search is stored as -1 too, so it is not repeated for the same key this turn.
    cache.Steps.emplace(key, steps);
    return steps;
}

// The own repair place with the shortest path within the unit's fuel; ties keep the lower
// unit number. A path search runs only for a place nearer in a straight line than the best.
RepairPlace FindRepairPlace(Game& game, int16_t unit) {
    FreeUnitPath(game, unit);
    RepairPlace found;
    UnitTable& units = game.Units;
    const int16_t type = units.UnitType[unit];
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        if (units.UnitType[i] == 0 || units.Owner[i] != units.Owner[unit]) continue;
        if (!TypeCanRepair(game, units.UnitType[i], type)) continue;
        const int16_t d = UnitDistance(game, unit, i);
        // Both limits are checked again on the real path below, since a detour can make it longer
        // than this distance.
        if (d >= found.best || d > UnitFuelLeft(game, unit)) continue;
        const int16_t steps = RepairPathSteps(game, unit, units.Position[i]);
        if (steps < 0) continue;
        if (steps < found.best && steps <= UnitFuelLeft(game, unit)) found = {steps, i};
    }
    return found;
}

bool TopUnitRepairs(const Game& game, int16_t unit, CellCoord cell) {
    const MapCell* c = game.Map.Find(cell.x, cell.y);
    if (!c || !game.Units.IsUnit(c->TopUnit)) return false;
    return game.Units.Owner[c->TopUnit] == game.Units.Owner[unit] &&
           TypeCanRepair(game, game.Units.UnitType[c->TopUnit], game.Units.UnitType[unit]);
}

std::string WithHits(int16_t hits) {
    return " with hits of " + std::to_string(hits);
}

void StopTrip(Game& game, int16_t unit, std::string_view text) {
    SetUnitMission(game, unit, kMissionNothing, text);
    // Only x is cleared: an x of 0 already means that there is no destination.
    game.Units.Destination[unit].x = 0;
    FreeUnitPath(game, unit);
}

} // namespace

int16_t ComputerGoForRepairs(Game& game, int16_t unit, int16_t& place, int16_t& weighted) {
    // Cleared before any return, so the caller can test it whatever the answer.
    place = 0;
    UnitTable& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    const UnitTypeDefinition& type = game.TypeOf(unit);
    const int16_t hits = units.Hits[unit], full = type.Hits;
    // Also keeps the division by full hits below from meeting 0.
    if (full < 1) return 0;
    if (hits <= type.ReturnOnDamage) {
        // A trip under way continues without a new search while the top unit on the destination
        // cell is still an own repairer. If that unit has gone, a new place is looked for.
        if (units.Mission[unit] == kMissionNeedRepairsAtPort &&
            TopUnitRepairs(game, unit, units.Destination[unit]))
            return -1;
        const RepairPlace found = FindRepairPlace(game, unit);
        // Without a place the unit answers 0, which lets the caller find it other work despite the
        // damage.
        if (found.best == kNoRepairPlace) {
            SetUnitMission(game, unit, kMissionNothing, "Doing nothing");
            return 0;
        }
        units.Destination[unit] = units.Position[found.place];
        units.Status[unit] |= PathSet;
        SetUnitMission(game, unit, kMissionNeedRepairsAtPort, WithHits(hits));
        return -1;
    }
    if (hits == full) {
        if (units.Mission[unit] == kMissionNeedRepairsAtPort) StopTrip(game, unit, "doing nothing");
        return 0;
    }
    // More hits than full would make the damage negative and the weighted distance longer than the
    // path.
    if (hits > full) return 0;
    if (IsUnitCarried(game, unit, -1) && TopUnitRepairs(game, unit, units.Position[unit])) {
        StopTrip(game, unit, WithHits(hits));
        return -1;
    }
    const RepairPlace found = FindRepairPlace(game, unit);
    place = found.place;
    const float damage = static_cast<float>(full - hits) / static_cast<float>(full);
    // With 6 of 10 hits and a path of 8, the damage is 0.4 and the result 8 - 3.2 = 4.8, rounded
    // to 5. When no place was found the path counts as 100, so this number means something only if
    // the place is above 0.
    weighted = static_cast<int16_t>(std::nearbyint(found.best - damage * found.best));
    return 0;
}

} // namespace vellumar
