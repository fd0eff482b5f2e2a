// The toolbox's choices from lists and its defaults: one or several items picked with the
// spoken pick list, earlier choices marked in a list, unit lists turned into names, and
// current rule-set values stored as template defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/toolbox.h"

namespace vellumar {
class Services;
struct RuleSet;
} // namespace vellumar

namespace vellumar::toolbox {

// The names of the engineering works 1 to 4, as lists of production offer them.
inline constexpr std::array<std::string_view, 4> kWorksKindNames = {
    "Land", "Water", "Lay Mine Field", "Remove Mine Field"};
inline constexpr size_t kListedWorksKinds = 3; // the works a build list can hold

inline constexpr std::string_view kSelectedMark = " (selected)";
inline constexpr std::string_view kSelectNothing = "Select nothing";
inline constexpr std::string_view kFinishedSelection = "Finished selection";

// The options of a "|" list with the earlier answers (a "," list) marked " (selected)",
// the first of them also as the default ("*"). Names compare trimmed, in any case.
std::string MergeLists(std::string_view earlierAnswers, std::string_view options);

// One item of a "|" list, or with `several` every item the player selects until
// "Finished selection" (joined by ", "). With `optional`, "Select nothing" is offered and
// gives the empty text; without it a single choice is asked until an item is chosen. A
// list without items gives the empty text at once. nullopt when the player leaves the list
// by Escape.
std::optional<std::string> SpecialPick(Services& services, std::string_view prompt,
                                       std::string_view list, bool several, bool optional);

// The names of a list of unit types (and, with production, of works and terrains, each
// terrain marked "*"), joined by ","; unit types first, works second, terrains last.
std::string MakeUnitNameList(const RuleSet& rules, const std::vector<int16_t>& codes,
                             bool withProduction);

// Template defaults: a number or a text as text; a flag of the kind "TF" as "True" or
// "False"; a flag of another kind appends the kind and "," when set.
void PVal(TemplateAnswers& answers, int slot, std::string_view text);
void PVal(TemplateAnswers& answers, int slot, int16_t number);
void PValFlag(TemplateAnswers& answers, int slot, int16_t flag, std::string_view kind);

} // namespace vellumar::toolbox
