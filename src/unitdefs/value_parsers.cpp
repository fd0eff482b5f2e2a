/*
 * Turns the words of a unit definition into numbers, yes/no values and unit types. ReadNumber
 * decides what counts as a number; ParseRangedNumber adds limits and an error kind, and
 * FindUnitByNumberOrName uses it to tell a type's number from its name. The functions keep no
 * state and report bad input through their results, or through the refused flag, leaving messages
 * to the caller.
 */
#include "unitdefs/value_parsers.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "unitdefs/tag_lexer.h"

namespace vellumar {

std::optional<double> ReadNumber(std::string_view text) {
    // Checks the form before converting, since from_chars alone would also take "1e5" or "inf".
    // Counting digits apart from the position lets "5." and ".5" through but not "-" or ".".
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digitsStart = i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    double value = 0;
    // from_chars takes no "+" and reads independently of the locale.
    const auto [end, error] =
        std::from_chars(text.data() + digitsStart, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large, or too small to tell from zero: which one, the whole part says.
        const size_t dot = text.find('.');
        // "0.000...1" has a whole part of zeros and becomes 0; a number of 400 nines becomes
        // infinity, which later fails any range.
        const std::string_view whole =
            text.substr(digitsStart, dot == std::string_view::npos ? dot : dot - digitsStart);
        value = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    } else if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (text[0] == '-') value = -value;
    // 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value); // the default rounding mode: halves to even
}

RangedNumber ParseRangedNumber(std::string_view text, int min, int max) {
    RangedNumber result;
    const auto number = ReadNumber(text);
    if (!number) {
        result.errorKind = 1;
        result.detail = std::string(text);
        return result;
    }
    // Tested before the cast, because converting a double that does not fit is undefined. For
    // 0..100, "200" keeps the value 200 and "40000" gives 0, both with errorKind -2.
    const bool fits = *number >= INT16_MIN && *number <= INT16_MAX;
    result.value = fits ? static_cast<int16_t>(*number) : int16_t{0};
    if (!fits || *number < min || *number > max) {
        result.errorKind = -2;
        result.detail = std::string(text) + " is out of range. Min " + std::to_string(min) +
                        ", max " + std::to_string(max);
    }
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters: toupper is undefined for negative char values.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Sets refused but never clears it, so the caller must start it at false.
int16_t ParseYesNo(std::string_view text, bool& refused) {
    for (const auto yes : {"TRUE", "1", "-1", "YES"})
        if (SameText(text, yes)) return -1;
    for (const auto no : {"FALSE", "0", "NO", ""})
        if (SameText(text, no)) return 0;
    refused = true;
    return 0;
}

int16_t FindUnitByNumberOrName(const RuleSet& rules, std::string_view text) {
    text = TrimSpaces(text);
    if (text.empty()) return 0; // no type is named by nothing, not even one without a name
    // A text that reads as a number is never looked up as a name: "99" among 12 types gives 0.
    if (const auto number = ReadNumber(text))
        return (*number >= 1 && *number <= rules.UnitTypeCount) ? static_cast<int16_t>(*number)
                                                                : int16_t{0};
    for (int type = 1; type <= rules.UnitTypeCount; ++type) {
        const auto& def = rules.UnitTypes[type];
        if (SameText(def.Name, text) || SameText(def.ShortName, text))
            return static_cast<int16_t>(type);
    }
    return 0;
}

} // namespace vellumar
