/*
 * Trims, squeezes, compares and rounds for the spoken reports and the typed commands; nothing is
 * kept between calls.
 */
#include "reports/report_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vellumar {

namespace {

char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

std::string TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string SpokenText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The trimmed text starts with a non-blank, so `out` is never empty when back() is read.
    for (const char c : TrimBlanks(text))
        if (c != ' ' || out.back() != ' ') out += c;
    return out;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Upper);
    return out;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return UpperCase(text).find(UpperCase(part)) != std::string::npos;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return UpperCase(a) == UpperCase(b);
}

int16_t RoundToInt16(double value) {
    if (std::isnan(value)) return 0;
    // Clamping before the cast holds 40000 at 32767; NaN has to go first, since casting it is
    // undefined. In the default rounding mode 2.5 becomes 2.
    const double rounded = std::nearbyint(std::clamp(value, -32768.0, 32767.0));
    return static_cast<int16_t>(rounded);
}

} // namespace vellumar
