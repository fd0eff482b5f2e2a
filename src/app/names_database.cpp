/*
 * Turns the scrambled names database into two word lists and the option lines. The file is decoded
 * into plain lines in memory, and a single line index then runs through both lists and the
 * options, so the sections must stand in that order.
 */
#include "app/names_database.h"

#include <charconv>

#include "gamestate/scrambler.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr size_t kIdAndKindLength = 5; // "II,KK": id, a separator, kind

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// from_chars skips no blanks, hence the trim. It stops at the first character that is no digit,
// and text without a number gives 0.
int16_t Number(std::string_view digits) {
    int value = 0;
    const std::string trimmed = Trim(digits);
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return static_cast<int16_t>(value);
}

// Reads items from `line` on into `words` until an item starting with "=".
void ReadWordList(const std::vector<std::string>& lines, size_t& line,
                  std::vector<std::string>& words) {
    for (; line < lines.size(); ++line) {
        for (std::string& item : SplitNameItems(lines[line])) {
            if (!item.empty() && item[0] == '=') {
                // Steps past the marker's line, so the next section starts on a fresh one; items
                // after the marker on the same line are dropped.
                ++line;
                return;
            }
            words.push_back(std::move(item));
        }
    }
}

} // namespace

NamesDatabase ParseNamesDatabase(const std::vector<std::string>& lines) {
    NamesDatabase database;
    size_t line = 0;
    ReadWordList(lines, line, database.FirstNameWords);
    ReadWordList(lines, line, database.SecondNameWords);
    for (; line < lines.size(); ++line) {
        const std::string text = Trim(lines[line]);
        if (!text.empty() && text[0] == '=') break;
        if (text.size() < kIdAndKindLength) continue;
        // "Sound12, 3" gives the text "Sound", id 12 and kind 3. The separator is skipped without
        // being checked.
        const std::string_view tail = std::string_view(text).substr(text.size() - kIdAndKindLength);
        database.OptionLines.push_back({text.substr(0, text.size() - kIdAndKindLength),
                                        Number(tail.substr(0, 2)), Number(tail.substr(3, 2))});
    }
    return database;
}

bool ReadNamesDatabase(const std::filesystem::path& file, NamesDatabase& database) {
    std::vector<std::string> lines;
    // Returns before the assignment, so a failed read leaves the caller's database as it was.
    if (UnscrambleFile(file, kDatabaseSeed, lines) == 0) return false;
    database = ParseNamesDatabase(lines);
    return true;
}

} // namespace vellumar
