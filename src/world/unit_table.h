// The units of a game, cities included, as parallel per-unit arrays indexed by unit number.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "world/cell.h"

namespace vellumar {

constexpr int kPlayerSlots = 6;        // players 0 (nobody) to 5
constexpr int16_t kNoAttackTime = -50; // LastAttackTime of a unit that never fought

// Where each player last saw each unit: a row of a cell per player for every slot (x <= 0:
// never seen). Read like the other per-unit arrays; only the table writes it
// (UnitTable::SetLastSeen), so that its list of the slots each player has seen stays in step.
class LastSeenCells {
  public:
    const std::array<CellCoord, kPlayerSlots>& operator[](size_t unit) const { return rows_[unit]; }
    size_t size() const { return rows_.size(); }

  private:
    friend struct UnitTable;
    std::vector<std::array<CellCoord, kPlayerSlots>> rows_;
};

// The slots standing on one cell, in ascending order: a view of the table's per-cell index,
// valid until the next change of a position or of the slot count (callers that change them
// while walking copy the slots first).
class CellSlots {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int16_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const int16_t*;
        using reference = int16_t;

        Iterator() = default;
        int16_t operator*() const { return slot_; }
        Iterator& operator++() {
            slot_ = next_[slot_];
            SkipOthers();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.slot_ == b.slot_; }

      private:
        friend class CellSlots;
        // The cells beyond the index share one list: the slots standing elsewhere are passed.
        void SkipOthers() {
            if (shared_)
                while (slot_ != 0 && positions_[slot_] != cell_)
                    slot_ = next_[slot_];
        }

        const int16_t* next_ = nullptr;
        const CellCoord* positions_ = nullptr;
        int16_t slot_ = 0; // 0: the end
        CellCoord cell_;
        bool shared_ = false;
    };

    Iterator begin() const {
        Iterator first;
        first.next_ = next_;
        first.positions_ = positions_;
        first.slot_ = first_;
        first.cell_ = cell_;
        first.shared_ = shared_;
        first.SkipOthers();
        return first;
    }
    Iterator end() const { return {}; }
    bool empty() const { return begin() == end(); }
    size_t size() const { return static_cast<size_t>(std::distance(begin(), end())); }

  private:
    friend struct UnitTable;
    CellSlots(const int16_t* next, const CellCoord* positions, int16_t first, CellCoord cell,
              bool shared)
        : next_(next), positions_(positions), first_(first), cell_(cell), shared_(shared) {}

    const int16_t* next_;
    const CellCoord* positions_;
    int16_t first_;
    CellCoord cell_;
    bool shared_;
};

// Every array runs 0..UnitCount; slot 0 never holds a unit. A UnitType of 0 marks a free
// slot. All arrays always have the same length: only the operations below change it.
struct UnitTable {
    int16_t UnitCount = 0;
    int16_t CityCount = 0; // slots 1..CityCount are kept for city-type units

    std::vector<int16_t> UnitType;
    std::vector<int16_t> Owner;
    std::vector<int16_t> MovesUsed;
    std::vector<int16_t> BombardsUsed;
    std::vector<int16_t> CoordinatedAttackCount;
    std::vector<int16_t> FuelUsed;
    std::vector<int16_t> AlertsOffTime;
    std::vector<int16_t> FollowedUnit;
    std::vector<int16_t> LastAttackTime;
    std::vector<int16_t> Carrier;
    std::vector<int16_t> Hits;
    std::vector<std::string> UnitName;
    std::vector<std::string> UnitNote;
    std::vector<int32_t> Status;
    std::vector<int16_t> BlockedStepCount;
    std::vector<int16_t> TargetUnit;
    std::vector<CellCoord> Position; // written only through SetPosition
    std::vector<CellCoord> PreviousPosition;
    std::vector<CellCoord> Destination;
    std::vector<CellCoord> PatrolEnd;
    std::vector<CellCoord> FlightPathTarget;
    LastSeenCells LastSeenAt; // written only through SetLastSeen
    std::vector<std::array<int16_t, kPlayerSlots>> LastSeenTime;
    std::vector<int16_t> SerialNumber;
    std::vector<int32_t> Production;
    std::vector<int16_t> SectorCode;
    std::vector<int16_t> SleepsThisTurn;
    std::vector<int16_t> Mission;
    std::vector<int16_t> RandomDirection;
    std::vector<int16_t> OrderTime;
    std::vector<int16_t> ProductionProgress;
    std::vector<int16_t> RegionSize;
    std::vector<int16_t> PathSlot;
    std::vector<int16_t> SyncPending;
    std::vector<int16_t> Skipped;

    UnitTable() {
        ForEachArray([](auto& array) { array.resize(1); });
        for (auto& words : seenBits_)
            words.resize(SeenWords(1));
    }

    // Calls f on every per-unit array, in field order. Outside the table f may reorder
    // slots but not change the count (the indexes are sized with it); after a reorder the
    // caller rebuilds both indexes.
    template <typename F> void ForEachArray(F&& f) {
        f(UnitType), f(Owner), f(MovesUsed), f(BombardsUsed), f(CoordinatedAttackCount);
        f(FuelUsed), f(AlertsOffTime), f(FollowedUnit), f(LastAttackTime), f(Carrier), f(Hits);
        f(UnitName), f(UnitNote), f(Status), f(BlockedStepCount), f(TargetUnit), f(Position);
        f(PreviousPosition), f(Destination), f(PatrolEnd), f(FlightPathTarget), f(LastSeenAt.rows_);
        f(LastSeenTime), f(SerialNumber), f(Production), f(SectorCode), f(SleepsThisTurn);
        f(Mission), f(RandomDirection), f(OrderTime), f(ProductionProgress), f(RegionSize);
        f(PathSlot), f(SyncPending), f(Skipped);
    }

