// Text helpers of the network code.
#pragma once

#include <string>
#include <string_view>

#include "reports/report_text.h"

namespace vellumar {

// The text without leading and trailing blanks, tabs and line ends (a fetched file's last
// line end included).
inline std::string TrimSpace(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// A text from the server or a peer made fit for one item of a pick list: a "|" would start
// another item and a ":" or a leading "*" would change how the list reads the item, so
// they become blanks.
inline std::string ListSafe(std::string_view text) {
    std::string safe(text);
    for (char& c : safe)
        if (c == '|' || c == ':') c = ' ';
    if (!safe.empty() && safe.front() == '*') safe.front() = ' ';
    return safe;
}

} // namespace vellumar
