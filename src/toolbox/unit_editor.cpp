// The unit-block editor: one unit type's block body asked through the unit template with
// the type's current values as defaults; the block's attack table stays.
#include <array>
#include <utility>

#include "input/key_names.h"
#include "toolbox/editors.h"
#include "toolbox/pickers.h"
#include "toolbox/template_interpreter.h"
#include "toolbox/text_files.h"
#include "toolbox/unit_blocks.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

constexpr int kUnitHighestSlot = 100;
constexpr int kCityTypeSlot = 5;
constexpr int kReturnOnDamageSlot = 50;
constexpr int kAttributesSlot = 51;
constexpr int kDescriptionSlot = 71;
constexpr int kKeyModifierScale = 1000;

using Field = int16_t UnitTypeDefinition::*;
using TextField = std::string UnitTypeDefinition::*;

constexpr std::array<std::pair<int, TextField>, 13> kTextSlots = {{
    {2, &UnitTypeDefinition::ShortName},
    {3, &UnitTypeDefinition::NamePlural},
    {8, &UnitTypeDefinition::FriendlySymbol},
    {9, &UnitTypeDefinition::EnemySymbol},
    {20, &UnitTypeDefinition::BombardName},
    {33, &UnitTypeDefinition::DeathSound},
    {34, &UnitTypeDefinition::DamageSound},
    {35, &UnitTypeDefinition::DeathSoundOverride},
    {36, &UnitTypeDefinition::AttackSound},
    {37, &UnitTypeDefinition::BombardSound},
    {38, &UnitTypeDefinition::BombardDeathSound},
    {39, &UnitTypeDefinition::BombardMissSound},
    {47, &UnitTypeDefinition::NoFuelSound},
}};

constexpr std::array<std::pair<int, Field>, 23> kNumberSlots = {{
    {11, &UnitTypeDefinition::Hits},
    {12, &UnitTypeDefinition::DefenseBonus},
    {13, &UnitTypeDefinition::AttackBonus},
    {14, &UnitTypeDefinition::CoordinatedAttackCost},
    {21, &UnitTypeDefinition::DamageMin},
    {22, &UnitTypeDefinition::DamageMax},
    {23, &UnitTypeDefinition::DistanceProbabilityFar},
    {24, &UnitTypeDefinition::DistanceProbabilityNear},
    {25, &UnitTypeDefinition::MaxBombards},
    {26, &UnitTypeDefinition::MaxRange},
    {27, &UnitTypeDefinition::BuildTime},
    {28, &UnitTypeDefinition::FirstBuild},
    {29, &UnitTypeDefinition::Moves},
    {30, &UnitTypeDefinition::PercentChanceOfMove},
    {31, &UnitTypeDefinition::Size},
    {32, &UnitTypeDefinition::ComputerAI},
    {40, &UnitTypeDefinition::Order},
    {48, &UnitTypeDefinition::MaxFuel},
    {49, &UnitTypeDefinition::ReturnOnFuel},
    {kReturnOnDamageSlot, &UnitTypeDefinition::ReturnOnDamage},
    {60, &UnitTypeDefinition::HasRadar},
    {62, &UnitTypeDefinition::RadarRange},
    {70, &UnitTypeDefinition::MaxContents},
}};

constexpr std::array<std::pair<int, Field>, 9> kTrueFalseSlots = {{
    {4, &UnitTypeDefinition::ValidUnit},
    {5, &UnitTypeDefinition::CityType},
    {7, &UnitTypeDefinition::NoAllegiance},
    {46, &UnitTypeDefinition::UsesFuel},
    {63, &UnitTypeDefinition::VisibleOnRadar},
    {64, &UnitTypeDefinition::ByLand},
    {65, &UnitTypeDefinition::ByAir},
    {66, &UnitTypeDefinition::BySea},
    {68, &UnitTypeDefinition::AffectedByCitySentry},
}};

// The flags offered together in slot 51, in their order; two names end in a blank.
constexpr std::array<std::pair<std::string_view, Field>, 12> kAttributeFlags = {{
    {"CanSkipMove", &UnitTypeDefinition::CanSkipMove},
    {"CanRoam", &UnitTypeDefinition::CanRoam},
    {"CanFollow", &UnitTypeDefinition::CanFollow},
    {"CanMoveRandomly", &UnitTypeDefinition::CanMoveRandomly},
    {"CanSetDirection", &UnitTypeDefinition::CanSetDirection},
    {"CanSetPath", &UnitTypeDefinition::CanSetPath},
    {"CanAcquireFlightPath ", &UnitTypeDefinition::CanAcquireFlightPath},
    {"CanImpartFlightPath ", &UnitTypeDefinition::CanImpartFlightPath},
    {"CanDoSentryAnywhere", &UnitTypeDefinition::CanDoSentryAnywhere},
    {"CanDefendCity", &UnitTypeDefinition::CanDefendCity},
    {"CanShareCell", &UnitTypeDefinition::CanShareCell},
    {"CanTakeCity", &UnitTypeDefinition::CanTakeCity},
}};

constexpr std::array<std::pair<int, std::vector<int16_t> UnitTypeDefinition::*>, 3> kUnitLists = {{
    {41, &UnitTypeDefinition::ContainList},
    {44, &UnitTypeDefinition::RepairList},
    {45, &UnitTypeDefinition::FuelList},
}};

std::string FactionText(const UnitTypeDefinition& type) {
    std::string joined;
    for (const std::string& faction : type.FactionList)
        joined += Trim(faction) + ",";
    if (joined.size() > 1) joined.pop_back();
    return joined;
}

// The description as the template line gives it back: its last line end is the one the
// template adds after the line.
std::string DescriptionText(std::string description) {
    if (EndsWith(description, kCrLf)) description.resize(description.size() - kCrLf.size());
    return description;
}