    // Slots 0..newCount, contents of the remaining slots kept, new slots at start values
    // (0, empty, (0, 0)). All or nothing: when memory runs out every array stays as it was
    // and false is returned. UnitCount is set to newCount on success.
    bool ResizeUnitArraysPreserve(int16_t newCount);

    // Slots 0..newCount, every slot at start values. All or nothing, as above.
    bool ResizeUnitArrays(int16_t newCount);

    // Resets one slot for a new occupant (LastAttackTime -50); AlertsOffTime, Skipped and
    // player 0's sightings are kept. False, changing nothing, for a slot outside 0..UnitCount.
    bool ClearUnitSlot(int16_t unit);

    // Moves a slot to a cell, keeping the per-cell index in step. Every write of a
    // Position goes through here (or is followed by RebuildCellIndex).
    void SetPosition(int16_t unit, CellCoord cell);
    // The slots 1..UnitCount whose Position is the cell, free slots included, in ascending
    // slot order: the order a scan of the whole table would meet them in.
    CellSlots SlotsAt(CellCoord cell) const {
        const int32_t list = CellList(cell);
        return {onCellNext_.data(), Position.data(), cellFirst_[static_cast<size_t>(list)], cell,
                list == kBeyondIndex};
    }
    // For readers that fill Position wholesale.
    void RebuildCellIndex();
    // Whether the index matches the Position array (for tests).
    bool CellIndexConsistent() const;

    // Records where the player saw the unit ((0, 0): no record), keeping the list of the
    // slots each player has seen in step. Slots and players outside the table change nothing.
    // Inline: a load writes thousands of them.
    void SetLastSeen(int16_t unit, int16_t player, CellCoord cell) {
        if (!IsValidSlot(unit) || player < 0 || player >= kPlayerSlots) return;
        LastSeenAt.rows_[unit][player] = cell;
        // Every operation that changes the slot count sizes the words along.
        std::vector<uint64_t>& words = seenBits_[player];
        assert(words.size() == SeenWords(LastSeenAt.size()));
        const uint64_t bit = uint64_t{1} << (unit % kBitsPerWord);
        if (HasRecord(cell) && unit != 0)
            words[unit / kBitsPerWord] |= bit;
        else
            words[unit / kBitsPerWord] &= ~bit;
    }
    // Calls f(slot) for every slot 1..UnitCount of which the player has a record (x > 0), in
    // ascending order: so a search among the units a player knows of costs what he has seen,
    // not the whole table.
    template <typename F> void ForEachSeenBy(int16_t player, F&& f) const {
        if (player < 0 || player >= kPlayerSlots) return;
        const std::vector<uint64_t>& words = seenBits_[player];
        for (size_t w = 0; w < words.size(); ++w)
            for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                f(static_cast<int16_t>(w * 64 + std::countr_zero(bits)));
    }
    // For code that rewrites LastSeenAt wholesale (through ForEachArray).
    void RebuildSeenIndex();
    // Whether the list matches LastSeenAt (for tests).
    bool SeenIndexConsistent() const;

    bool IsValidSlot(int unit) const { return unit >= 0 && unit <= UnitCount; }
    bool IsUnit(int unit) const { return unit >= 1 && unit <= UnitCount && UnitType[unit] != 0; }

  private:
    static constexpr size_t kBitsPerWord = 64;
    // (Not named "slots": Qt's headers make that word a macro.)
    static constexpr size_t SeenWords(size_t slotCount) {
        return (slotCount + kBitsPerWord - 1) / kBitsPerWord;
    }
    static constexpr bool HasRecord(CellCoord cell) { return cell.x > 0; }

    // The per-cell index covers the cells 0..kIndexSide-1 each way, every cell a map has;
    // one more list holds the slots standing anywhere else.
    static constexpr int32_t kIndexSide = 128;
    static constexpr int32_t kBeyondIndex = kIndexSide * kIndexSide;
    static constexpr int32_t CellList(CellCoord cell) {
        if (cell.x < 0 || cell.x >= kIndexSide || cell.y < 0 || cell.y >= kIndexSide)
            return kBeyondIndex;
        return cell.y * kIndexSide + cell.x;
    }

    void IndexRemove(int16_t unit, CellCoord cell);
    void IndexInsert(int16_t unit, CellCoord cell);
    // Lists the slots UnitCount+1..newCount, which stand at (0, 0).
    void ListNewSlotsAtOrigin(int16_t newCount);

    // Each cell's slots as a list in ascending order, threaded through the slots: the first
    // slot per cell, then per slot the next and the previous on its cell (0: none). Slot 0
    // is never listed.
    std::vector<int16_t> cellFirst_ = std::vector<int16_t>(kBeyondIndex + 1, 0);
    std::vector<int16_t> onCellNext_ = std::vector<int16_t>(1, 0);
    std::vector<int16_t> onCellPrevious_ = std::vector<int16_t>(1, 0);
    // Per player, a bit for every slot 0..UnitCount he has a record of.
    std::array<std::vector<uint64_t>, kPlayerSlots> seenBits_;
};

} // namespace vellumar
