#include "gamestate/compiled_rule_set.h"

namespace vellumar {

// Placeholder until the packed rule-set section lands.
bool SaveCompiledRuleSet(const std::filesystem::path&, const RuleSet&, std::string& error) {
    error = "compiled rule sets cannot be written yet";
    return false;
}

} // namespace vellumar
