#include "pointtool/wildcard.h"

namespace vellumar::pointtool {

namespace {

// Whether `c` fits the single-character item at the start of `pattern`; `length` receives
// the item's length in the pattern.
bool MatchesOne(char c, std::string_view pattern, size_t& length) {
    length = 1;
    const char item = pattern.front();
    if (item == '?') return true;
    if (item == '#') return c >= '0' && c <= '9';
    if (item != '[') return c == item;
    const size_t close = pattern.find(']', 1);
    if (close == std::string_view::npos) return c == item;
    length = close + 1;
    std::string_view list = pattern.substr(1, close - 1);
    const bool negated = !list.empty() && list.front() == '!';
    if (negated) list.remove_prefix(1);
    bool inList = false;
    for (size_t i = 0; i < list.size() && !inList; ++i) {
        if (i + 2 < list.size() && list[i + 1] == '-') {
            const auto byte = static_cast<unsigned char>(c);
            inList = static_cast<unsigned char>(list[i]) <= byte &&
                     byte <= static_cast<unsigned char>(list[i + 2]);
            i += 2;
        } else {
            inList = list[i] == c;
        }
    }
    return inList != negated;
}

} // namespace

// Greedy with one backtrack point: the last "*" seen is retried one character further each
// time what follows it fails, which finds a match whenever one exists.
bool MatchesWildcard(std::string_view text, std::string_view pattern) {
    size_t t = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starText = 0;
    while (t < text.size()) {
        size_t length = 0;
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starText = t;
        } else if (p < pattern.size() && MatchesOne(text[t], pattern.substr(p), length)) {
            p += length;
            ++t;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace vellumar::pointtool
