// Compiled rule sets (".udf"): the rule set as one packed section in a file of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "gamestate/atomic_file.h"
#include "world/rule_set.h"

namespace vellumar {

struct Game;

// Writes the rule set's packed section as the whole file (crash-safe: a temporary file in
// the same folder, then renamed). False, with the reason in `error`, when it cannot; an
// existing file is then left as it was.
bool SaveCompiledRuleSet(const std::filesystem::path& path, const RuleSet& rules,
                         std::string& error);

// A rule-set file is small; a larger file is something else.
constexpr std::uintmax_t kMaxRuleSetFileBytes = std::uintmax_t{4} << 20;

// Loads a compiled rule set and puts it in force (tables, general settings, city types,
// display order, actions per turn, its sound pack, intro and theme). The file's last name
// is matched ignoring case. 0 when loaded; -1 when the file is missing, hidden, empty, of a
// newer version (after the upgrade message), or not a compiled rule set: not laid out as
// one, damaged, cut short or holding a value no compile gives (after a message saying so);
// the rule set in force is then untouched. Bytes after the section's end are ignored.
int32_t LoadUnitDefinitionString(Game& game, const std::filesystem::path& path);

} // namespace vellumar
