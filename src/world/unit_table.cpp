/*
 * Keeps the per-unit arrays at one length, together with two structures derived from them: a
 * linked list of slots per cell, built from Position, and a bit set of seen slots per player,
 * built from LastSeenAt. Single changes go through SetPosition and SetLastSeen, which update both
 * sides; code that rewrites the arrays wholesale must call the two rebuild methods afterwards. The
 * resizes either succeed completely or leave the table as it was.
 */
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
        const auto reserve = [slots](auto& array) {
            // With room for 100 entries, a request for 101 reserves 200.
            if (slots > array.capacity()) array.reserve(std::max(slots, array.capacity() * 2));
        };
        ForEachArray(reserve);
        reserve(onCellNext_);
        reserve(onCellPrevious_);
        for (auto& words : seenBits_)
            if (SeenWords(slots) > words.capacity())
                words.reserve(std::max(SeenWords(slots), words.capacity() * 2));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Slots to be cut off leave their cell lists first, while their positions and links still
    // exist; otherwise the remaining slots would link to numbers beyond the table.
    for (int16_t unit = UnitCount; unit > newCount; --unit)
        IndexRemove(unit, Position[unit]);
    ForEachArray([&](auto& array) { array.resize(slots); });
    onCellNext_.resize(slots);
    onCellPrevious_.resize(slots);
    // Slots cut off take their bits along; new slots have no record.
    for (auto& words : seenBits_) {
        words.resize(SeenWords(slots));
        // For 70 slots used is 6, and the mask 63 keeps slots 64 to 69 in the second word. When
        // used is 0 the last word is full and must be skipped, since the mask would then be 0 and
        // wipe it.
        if (const size_t used = slots % kBitsPerWord; used != 0)
            words.back() &= (uint64_t{1} << used) - 1;
    }
    // Needs the old UnitCount to know which slots are new, and the link arrays at their new size,
    // so it stands between the resizes and the assignment below.
    if (newCount > UnitCount) ListNewSlotsAtOrigin(newCount);
    UnitCount = newCount;
    return true;
}

void UnitTable::ListNewSlotsAtOrigin(int16_t newCount) {
    // New slots stand at (0, 0), numbered above every slot listed there: they go after its
    // last, in one walk however many they are.
    int16_t& first = cellFirst_[static_cast<size_t>(CellList({}))];
    int16_t last = 0;
    for (int16_t unit = first; unit != 0; unit = onCellNext_[unit])
        last = unit;
    for (int16_t unit = UnitCount + 1; unit <= newCount; ++unit) {
        onCellNext_[unit] = 0;
        onCellPrevious_[unit] = last;
        // If nothing stood at (0, 0), the first new slot becomes the head of the list; each later
        // one is linked behind the slot before it.
        if (last != 0)
            onCellNext_[last] = unit;
        else
            first = unit;
        last = unit;
    }
}

