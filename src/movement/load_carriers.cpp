#include "movement/load_carriers.h"

#include <vector>

#include "world/cell_occupants.h"
#include "world/unit_creation.h"

namespace vellumar {
namespace {

constexpr int16_t kSyncAllPlayers = 0x3E; // SyncPending bits of players 1 to 5

// Counts per unit type of the units of the carrier's owner on the cell that it can hold.
// Nothing is counted on a city: which units a carrier should take from a city is not
// decided, so it takes none.
std::vector<int16_t> CountCandidates(const Game& game, int16_t carrier,
                                     const std::vector<int16_t>& onCell, bool leftCity) {
    std::vector<int16_t> counts(static_cast<size_t>(kMaxUnitTypes) + 1, 0);
    if (leftCity) return counts;
    const auto& units = game.Units;
    for (int16_t unit : onCell) {
        if (units.Owner[unit] != units.Owner[carrier]) continue;
        if (UnitCanHoldUnit(game, carrier, unit) == 0) continue;
        ++counts[units.UnitType[unit]];
    }
    return counts;
}

} // namespace

void LoadCarrierFromCell(Game& game, int16_t carrier, int16_t x, int16_t y) {
    auto& units = game.Units;
    if (!units.IsUnit(carrier)) return;
    const UnitTypeDefinition& carrierType = game.TypeOf(carrier);
    if (carrierType.ContainList.empty()) return;
    if (CellDistance(units.Position[carrier], {x, y}) == 0) return;
    const MapCell* left = game.Map.Find(x, y);
    const bool leftCity = left && game.TypeOf(left->TopUnit).CityType != 0;

    if (units.Owner[carrier] == game.LocalPlayer) {
        UpdateCarriedUnits(game, carrier, carrier);
        return;
    }

    // The units on the cell, cities left out, in unit order; copied because they move.
    std::vector<int16_t> onCell;
    for (int16_t unit : units.SlotsAt({x, y}))
        if (unit > units.CityCount && units.UnitType[unit] > 0 &&
            units.UnitType[unit] <= kMaxUnitTypes)
            onCell.push_back(unit);
    std::vector<int16_t> counts = CountCandidates(game, carrier, onCell, leftCity);

    int total = 0;
    for (int16_t unit : onCell) {
        if (units.Owner[unit] != units.Owner[carrier]) continue;
        int16_t& count = counts[units.UnitType[unit]];
        if (count <= 0) continue;
        total += game.TypeOf(unit).Size;
        if (total > carrierType.MaxContents) break;
        units.SetPosition(unit, units.Position[carrier]);
        RefreshCellOccupant(game, x, y, -1);
        if (game.Announcements.RemoteGame != 0 && game.Announcements.NoticeQueueMode == 2)
            QueueUnitStateUpdate(game, unit, units.Owner[unit], 0);
        else
            units.SyncPending[unit] |= kSyncAllPlayers;
        --count;
    }
}

} // namespace vellumar
