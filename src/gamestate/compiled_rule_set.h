// Compiled rule sets (".udf"): the rule set as one packed section in a file of its own.
#pragma once

#include <filesystem>
#include <string>

#include "world/rule_set.h"

namespace vellumar {

// Writes the rule set's packed section as the whole file (crash-safe: a temporary file in
// the same folder, then renamed). False, with the reason in `error`, when it cannot.
bool SaveCompiledRuleSet(const std::filesystem::path& path, const RuleSet& rules,
                         std::string& error);

} // namespace vellumar
