#include "world/unit_table.h"

#include <new>
#include <stdexcept>

namespace vellumar {

bool UnitTable::ResizeUnitArraysPreserve(int16_t newCount) {
    if (newCount < 0) return false;
    const size_t slots = static_cast<size_t>(newCount) + 1;
    // Reserve everything first: a failure there leaves every array's contents untouched,
    // and once the room is there the resizes below cannot fail.
    try {
        ForEachArray([&](auto& array) { array.reserve(slots); });
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    ForEachArray([&](auto& array) { array.resize(slots); });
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
    Position[unit] = {};
    PreviousPosition[unit] = {};
    Destination[unit] = {};
    PatrolEnd[unit] = {};
    FlightPathTarget[unit] = {};
    for (int player = 1; player < kPlayerSlots; ++player) {
        LastSeenAt[unit][player] = {};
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

} // namespace vellumar
