// The lexical layer of unit-definition text: lines, and the tags within a line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

constexpr int kMaxTagParameters = 127;

// One tag: its name and parameters 1..count (element 0 is the name).
struct Tag {
    std::array<std::string, kMaxTagParameters + 1> parts;
    int16_t count = 0;
    int surplusParameters = 0; // parameters beyond 127, dropped

    const std::string& Name() const { return parts[0]; }
    // Parameter i, or the empty text when the tag has no such parameter.
    const std::string& Param(int i) const;
    // The first parameter: parameter 1 when the tag has exactly one, else empty.
    const std::string& P1() const;
};

// Cuts a text into lines. CR LF, a lone LF and a lone CR each end a line; a last line
// without an end is a line too, and a text that ends with a line end has no empty line
// after it.
std::vector<std::string_view> SplitLines(std::string_view text);

// Drops leading and trailing spaces (spaces only, not tabs).
std::string_view TrimSpaces(std::string_view text);

// Replaces every doubled double quote by a single one.
std::string UndoubleQuotes(std::string_view text);

// Takes the first tag of `line` at or after `position` into `tag` and moves `position`
// past its ">", so a line is lexed in one pass however many tags it holds. Returns the
// empty text (also when the rest holds no tag: then `position` goes to the end and the
// tag's name is empty) or one of the error texts "Unbalanced quotes", "Unbalance angle
// brackets" and "Unbalanced quotations".
std::string TokenizeTag(std::string_view line, size_t& position, Tag& tag, bool& foundTag);

} // namespace vellumar
