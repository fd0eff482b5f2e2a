// The toolbox's four section editors. Each works on the unit-definition text file at
// `path` with the rule-set tables that the toolbox run has just compiled from it, asks its
// questions through the spoken dialogs and writes the section into the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolbox/toolbox.h"

namespace vellumar {
struct RuleSet;
}

namespace vellumar::toolbox {

inline constexpr std::string_view kGeneralTemplateFile = "UnitDefinitionGeneral.txt";
inline constexpr std::string_view kUnitTemplateFile = "UnitTemplateControl.txt";

// The general section (settings and terrains) from the general template. With
// `createFlag` -1 a new file: the units' number and names are asked, and the section is
// written followed by one skeleton block per unit. With 0 the current values are offered
// and the section replaces everything before the file's first unit block. Always 0.
int16_t BuildGeneralUnitDefinition(Toolbox& toolbox, const std::string& path, int16_t createFlag);

// One unit block's body from the unit template, for a unit type the player picks; the
// block's attack table is kept. Offers further passes on the same unit.
void BuildUnitDefinition(Toolbox& toolbox, const std::string& path);

// The attack table of one attacking unit type after another, asked target by target.
void BuildAttackTable(Toolbox& toolbox, const std::string& path);

// The build table: production and largest shares per faction, land portion and stage.
void BuildTableUDF(Toolbox& toolbox, const std::string& path);

// The build table's section text: every faction with values, `portions` land portions
// (1: "All") and `stages` game stages (1: "EntireGame"); empty when every value is 0.
std::string BuildTableSectionText(const RuleSet& rules, int portions, int stages);

// The text with every build-table section removed and `section` where the first began,
// or appended when there was none.
std::string PutBuildTable(const std::string& text, const std::string& section);

} // namespace vellumar::toolbox
