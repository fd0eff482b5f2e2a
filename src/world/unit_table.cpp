#include "world/unit_table.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace vellumar {

bool UnitTable::ResizeUnitArraysPreserve(int16_t newCount) {
    if (newCount < 0) return false;
    const size_t slots = static_cast<size_t>(newCount) + 1;
    // Reserve everything first: a failure there leaves every array's contents untouched,
    // and once the room is there the resizes and index appends below cannot fail. Room
    // grows geometrically, so that creating units one by one stays linear.
    try {
        ForEachArray([&](auto& array) {
            if (slots > array.capacity()) array.reserve(std::max(slots, array.capacity() * 2));
        });
        if (newCount > UnitCount) {
            auto& origin = cellIndex_[PackCell(0, 0)];
            origin.reserve(origin.size() + (newCount - UnitCount));
        }
        for (auto& words : seenBits_)
            if (SeenWords(slots) > words.capacity())
                words.reserve(std::max(SeenWords(slots), words.capacity() * 2));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    for (int16_t unit = UnitCount; unit > newCount; --unit)
        IndexRemove(unit, Position[unit]);
    ForEachArray([&](auto& array) { array.resize(slots); });
    // Slots cut off take their bits along; new slots have no record.
    for (auto& words : seenBits_) {
        words.resize(SeenWords(slots));
        if (const size_t used = slots % kBitsPerWord; used != 0)
            words.back() &= (uint64_t{1} << used) - 1;
    }
    // New slots stand at (0, 0) and are numbered above every slot listed there.
    if (newCount > UnitCount) {
        auto& origin = cellIndex_[PackCell(0, 0)];
        for (int unit = UnitCount + 1; unit <= newCount; ++unit)
            origin.push_back(static_cast<int16_t>(unit));
    }
    UnitCount = newCount;
    return true;
}

bool UnitTable::ResizeUnitArrays(int16_t newCount) {
    if (newCount < 0) return false;
    const size_t slots = static_cast<size_t>(newCount) + 1;
    try {
        UnitTable fresh;
        fresh.ForEachArray([&](auto& array) { array.resize(slots); });
        fresh.UnitCount = newCount;
        fresh.CityCount = CityCount;
        fresh.RebuildCellIndex();
        fresh.RebuildSeenIndex();
        *this = std::move(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool UnitTable::ClearUnitSlot(int16_t unit) {
    if (!IsValidSlot(unit)) return false;
    UnitType[unit] = 0;
    Owner[unit] = 0;
    MovesUsed[unit] = 0;
    BombardsUsed[unit] = 0;
    CoordinatedAttackCount[unit] = 0;
    FuelUsed[unit] = 0;
    FollowedUnit[unit] = 0;
    LastAttackTime[unit] = kNoAttackTime;
    Carrier[unit] = 0;
    Hits[unit] = 0;
    UnitName[unit].clear();
    UnitNote[unit].clear();
    Status[unit] = 0;
    BlockedStepCount[unit] = 0;
    TargetUnit[unit] = 0;
    SetPosition(unit, {});
    PreviousPosition[unit] = {};
    Destination[unit] = {};
    PatrolEnd[unit] = {};
    FlightPathTarget[unit] = {};
    for (int16_t player = 1; player < kPlayerSlots; ++player) {
        SetLastSeen(unit, player, {});
        LastSeenTime[unit][player] = 0;
    }
    SerialNumber[unit] = 0;
    Production[unit] = 0;
    SectorCode[unit] = 0;
    SleepsThisTurn[unit] = 0;
    Mission[unit] = 0;
    RandomDirection[unit] = 0;
    OrderTime[unit] = 0;
    PathSlot[unit] = 0;
    ProductionProgress[unit] = 0;
    RegionSize[unit] = 0;
    SyncPending[unit] = 0;
    return true;
}

void UnitTable::SetPosition(int16_t unit, CellCoord cell) {
    if (!IsValidSlot(unit)) return;
    if (unit == 0 || Position[unit] == cell) {
        Position[unit] = cell;
        return;
    }
    IndexInsert(unit, cell); // may throw; then nothing has changed
    IndexRemove(unit, Position[unit]);
    Position[unit] = cell;
}

std::span<const int16_t> UnitTable::SlotsAt(CellCoord cell) const {
    const auto found = cellIndex_.find(PackCell(cell));
    if (found == cellIndex_.end()) return {};
    return found->second;
}

void UnitTable::RebuildCellIndex() {
    cellIndex_.clear();
    // Room for a cell per slot at once: a loaded game's units stand on thousands of cells,
    // and growing the table cell by cell would rehash it a dozen times.
    cellIndex_.reserve(static_cast<size_t>(UnitCount));
    for (int16_t unit = 1; unit <= UnitCount; ++unit)
        cellIndex_[PackCell(Position[unit])].push_back(unit);
}

bool UnitTable::CellIndexConsistent() const {
    size_t listed = 0;
    for (const auto& [packed, list] : cellIndex_) {
        if (!std::is_sorted(list.begin(), list.end())) return false;
        for (int16_t unit : list)
            if (!IsValidSlot(unit) || unit == 0 || PackCell(Position[unit]) != packed) return false;
        listed += list.size();
    }
    return listed == static_cast<size_t>(UnitCount);
}

void UnitTable::IndexRemove(int16_t unit, CellCoord cell) {
    const auto found = cellIndex_.find(PackCell(cell));
    if (found == cellIndex_.end()) return;
    auto& list = found->second;
    const auto at = std::lower_bound(list.begin(), list.end(), unit);
    if (at != list.end() && *at == unit) list.erase(at);
    if (list.empty()) cellIndex_.erase(found);
}

void UnitTable::IndexInsert(int16_t unit, CellCoord cell) {
    auto& list = cellIndex_[PackCell(cell)];
    list.insert(std::lower_bound(list.begin(), list.end(), unit), unit);
}

void UnitTable::RebuildSeenIndex() {
    const size_t slots = LastSeenAt.size();
    for (int16_t player = 0; player < kPlayerSlots; ++player) {
        std::vector<uint64_t>& words = seenBits_[player];
        words.assign(SeenWords(slots), 0);
        for (size_t unit = 1; unit < slots; ++unit)
            if (HasRecord(LastSeenAt[unit][player]))
                words[unit / kBitsPerWord] |= uint64_t{1} << (unit % kBitsPerWord);
    }
}

bool UnitTable::SeenIndexConsistent() const {
    for (int16_t player = 0; player < kPlayerSlots; ++player) {
        std::vector<int16_t> listed, recorded;
        ForEachSeenBy(player, [&](int16_t unit) { listed.push_back(unit); });
        for (int16_t unit = 1; unit <= UnitCount; ++unit)
            if (HasRecord(LastSeenAt[unit][player])) recorded.push_back(unit);
        if (listed != recorded) return false;
    }
    return true;
}

} // namespace vellumar
