// What a rule-set read derives from the rule set beside its tables: the city types and the
// display order of the unit types.
#pragma once

#include <cstdint>
#include <vector>

namespace vellumar {

struct RuleSetIndex {
    // Entries 1..upper bound; entry 1 is the type new cities get. The count can stay
    // below the upper bound: a read with cities on the map only fills an empty entry 1.
    std::vector<int16_t> CityTypeList = std::vector<int16_t>(1);
    int16_t CityTypeCount = 0;
    // Entries 1..UnitTypeCount: the type numbers sorted by Order, ties by type number.
    std::vector<int16_t> UnitTypeOrder = std::vector<int16_t>(1);
};

} // namespace vellumar
