// The names and options database "database1.db" in the program folder: two word lists that
// make random names, and the lines of the options screen with each line's option id and
// kind. Kept scrambled on disk and decoded in memory at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar {

struct OptionLine {
    std::string Text;
    int16_t Id = 0;
    int16_t Kind = 0;
};

struct NamesDatabase {
    std::vector<std::string> FirstNameWords;
    std::vector<std::string> SecondNameWords;
    std::vector<OptionLine> OptionLines;
};

inline constexpr std::string_view kCorruptDatabaseText = "Corrupted Database1 file.";

// Reads the database's plain lines: the two word lists (comma-separated items, quotes
// allowed, each ended by an item starting with "="), then option lines up to one starting
// with "=". A text that ends early keeps what was read. An option line too short to hold
// its id and kind is skipped.
NamesDatabase ParseNamesDatabase(const std::vector<std::string>& lines);

// Decodes and reads the database file; false when it cannot be read or fails its check.
bool ReadNamesDatabase(const std::filesystem::path& file, NamesDatabase& database);

} // namespace vellumar
