// The value parsers shared by every section of unit-definition text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/rule_set.h"

namespace vellumar {

// The number a text reads as: an optional sign, digits, and an optional fraction, rounded
// to the nearest whole number (a half to the even neighbour). Nothing when it is not such
// a number (an empty text is not).
std::optional<double> ReadNumber(std::string_view text);

struct RangedNumber {
    int16_t value = 0;
    int16_t errorKind = 0; // 0 good, 1 not a number, -2 out of range
    std::string detail;    // set when errorKind is not 0
};

// A number within min..max. Out of range: errorKind -2, the detail "<text> is out of
// range. Min <min>, max <max>", and the number is still the value (0 when it does not fit
// in 16 bits). Not a number: errorKind 1, the detail the text, value 0.
RangedNumber ParseRangedNumber(std::string_view text, int min, int max);

// -1 for "TRUE", "1", "-1", "YES"; 0 for "FALSE", "0", "NO" and the empty text (any case);
// anything else gives 0 and sets `refused`.
int16_t ParseYesNo(std::string_view text, bool& refused);

// Case-insensitive comparison of two byte strings (ASCII letters only).
bool SameText(std::string_view a, std::string_view b);

// A unit type named by its number (1..UnitTypeCount) or by its Name or ShortName in any
// case, after trimming spaces; 0 when none.
int16_t FindUnitByNumberOrName(const RuleSet& rules, std::string_view text);

} // namespace vellumar
