// CompactUnitTable and the slot exchanges it is made of.
#include "mapbuilder/compaction.h"

#include <numeric>
#include <utility>

#include "mapbuilder/builder_run.h"
#include "world/cell_occupants.h"

namespace vellumar::mapbuilder {
namespace {

bool IsCityLike(const Game& game, int16_t unit) {
    return game.Units.UnitType[unit] != 0 && game.TypeOf(unit).CityType != 0;
}

// One pass of "for i, for j > i: if slot i lacks the property and slot j has it, exchange
// them", run on the order in O(n). At a slot that lacks it, the first later slot that has it
// comes forward and the exchange ends the inner loop; the slots skipped past all lack it and
// the one left behind lacks it too, so the search for the next holder resumes where this
// one stopped.
template <typename Has> void PullForward(std::vector<int16_t>& order, Has has) {
    const size_t n = order.size() - 1;
    size_t next = 1;
    for (size_t i = 1; i < n; ++i) {
        if (has(order[i])) continue;
        next = std::max(next, i + 1);
        while (next <= n && !has(order[next]))
            ++next;
        if (next > n) return; // no holder left: no later exchange can happen
        std::swap(order[i], order[next]);
    }
}

template <typename T> void Reorder(std::vector<T>& array, const std::vector<int16_t>& order) {
    std::vector<T> moved(array.size());
    moved[0] = std::move(array[0]);
    for (size_t k = 1; k < order.size(); ++k)
        moved[k] = std::move(array[order[k]]);
    array.swap(moved);
}

// newNumber[old] for every old slot; 0 for a slot that held no unit.
void Renumber(int16_t& reference, const std::vector<int16_t>& newNumber) {
    if (reference >= 1 && static_cast<size_t>(reference) < newNumber.size())
        reference = newNumber[reference];
}

void RenumberReferences(Game& game, const std::vector<int16_t>& newNumber) {
    UnitTable& units = game.Units;
    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        Renumber(units.FollowedUnit[k], newNumber);
        Renumber(units.Carrier[k], newNumber);
        Renumber(units.TargetUnit[k], newNumber);
    }
    for (PlayerRecord& player : game.Players)
        Renumber(player.StartingCity, newNumber);
    Renumber(game.SelectedUnit, newNumber);
    for (int16_t y = 0; y <= game.Map.Height(); ++y)
        for (int16_t x = 0; x <= game.Map.Width(); ++x)
            Renumber(game.Map.At(x, y).TopUnit, newNumber);
}

} // namespace

std::vector<int16_t> CompactionOrder(const std::vector<bool>& isCity,
                                     const std::vector<bool>& isUnit) {
    std::vector<int16_t> order(isCity.size());
    std::iota(order.begin(), order.end(), int16_t{0});
    if (order.size() < 2) return order;
    PullForward(order, [&](int16_t slot) { return isCity[slot]; });
    PullForward(order, [&](int16_t slot) { return isUnit[slot]; });
    return order;
}

void PermuteUnitSlots(Game& game, const std::vector<int16_t>& order) {
    UnitTable& units = game.Units;
    std::vector<int16_t> newNumber(order.size(), 0);
    for (size_t k = 1; k < order.size(); ++k)
        if (units.UnitType[order[k]] != 0) newNumber[order[k]] = static_cast<int16_t>(k);
    units.ForEachArray([&](auto& array) { Reorder(array, order); });
    units.RebuildCellIndex();
    units.RebuildSeenIndex();
    RenumberReferences(game, newNumber);
}

void SwapUnitSlots(Game& game, int16_t i, int16_t j) {
    const int16_t n = game.Units.UnitCount;
    if (i == j || i < 1 || j < 1 || i > n || j > n) return;
    std::vector<int16_t> order(static_cast<size_t>(n) + 1);
    std::iota(order.begin(), order.end(), int16_t{0});
    std::swap(order[i], order[j]);
    PermuteUnitSlots(game, order);
}

// The order is the one that the two exchange passes (cities forward, then units forward)
// give when run slot by slot; the passes are simulated on a list of slot numbers and the
// units then move once.
void CompactUnitTable(Game& game) {
    UnitTable& units = game.Units;
    const int16_t n = units.UnitCount;
    std::vector<bool> isCity(static_cast<size_t>(n) + 1), isUnit(static_cast<size_t>(n) + 1);
    for (int16_t k = 1; k <= n; ++k) {
        isCity[k] = IsCityLike(game, k);
        isUnit[k] = units.UnitType[k] != 0;
    }
    const std::vector<int16_t> order = CompactionOrder(isCity, isUnit);
    PermuteUnitSlots(game, order);

    units.CityCount = n;
    for (int16_t k = 1; k <= n; ++k)
        if (!IsCityLike(game, k)) {
            units.CityCount = static_cast<int16_t>(k - 1);
            break;
        }
    int16_t count = n;
    for (int16_t k = 1; k <= n; ++k)
        if (units.UnitType[k] == 0) {
            count = static_cast<int16_t>(k - 1);
            break;
        }
    // The free slots at the end go: every array runs 0..UnitCount.
    if (count < n) units.ResizeUnitArraysPreserve(count);

    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        const CellCoord cell = units.Position[k];
        if (MapCell* mapCell = game.Map.Find(cell.x, cell.y))
            mapCell->TopUnit = TopUnitAt(game, cell.x, cell.y);
    }
}

} // namespace vellumar::mapbuilder
