// Small text helpers the spoken reports share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumar {

// The text without leading and trailing blanks (spaces only, as the reports pad them).
std::string TrimBlanks(std::string_view text);

// The text as it is spoken: no blank at either end, and one blank wherever two pieces
// meet that each bring their own (a piece that is an empty word leaves two or more).
std::string SpokenText(std::string_view text);

// The text in upper case (ASCII letters only; other bytes as they are).
std::string UpperCase(std::string_view text);

// Whether `text` contains `part`, letter case ignored (ASCII).
bool ContainsNoCase(std::string_view text, std::string_view part);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Rounds half to even, clamped into the 16-bit range.
int16_t RoundToInt16(double value);

} // namespace vellumar
