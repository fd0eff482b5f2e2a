/*
 * Gives a computer unit of the generic class at most one new target per period. The planning call
 * with unit 0 clears the target cells and the decided marks, and must come before the units' own
 * calls. Each later call tries repairs, scans for enemies, then takes the first usable candidate
 * by distance, whatever its kind, or falls back to roaming. The marks carry the decision over to
 * further calls in the same period.
 */
#include "ai/generic_tactics.h"

#include "ai/missions.h"
#include "ai/repairs.h"
#include "ai/tactic_common.h"

namespace vellumar {

namespace {

constexpr int16_t kEnemyKind = 2, kRepairKind = 3;

// The unit's decided mark; a unit created after the planning call gets a mark of its own.
int16_t& DecidedMark(Game& game, int16_t unit) {
    std::vector<int16_t>& marks = game.Computer.Work.GenericUnitDecided;
    if (unit >= static_cast<int>(marks.size())) marks.resize(unit + 1, 0);
    return marks[unit];
}

} // namespace

void ComputerMoveGenericUnit(Game& game, int16_t unit) {
    AiWorkArrays& work = game.Computer.Work;
    if (unit == 0) {
        work.GenericTargetCells.clear();
        work.GenericUnitDecided.assign(game.Units.UnitCount + 1, 0);
        return;
    }
    if (unit < 0 || unit > game.Units.UnitCount) return;
    UnitTable& units = game.Units;
    const int16_t owner = units.Owner[unit];
    AddTargetCandidate(game, 0, 0, 0, 0, 0, 0);
    int16_t place = 0, weighted = 0;
    if (ComputerGoForRepairs(game, unit, place, weighted) != 0) {
        DecidedMark(game, unit) = -1;
        return;
    }
    TargetCellList& list = work.GenericTargetCells;
    if (place > 0) AddCandidate(game, kRepairKind, unit, units.Position[place], weighted, 0, &list);
    const bool scanned = ScanRangedTargets(game, unit, [&](int16_t enemy, int16_t priority) {
        // A priority of 1 passes on -6 and a priority of 4 passes on 0.
        AddCandidate(game, kEnemyKind, unit, units.LastSeenAt[enemy][owner], 0,
                     static_cast<int16_t>(2 * (priority - 4)), &list);
    });
    if (!scanned) {
        DecidedMark(game, unit) = -1;
        return;
    }
    const TargetCandidateList& c = game.Computer.Candidates;
    const auto order = CandidatesByDistance(game);
    for (int16_t i : order) {
        // The mark set at the end of the body stops the loop after one choice, and also keeps a
        // unit decided in an earlier call from taking another.
        if (DecidedMark(game, unit) != 0) break;
        const CellCoord cell{c.CandidateX[i], c.CandidateY[i]};
        if (c.CandidateKind[i] == kEnemyKind)
            TakeCandidate(game, unit, cell, kMissionMovingToMeetEnemy);
        else if (c.CandidateKind[i] == kRepairKind)
            TakeCandidate(game, unit, cell, kMissionNeedRepairsAtPort);
        else
            continue;
        DecidedMark(game, unit) = -1;
    }
    WriteTacticsLog(game, "Enemy targets");
    // The mark is set only if the fallback reports success, so a unit left without an order is
    // tried again on its next call.
    if (DecidedMark(game, unit) == 0 && ApplyRoamFallback(game, unit)) DecidedMark(game, unit) = -1;
}

} // namespace vellumar