bool HoldsOnlyItsName(const UnitTypeDefinition& unit) {
    return unit.BySea == 0 && unit.ByLand == 0 && unit.ByAir == 0;
}

// The type offered as the city of a rule set that has none: its first unit that holds
// only its name (a new file's first unit), whatever order the units are edited in.
int CityTypeOffered(const RuleSet& rules) {
    for (int type = 1; type <= rules.UnitTypeCount; ++type)
        if (rules.Type(type).CityType != 0) return 0;
    for (int type = 1; type <= rules.UnitTypeCount; ++type)
        if (HoldsOnlyItsName(rules.Type(type))) return type;
    return 0;
}

void PrefillUnitSlots(TemplateAnswers& answers, const RuleSet& rules, int16_t type) {
    const UnitTypeDefinition& unit = rules.Type(type);
    answers.Recreate(kUnitHighestSlot);
    PVal(answers, 1, unit.Name);
    if (HoldsOnlyItsName(unit)) {
        // A game needs a city type: so that the offered answers give a rule set a game
        // plays, one unit of a file without a city is offered as its city.
        if (CityTypeOffered(rules) == type) PValFlag(answers, kCityTypeSlot, -1, "TF");
        return;
    }
    for (const auto& [slot, field] : kTextSlots)
        PVal(answers, slot, unit.*field);
    for (const auto& [slot, field] : kNumberSlots)
        PVal(answers, slot, unit.*field);
    // 0 means the unit never turns home for its damage, and the compiler takes only 1 and
    // up: an empty default lets Enter drop the line rather than write one it refuses.
    if (unit.ReturnOnDamage == 0) answers.Set(kReturnOnDamageSlot, "");
    for (const auto& [slot, field] : kTrueFalseSlots)
        PValFlag(answers, slot, unit.*field, "TF");
    answers.Set(6, FactionText(unit));
    const int16_t key = unit.ListKeyStroke;
    PVal(answers, 10,
         KeyCodeToName(static_cast<int16_t>(key % kKeyModifierScale),
                       static_cast<int16_t>(key / kKeyModifierScale)));
    for (const auto& [slot, list] : kUnitLists)
        if (!(unit.*list).empty()) PVal(answers, slot, MakeUnitNameList(rules, unit.*list, false));
    if (!unit.BuildList.empty()) PVal(answers, 43, MakeUnitNameList(rules, unit.BuildList, true));
    for (const auto& [name, field] : kAttributeFlags)
        PValFlag(answers, kAttributesSlot, unit.*field, name);
    PVal(answers, kDescriptionSlot, DescriptionText(unit.Description));
}

// The type the player picks by name; 0 when cancelled or unknown.
int16_t PickUnitType(Toolbox& toolbox) {
    const RuleSet& rules = toolbox.game.Rules;
    std::string list = "p:Select the unit you wish to enter or edit ";
    for (int type = 1; type <= rules.UnitTypeCount; ++type)
        if (!rules.Type(type).Name.empty()) list += "|" + rules.Type(type).Name;
    const std::string answer = toolbox.game.services.picklist(list, 0, kHighPriorityText);
    if (answer.empty()) return 0;
    for (int type = 1; type <= rules.UnitTypeCount; ++type)
        if (SameUpper(rules.Type(type).Name, answer)) return static_cast<int16_t>(type);
    return 0;
}

// The file's text with the block body of `type` replaced; empty after a message.
std::string ReplaceBody(Toolbox& toolbox, const std::string& path, int16_t type,
                        const std::string& body) {
    std::string text;
    if (ReadTextFile(path, text) != 0) {
        toolbox.Error("UDF file is empty");
        return {};
    }
    const std::optional<UnitBlock> block = FindUnitBlock(text, type);
    if (!block) {
        toolbox.Error("Unit " + std::to_string(type) + " not found.");
        return {};
    }
    if (block->close == std::string::npos) {
        toolbox.Error("The </unit> command not found for the unit");
        return {};
    }
    const size_t table = FindAttackTable(text, *block);
    const size_t bodyEnd = table == std::string::npos ? block->close : table;
    const std::string crLf(kCrLf);
    return text.substr(0, block->tagEnd + 1) + crLf + body + crLf + text.substr(bodyEnd);
}

} // namespace

void BuildUnitDefinition(Toolbox& toolbox, const std::string& path) {
    Services& services = toolbox.game.services;
    std::string text;
    if (ReadTextFile(path, text) != 0) return toolbox.Error("Error reading file: " + text);
    int16_t type = 0;
    while (true) {
        if (type == 0) {
            type = PickUnitType(toolbox);
            if (type == 0) return;
            PrefillUnitSlots(toolbox.state.Answers, toolbox.game.Rules, type);
        }
        std::string error;
        const std::vector<std::string> lines =
            ReadTemplateLines(toolbox.ProgramFolder() + std::string(kUnitTemplateFile), error);
        if (!error.empty()) return toolbox.Error("Error 53 reading UnitTemplateControl File");
        const std::string pending = UDFBuilder(toolbox, lines, type);
        if (pending.empty()) return;
        toolbox.SetClipboard(pending);
        services.Say("Unit UDF saved to clipboard", 0);
        std::string updated = ReplaceBody(toolbox, path, type, pending);
        if (updated.empty()) return;
        services.Say("Unit " + std::to_string(type) + " created", 0);
        if (WriteTextFile(path, updated) != 0) return toolbox.Error("Error write file " + path);
        if (services.MsgBox2("Would you like to review and edit this unit?", kMsgBoxYesNo, "",
                             kHighPriority) != kAnswerYes)
            return;
    }
}

} // namespace vellumar::toolbox
