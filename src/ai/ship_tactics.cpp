/*
 * Chooses each computer ship's next goal from one list of candidates: enemies found by the ranged
 * scan and, for a damaged ship, a repair place. Urgent repairs come before all of this and end the
 * call. The candidates are then tried in distance order until one is taken, and a ship left
 * without one roams. The list of target cells outlives the call and records the hits already sent
 * to each target, so the outcome depends on the ships handled earlier. A call with unit 0 must
 * clear it before a new round.
 */
#include "ai/ship_tactics.h"

#include <string>

#include "ai/missions.h"
#include "ai/repairs.h"
#include "ai/tactic_common.h"
#include <algorithm>

namespace vellumar {

namespace {

constexpr int16_t kEnemyKind = 1, kRepairKind = 3;
constexpr int16_t kBattleshipClass = 8;
constexpr int16_t kHitsMargin = 20; // ships go until their hits pass the target's by this

// A battleship goes against an owned installation on a sea wider than a quarter of the map
// however many ships were sent there.
bool BattleshipCityRule(const Game& game, int16_t ship, int16_t target) {
    if (game.TypeOf(ship).ComputerAI != kBattleshipClass || target <= 0) return false;
    if (game.Units.Owner[target] == 0 || game.TypeOf(target).CityType == 0) return false;
    // On a 100 by 60 map the quarter is 1500 cells, so a region of 1501 qualifies and one of 1500
    // does not.
    const double quarter = static_cast<double>(game.Map.Width()) * game.Map.Height() / 4.0;
    return game.Units.RegionSize[target] > quarter;
}

void WriteTargetLog(Game& game, const TargetCellList& list) {
    if (game.UnitsOnMap.DebugSwitch == 0) return;
    WriteTacticsLog(game, "Enemy targets");
    for (const TargetCellEntry& e : list)
        WriteTacticsLog(game, "target type " + std::to_string(e.Kind) + " at " +
                                  std::to_string(e.x) + "," + std::to_string(e.y) + " count " +
                                  std::to_string(e.Count));
}

} // namespace

void ComputerMoveShip(Game& game, int16_t unit) {
    TargetCellList& list = game.Computer.Work.ShipTargetCells;
    if (unit == 0) {
        list.clear();
        return;
    }
    if (unit < 0 || unit > game.Units.UnitCount) return;
    UnitTable& units = game.Units;
    const int16_t owner = units.Owner[unit];
    AddTargetCandidate(game, 0, 0, 0, 0, 0, 0);
    int16_t place = 0, weighted = 0;
    if (ComputerGoForRepairs(game, unit, place, weighted) != 0) {
        // Written for both settled cases: a ship resting in its carrier has just been set to doing
        // nothing and ends with the repair mission instead.
        SetUnitMission(game, unit, kMissionNeedRepairsAtPort, "Go for repairs");
        return;
    }
    // The repair place competes with the enemies on its weighted distance, so the heavier the
    // damage, the earlier it comes up.
    if (place > 0) AddCandidate(game, kRepairKind, unit, units.Position[place], weighted, 0, &list);
    const bool scanned = ScanRangedTargets(game, unit, [&](int16_t enemy, int16_t priority) {
        // The candidate is placed where the owner last saw the enemy, which need not be where it
        // is now. Priorities 1 to 4 become -3 to 0.
        AddCandidate(game, kEnemyKind, unit, units.LastSeenAt[enemy][owner], 0,
                     static_cast<int16_t>(priority - 4), &list);
    });
    // A scan that reports false leaves mission and destination as they are, without even the
    // roaming fallback.
    if (!scanned) return;

    const TargetCandidateList& c = game.Computer.Candidates;
    const auto order = CandidatesByDistance(game);
    bool decided = false;
    for (int16_t i : order) {
        const CellCoord cell{c.CandidateX[i], c.CandidateY[i]};
        if (c.CandidateKind[i] == kRepairKind) {
            TakeCandidate(game, unit, cell, kMissionNeedRepairsAtPort);
            decided = true;
            break;
        }
        // Links count from 1, so a link below 1 has no entry in the list.
        if (c.CandidateKind[i] != kEnemyKind || c.CandidateLink[i] < 1) continue;
        const int16_t target =
            game.Map.InGrid(cell.x, cell.y) ? game.Map.At(cell.x, cell.y).TopUnit : 0;
        // Tested before the hit count and adds nothing to it, so these battleships do not use up
        // the share of other ships.
        if (BattleshipCityRule(game, unit, target)) {
            TakeCandidate(game, unit, cell, kMissionMovingToMeetEnemy);
            decided = true;
            break;
        }
        // A reference, so that the hits added below are seen by the ships that follow.
        TargetCellEntry& entry = list[c.CandidateLink[i] - 1];
        const int targetHits = target > 0 ? units.Hits[target] : 0;
        // Against a target with 30 hits the limit is 50: ships of 12 hits go at counts 0, 12, 24,
        // 36 and 48, and the sixth finds 60 and tries the next candidate. A cell with no unit on
        // it has a limit of 20.
        if (entry.Count >= targetHits + kHitsMargin) continue;
        // Capped at 32767, because a wrapped negative count would open the target to every later
        // ship.
        entry.Count = static_cast<int16_t>(std::min(32767, entry.Count + game.TypeOf(unit).Hits));
        TakeCandidate(game, unit, cell, kMissionMovingToMeetEnemy);
        decided = true;
        break;
    }
    WriteTargetLog(game, list);
    if (!decided) ApplyRoamFallback(game, unit);
}

} // namespace vellumar
