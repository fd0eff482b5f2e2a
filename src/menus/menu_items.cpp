/*
 * Pure text and size rules for menus: nothing here keeps state, and key names come in through a
 * callback. When a menu is built, each item becomes a line, and the longest line and the line
 * count give the list's size. When a key arrives, its letter is matched against those lines. The
 * menu name and line text then form the id that picks a handler, and the history entry that leads
 * back.
 */
#include "menus/menu_items.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "input/key_names.h"

namespace vellumar::menus {
namespace {

constexpr int kTwipsPerCharacter = 120;
constexpr int kWidthPadding = 300;
constexpr int kTwipsPerItem = 220;

std::string Upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The numeric value of a text as the original read it: leading blanks, a sign, digits
// and a fraction; anything that is not wholly a number gives nullopt.
std::optional<double> NumericValue(std::string_view text) {
    const std::string s(text);
    const char* begin = s.c_str();
    while (*begin == ' ')
        ++begin;
    if (*begin == '\0') return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    while (end && *end == ' ')
        ++end;
    // Trailing blanks are allowed but other leftovers are not: "12 " gives 12, "12a" gives
    // nullopt.
    if (end == begin || (end && *end != '\0') || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int16_t> Fit16(long value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(value);
}

} // namespace

MenuLine ApplyItemGrammar(const MenuItemSpec& item, const CommandKeyName& keyName) {
    MenuLine line{item.text, 0, item.record};
    // Tested before plain, because CommandItem sets both; the other order would drop the command.
    if (item.command != 0) {
        line.value = item.command;
        line.shown = item.text + ", " + (keyName ? keyName(item.command) : std::string());
        return line;
    }
    if (item.plain) return line;
    std::string text = item.text;
    if (!text.empty() && text[0] == '>') text.erase(0, std::min<size_t>(2, text.size()));
    const size_t bar = text.find('|');
    if (bar == std::string::npos) {
        line.shown = text;
        return line;
    }
    const std::optional<double> value = NumericValue(std::string_view(text).substr(bar + 1));
    if (value && *value != 0.0) {
        // The range is checked after rounding and before the cast, since converting an
        // out-of-range double is undefined. A value of 0.4 rounds to 0, so the line carries no
        // command.
        const double rounded = std::nearbyint(*value); // halves to even
        if (rounded >= std::numeric_limits<int16_t>::min() &&
            rounded <= std::numeric_limits<int16_t>::max())
            line.value = static_cast<int16_t>(rounded);
    }
    line.shown = text.substr(0, bar) + ", " + (keyName ? keyName(line.value) : std::string());
    return line;
}

std::string MenuId(std::string_view selection) {
    const size_t p = selection.find("//");
    // With "MENU//Help", p is 4 and the id is the first 8 characters, "MENU//HE".
    const size_t length = p == std::string_view::npos ? 3 : p + 4;
    return Upper(selection.substr(0, std::min(length, selection.size())));
}

std::string MenuHistoryEntry(std::string_view menuName, std::string_view shown, int index) {
    // The index goes last, so a reader searching backwards for "##" finds it even if the line's
    // text holds "##".
    return Upper(std::string(menuName) + "//" + std::string(shown)) + "##" + std::to_string(index);
}

char HotLetterOf(std::string_view shown) {
    const size_t open = shown.find('(');
    const size_t close = shown.find(')');
    // Only the first "(" and first ")" count: "Save (F2)" has two characters between them, so its
    // letter is S.
    if (open != std::string_view::npos && close != std::string_view::npos && close == open + 2)
        return shown[open + 1];
    return shown.empty() ? '\0' : shown[0];
}

std::optional<int> HotLetterLine(const std::vector<MenuLine>& lines, int16_t keyCode,
                                 int16_t modifiers) {
    const char c = HotLetterOfKey(keyCode, modifiers);
    if (c == '\0') return std::nullopt;
    std::optional<int> found;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (HotLetterOf(lines[i].shown) != c) continue;
        if (found) return std::nullopt; // an ambiguous letter does nothing
        found = static_cast<int>(i);
    }
    return found;
}

size_t ShownLength(std::string_view text) {
    size_t n = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

MenuGeometry ComputeMenuGeometry(size_t longestShown, size_t itemCount, int windowWidth) {
    MenuGeometry geometry;
    // 20 characters give 2700 twips; in a window of 9000 the left edge is 3150. From 271
    // characters the width exceeds 16 bits, and both width and left stay unset.
    const long width = static_cast<long>(longestShown) * kTwipsPerCharacter + kWidthPadding;
    if (const std::optional<int16_t> fitted = Fit16(width)) {
        if (*fitted < windowWidth) {
            geometry.width = fitted;
            geometry.left = Fit16((windowWidth - *fitted) / 2);
        } else {
            geometry.width = Fit16(windowWidth);
        }
    }
    geometry.height = Fit16(static_cast<long>(itemCount) * kTwipsPerItem);
    return geometry;
}

} // namespace vellumar::menus
