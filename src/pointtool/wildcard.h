// Wildcard patterns as the name search takes them: "*" any run of characters (also none),
// "?" any one character, "#" any one digit, "[...]" any one character of the list (ranges
// with "-", a list beginning "!" for any one character not in it); every other character,
// and a "[" with no closing "]", stands for itself. Comparison is exact.
#pragma once

#include <string_view>

namespace vellumar::pointtool {

bool MatchesWildcard(std::string_view text, std::string_view pattern);

} // namespace vellumar::pointtool