bool UnitTable::ResizeUnitArrays(int16_t newCount) {
    if (newCount < 0) return false;
    const size_t slots = static_cast<size_t>(newCount) + 1;
    try {
        // Everything is built in a second table and moved over at the end, so running out of
        // memory on the way leaves this one unchanged.
        UnitTable fresh;
        fresh.ForEachArray([&](auto& array) { array.resize(slots); });
        fresh.UnitCount = newCount;
        fresh.CityCount = CityCount;
        // The fresh table's links cover slot 0 only; the rebuild sizes them to UnitCount and lists
        // all new slots at (0, 0).
        fresh.RebuildCellIndex();
        // Nobody has seen any slot.
        for (auto& words : fresh.seenBits_)
            words.assign(SeenWords(slots), 0);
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
    // Slots added by a resize start at 0 here, so the value for a unit that never fought comes
    // from this clearing.
    LastAttackTime[unit] = kNoAttackTime;
    Carrier[unit] = 0;
    Hits[unit] = 0;
    UnitName[unit].clear();
    UnitNote[unit].clear();
    Status[unit] = 0;
    BlockedStepCount[unit] = 0;
    TargetUnit[unit] = 0;
    // Goes through SetPosition so that the slot also leaves its old cell's list; a free slot stays
    // listed at (0, 0).
    SetPosition(unit, {});
    PreviousPosition[unit] = {};
    Destination[unit] = {};
    PatrolEnd[unit] = {};
    FlightPathTarget[unit] = {};
    for (int16_t player = 1; player < kPlayerSlots; ++player) {
        // SetLastSeen also drops the slot's bit from the player's set, which a plain write would
        // leave behind.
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
    // Slot 0 is never listed, and a slot staying on its cell keeps its place in the list, so
    // neither touches the index.
    if (unit == 0 || Position[unit] == cell) {
        Position[unit] = cell;
        return;
    }
    // The removal finds the list by the old cell, so it must run before Position is overwritten.
    IndexRemove(unit, Position[unit]);
    Position[unit] = cell;
    IndexInsert(unit, cell);
}

void UnitTable::RebuildCellIndex() {
    const size_t slots = static_cast<size_t>(UnitCount) + 1;
    std::fill(cellFirst_.begin(), cellFirst_.end(), int16_t{0});
    onCellNext_.assign(slots, 0);
    onCellPrevious_.assign(slots, 0);
    // From the last slot down, each put first on its cell: every list comes out ascending.
    for (int16_t unit = UnitCount; unit >= 1; --unit) {
        int16_t& first = cellFirst_[static_cast<size_t>(CellList(Position[unit]))];
        onCellNext_[unit] = first;
        // The former head gets the new one as its previous slot; the head itself keeps the 0
        // assigned above.
        if (first != 0) onCellPrevious_[first] = unit;
        first = unit;
    }
}

bool UnitTable::CellIndexConsistent() const {
    if (onCellNext_.size() != Position.size() || onCellPrevious_.size() != Position.size())
        return false;
    size_t listed = 0;
    for (int32_t list = 0; list <= kBeyondIndex; ++list) {
        int16_t previous = 0;
        for (int16_t unit = cellFirst_[static_cast<size_t>(list)]; unit != 0;
             unit = onCellNext_[unit]) {
            // Demanding rising numbers also rules out loops in a list, so the walk is sure to end.
            if (!IsValidSlot(unit) || unit <= previous || onCellPrevious_[unit] != previous ||
                CellList(Position[unit]) != list || ++listed > static_cast<size_t>(UnitCount))
                return false;
            previous = unit;
        }
    }
    // Each listed slot was found on its own cell's list, so a total equal to UnitCount means that
    // none is missing.
    return listed == static_cast<size_t>(UnitCount);
}

void UnitTable::IndexRemove(int16_t unit, CellCoord cell) {
    int16_t& first = cellFirst_[static_cast<size_t>(CellList(cell))];
    const int16_t previous = onCellPrevious_[unit];
    const int16_t next = onCellNext_[unit];
    // A previous of 0 means either the head of the list or a slot on no list; comparing with the
    // head tells them apart.
    if (previous == 0 && first != unit) return; // not listed
    if (previous != 0)
        onCellNext_[previous] = next;
    else
        first = next;
    if (next != 0) onCellPrevious_[next] = previous;
    onCellNext_[unit] = onCellPrevious_[unit] = 0;
}

void UnitTable::IndexInsert(int16_t unit, CellCoord cell) {
    int16_t& first = cellFirst_[static_cast<size_t>(CellList(cell))];
    int16_t previous = 0;
    int16_t next = first;
    // Keeps the list ascending: putting 5 into 3, 8 stops with previous 3 and next 8, while
    // putting in 2 stops at once and makes it the head.
    while (next != 0 && next < unit) {
        previous = next;
        next = onCellNext_[next];
    }
    onCellNext_[unit] = next;
    onCellPrevious_[unit] = previous;
    if (previous != 0)
        onCellNext_[previous] = unit;
    else
        first = unit;
    if (next != 0) onCellPrevious_[next] = unit;
}

void UnitTable::RebuildSeenIndex() {
    const size_t slots = LastSeenAt.size();
    for (int16_t player = 0; player < kPlayerSlots; ++player) {
        std::vector<uint64_t>& words = seenBits_[player];
        words.assign(SeenWords(slots), 0);
        // Starts at 1 because slot 0 never gets a bit, whatever its row holds.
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
        // Both lists are in ascending order, so a plain comparison finds a missing bit as well as
        // one too many.
        if (listed != recorded) return false;
    }
    return true;
}

} // namespace vellumar
