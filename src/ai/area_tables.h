// The computer player's picture of the map, per player: what it knows of every area, its
// own units by type and behaviour class, what its cities produce, and its cities' values.
// Derived data: rebuilt from the world tables, never saved.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/unit_table.h"

namespace vellumar {

constexpr int kClassListCount = 11; // lists 0..10; list 0 is never filled

// Adds one to a 16-bit counter that stays at 32767 once there.
inline void CountUp(int16_t& counter) {
    if (counter < 32767) ++counter;
}

// A table indexed by (area, owner, type) flattened, reading 0 and writing nothing outside.
class AreaGrid3 {
  public:
    void Recreate(int areas, int owners, int types) {
        a_ = areas < 0 ? 0 : areas, o_ = owners < 0 ? 0 : owners, t_ = types < 0 ? 0 : types;
        values_.assign(static_cast<size_t>(a_) * o_ * t_, 0);
    }
    bool Contains(int a, int o, int t) const {
        return a >= 0 && a < a_ && o >= 0 && o < o_ && t >= 0 && t < t_;
    }
    int16_t At(int a, int o, int t) const {
        return Contains(a, o, t) ? values_[(static_cast<size_t>(a) * o_ + o) * t_ + t] : 0;
    }
    void Add(int a, int o, int t, int16_t amount = 1) {
        if (!Contains(a, o, t)) return;
        int16_t& v = values_[(static_cast<size_t>(a) * o_ + o) * t_ + t];
        const int sum = v + amount;
        v = static_cast<int16_t>(sum > 32767 ? 32767 : sum);
    }
    bool operator==(const AreaGrid3&) const = default;

  private:
    int a_ = 0, o_ = 0, t_ = 0;
    std::vector<int16_t> values_;
};

// Reads 0 outside its entries.
inline int16_t Entry(const std::vector<int16_t>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : 0;
}

struct ComputerAreaTable {
    std::vector<int16_t> AreaFreeCities; // areas 0..AreaCount
    std::vector<int16_t> AreaTrueSize;   // areas 0..AreaCount
    std::vector<int16_t> AreaIsLand;     // areas 0..AreaCount+1, -1 land
    AreaGrid3 UnitsByTypeOwnerArea;      // (area 0..n, owner 0..PlayerCount, type 0..T+1)
    AreaGrid3 UnitsByTypeArea;           // (area 0..n, 0, type 0..T+1)
    int16_t KnownCellTotal = 0;
    int16_t KnownLandCells = 0;
    std::vector<int16_t> UnitsByType;     // types 0..T+1 (T+1: all)
    AreaGrid3 ProducingByTypeArea;        // (area 0..n+1, 0, type 0..T+1)
    std::vector<int16_t> ProducingByType; // codes 0..T+1
    std::vector<int16_t> CityValue;       // cities 0..CityCount
    bool operator==(const ComputerAreaTable&) const = default;
};

// Per player, lists 0..10 of unit numbers in ascending order (entry 0 of a list unused).
struct UnitClassList {
    int16_t Count = 0;
    std::vector<int16_t> Units = std::vector<int16_t>(1);
    void Append(int16_t unit) {
        if (Count >= 32767) return;
        ++Count;
        Units.resize(Count + 1);
        Units[Count] = unit;
    }
    bool operator==(const UnitClassList&) const = default;
};
using UnitClassLists = std::array<std::array<UnitClassList, kClassListCount>, kPlayerSlots>;

} // namespace vellumar
