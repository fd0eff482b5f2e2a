// The rule-set section (`UnitTypeData`): the unit types, attack and production tables,
// general settings and terrains as one packed section. It opens every saved game, map and
// turn file and is the whole of a compiled rule-set file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gamestate/packed_string.h"
#include "gamestate/rule_set_index.h"
#include "world/rule_set.h"

namespace vellumar {

struct Game;

constexpr int16_t kUnitTypeDataVersion = 24;
// Type numbers the per-type counters of a game can hold.
constexpr int16_t kMaxReadableUnitType = 99;

inline constexpr std::string_view kRuleSetTooNewText =
    "You must upgrade your version of the program to use this Unit Definition";
inline constexpr std::string_view kRuleSetTooNewHeading = "Out Of Date Vellumar";

// Builds the section from the rule set; changes nothing. A rule set the section cannot
// hold (a count above 255, tables of the wrong size) gives the writer's error text
// ("\\ErrorUnitTypeData ...") in place of the section.
PackedString PackUnitTypeTable(const RuleSet& rules);

// Reads the section at the 1-based `position` into `out` and `index`, both built afresh:
// values an older section does not carry come from `current` (the rule set in force) and
// `currentIndex`. 0 on success with `position` after the section; -1 on failure. A version
// above the current one is refused with the upgrade message. Nothing of the game changes.
int16_t UnpackUnitTypeTable(Game& game, std::string_view data, int32_t& position, RuleSet& out,
                            RuleSetIndex& index);

// The whole road into the game: reads the section, and on success puts the new rule set
// and its index in force, sets the actions per turn, opens the rule set's sound pack, plays
// its intro and switches the theme music (not while the map builder is open). 0 on
// success; -1 on failure, with the rule set in force untouched. With `dropSoundPack` (a
// rule-set file) an older section that names no pack leaves none open, and the pack open
// before is closed.
int16_t ReadRuleSetSection(Game& game, std::string_view data, int32_t& position,
                           bool dropSoundPack = false);

// The second half of ReadRuleSetSection, for readers that stage the rule set first: puts a
// rule set that UnpackUnitTypeTable read (`version` its section's first byte) in force with
// its sound pack, intro and theme music.
void PutRuleSetInForce(Game& game, RuleSet rules, RuleSetIndex index, int version,
                       bool dropSoundPack);

// The display order of the unit types: 1..UnitTypeCount sorted by Order, stable.
std::vector<int16_t> BuildUnitTypeOrder(const RuleSet& rules);

} // namespace vellumar
