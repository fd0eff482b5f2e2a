// The ranges the compiler accepts for a rule set's numbers, in one place: the compiler reads
// a text's values with them, and the readers of compiled rule sets check a file's values
// against them, so that a compiled file cannot bring in what no text could.
#pragma once

#include <string>

#include "world/rule_set.h"

namespace vellumar {

struct ValueRange {
    int min;
    int max;
    bool Holds(int value) const { return value >= min && value <= max; }
};

namespace ranges {
inline constexpr ValueRange kHits{1, 127};
inline constexpr ValueRange kBonus{0, 255};
inline constexpr ValueRange kPercent{0, 100};
inline constexpr ValueRange kBuildTime{0, 500};
inline constexpr ValueRange kUnitNumber{0, 100}; // Moves, Size, ComputerAI, Order, MaxFuel
inline constexpr ValueRange kMaxContents{0, 32767};
inline constexpr ValueRange kDamage{0, 127};
inline constexpr ValueRange kMaxRange{1, 100};
inline constexpr ValueRange kRadarBuildTime{0, 127};
inline constexpr ValueRange kTerrainBuildTime{0, 127};
inline constexpr ValueRange kWorksTime{0, 100};
} // namespace ranges

// The first value of the rule set that no compile could have given it, named for a message
// ("unit 3 Hits 200", "build share 1.5"); empty when every value is in range. A value a
// type's record holds before any tag sets it (0 for most) counts as in range.
std::string ValueOutOfRange(const RuleSet& rules);

} // namespace vellumar
