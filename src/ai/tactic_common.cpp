/*
 * Helpers that the class tactics build on: gathering candidate cells, ordering them, giving a unit
 * its goal and reading area sizes as one player knows them. AddCandidate appends to the candidate
 * list kept in the game state and links the entry to a numbered cell of a TargetCellList. The sort
 * functions hand back entry numbers and leave the list as it is, so emptying the list makes
 * numbers obtained earlier meaningless. Entries count from 1, which leaves 0 free to mean none.
 */
#include "ai/tactic_common.h"

#include <algorithm>
#include <numeric>

#include "ai/missions.h"
#include "ai/ranged_attack.h"
#include "ai/target_candidates.h"
#include "movement/path_pool.h"

namespace vellumar {

// A cell entered twice keeps its first number and its first kind. The number is the size after the
// push, so an empty list gives 1; with 32767 entries a new cell gets 32767 without being stored.
int16_t TargetCellList::EnterTargetCell(int16_t x, int16_t y, int16_t kind) {
    if (const auto found = index_.find(PackCell(x, y)); found != index_.end()) return found->second;
    if (entries_.size() >= 32767) return 32767;
    entries_.push_back(TargetCellEntry{x, y, kind, 0});
    const auto entry = static_cast<int16_t>(entries_.size());
    index_.emplace(PackCell(x, y), entry);
    return entry;
}

void AddCandidate(Game& game, int16_t kind, int16_t unit, CellCoord cell, int16_t distance,
                  int16_t addend, TargetCellList* list) {
    AddTargetCandidate(game, kind, unit, cell.x, cell.y, distance, addend);
    TargetCandidateList& c = game.Computer.Candidates;
    // The entry just added is the last one, so the count is its index. After kind 0 has emptied
    // the list there is no entry to link.
    if (list != nullptr && c.CandidateCount > 0 &&
        c.CandidateCount < static_cast<int>(c.CandidateLink.size()))
        c.CandidateLink[c.CandidateCount] = list->EnterTargetCell(cell.x, cell.y, kind);
}

std::vector<int16_t> CandidatesByKey(const Game& game, const std::function<int64_t(int16_t)>& key) {
    const TargetCandidateList& c = game.Computer.Candidates;
    // With empty columns size() - 1 narrows to -1, so n is -1, order stays empty and keys gets
    // length 0.
    const int16_t n =
        std::min<int16_t>(c.CandidateCount, static_cast<int16_t>(c.CandidateKind.size() - 1));
    std::vector<int16_t> order(std::max<int16_t>(n, 0));
    std::iota(order.begin(), order.end(), int16_t{1});
    std::vector<int64_t> keys(n + 1);
    // Keys are computed before the sort, so the callback runs once per candidate and not once per
    // comparison.
    for (int16_t i = 1; i <= n; ++i)
        keys[i] = key(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int16_t a, int16_t b) { return keys[a] < keys[b]; });
    return order;
}

std::vector<int16_t> CandidatesByDistance(const Game& game) {
    const TargetCandidateList& c = game.Computer.Candidates;
    return CandidatesByKey(game, [&](int16_t i) {
        // Distance 3, kind 2, link 7 gives 10,300,000 + 20,000 + 7 = 10,320,007, which sorts
        // before distance 4, kind 1, link 1 with 10,410,001.
        return 100'000LL * (c.CandidateDistance[i] + 100) + 10'000LL * c.CandidateKind[i] +
               c.CandidateLink[i];
    });
}

void TakeCandidate(Game& game, int16_t unit, CellCoord cell, int16_t mission) {
    // A unit that already heads for this cell keeps its stored path; only the mission is set
    // again.
    if (game.Units.Destination[unit] != cell) {
        FreeUnitPath(game, unit);
        game.Units.Destination[unit] = cell;
    }
    SetUnitMission(game, unit, mission, "");
}

int16_t OwnAreaSize(const Game& game, int16_t player, int16_t area) {
    if (!IsPlayerIndex(player)) return 0;
    // AreaSize is indexed from 0 but AreaTrueSize from 1, hence the - 1 here and none in
    // OwnAreaTrueSize.
    return Entry(game.PlayerAreas[player].AreaSize, area - 1);
}

int16_t OwnAreaTrueSize(const Game& game, int16_t player, int16_t area) {
    if (!IsPlayerIndex(player)) return 0;
    return Entry(game.Computer.Areas[player].AreaTrueSize, area);
}

int16_t AreaOfCell(const Game& game, int16_t player, int16_t x, int16_t y) {
    if (!IsPlayerIndex(player) || !game.Map.InGrid(x, y)) return 0;
    return game.Map.At(x, y).AreaNumber[player];
}

bool ScanRangedTargets(Game& game, int16_t unit,
                       const std::function<void(int16_t, int16_t)>& onReport) {
    game.Computer.Work.BombardScanIndex = 0;
    int16_t target = 0, report = 0;
    while (ComputerBombardInRange(game, unit, target, report) != 0) {
        // A negative report ends the scan early, and the caller must not choose anything more for
        // this unit.
        if (report < 0) return false;
        if (report >= 1 && report <= 4 && target > 0 && game.Units.IsValidSlot(target))
            onReport(target, report);
    }
    return true;
}

bool ApplyRoamFallback(Game& game, int16_t unit) {
    const UnitTypeDefinition& type = game.TypeOf(unit);
    const int16_t owner = game.Units.Owner[unit];
    const CellCoord at = game.Units.Position[unit];
    const int16_t area = AreaOfCell(game, owner, at.x, at.y);
    // Fewer charted cells than the area really has means there is still something to explore.
    if (type.CanRoam != 0 && OwnAreaSize(game, owner, area) < OwnAreaTrueSize(game, owner, area)) {
        SetUnitMission(game, unit, kMissionExploring, "");
        return true;
    }
    if (type.CanMoveRandomly != 0) {
        SetUnitMission(game, unit, kMissionMovingRandomly, "");
        return true;
    }
    return false;
}

void WriteTacticsLog(Game& game, std::string_view text) {
    if (game.UnitsOnMap.DebugSwitch == 0 || !game.Announcements.WriteDebugLog) return;
    game.Announcements.WriteDebugLog(text);
}

} // namespace vellumar
