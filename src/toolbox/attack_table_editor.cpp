// The attack-table editor: for one attacking unit type after another, how it treats each
// target type, asked by yes/no questions and pick lists and written as "<UnitAttacked=...>"
// lines in place of the block's old attack table.
#include <optional>

#include "toolbox/editors.h"
#include "toolbox/text_files.h"
#include "toolbox/unit_blocks.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

constexpr std::string_view kQuestionHeading = "VLR";
constexpr std::string_view kNoEvading = "No Evading";
constexpr std::string_view kAttackImpossible = "AttackImpossible";
constexpr std::string_view kAttackPriority4 = "AttackPriority4";
constexpr std::string_view kBombardPriority4 = "BombardPriority4";
constexpr std::string_view kAttackTableClose = "</ATTACKTABLE>";

// A list answers one of its items; only Escape answers nothing.
std::optional<std::string> Pick(Toolbox& toolbox, const std::string& list) {
    std::string answer = toolbox.game.services.picklist(list, 0, kHighPriorityText);
    if (answer.empty()) return std::nullopt;
    return answer;
}

// Attacker and target of one and the same faction: every entry of one equals every entry
// of the other.
bool SameSingleFaction(const UnitTypeDefinition& attacker, const UnitTypeDefinition& target) {
    if (attacker.FactionList.empty() || target.FactionList.empty()) return false;
    for (const std::string& mine : attacker.FactionList)
        for (const std::string& theirs : target.FactionList)
            if (!SameUpper(mine, theirs)) return false;
    return true;
}

// The items of one target's line, each ", " and a keyword; nullopt when the player leaves
// one of its lists by Escape.
std::optional<std::string> TargetItems(Toolbox& toolbox, const UnitTypeDefinition& attacker,
                                       const UnitTypeDefinition& target) {
    std::string items;
    bool impossible = false;
    bool adjacent = false;
    bool moveTo = false;
    const std::string& me = attacker.ShortName;
    const std::string& them = target.ShortName;
    if (attacker.Moves > 0) {
        const bool sameMedium = (attacker.ByLand != 0 && target.ByLand != 0) ||
                                (attacker.BySea != 0 && target.BySea != 0);
        if (!sameMedium) {
            items += ", " + std::string(kAttackImpossible);
        } else {
            const std::optional<std::string> answer =
                Pick(toolbox, "P:" + me + "  Attacking " + them +
                                  "|AttackImpossible|AttackPriority1|AttackPriority2|"
                                  "AttackPriority3|AttackPriority4");
            if (!answer) return std::nullopt;
            const std::string& priority = *answer;
            impossible = priority == kAttackImpossible;
            if (priority != kAttackPriority4) items += ", " + priority;
            if (!impossible) {
                if (attacker.Hits > 0 &&
                    toolbox.Yes(me + " attack " + target.Name + "  even if badly damaged?",
                                kQuestionHeading))
                    items += ", AttackEvenWhenDamaged";
                if (toolbox.Yes(attacker.Name + " attack when " + them + " is Adjacent?",
                                kQuestionHeading)) {
                    items += ", AttackClose";
                    adjacent = true;
                    if (toolbox.Yes("Auto Attack " + them + " with " + me + "?", kQuestionHeading))
                        items += ", AutoAttack";
                }
            }
            if (attacker.MaxBombards > 0 || !impossible) {
                if (toolbox.Yes(me + " moves towards " + them + "?", kQuestionHeading)) {
                    items += ", MoveToAttack";
                    moveTo = true;
                }
            }
            if (!(adjacent && moveTo)) {
                std::string list = "p:" + me + " evades " + them + "|" + std::string(kNoEvading);
                if (!adjacent && !moveTo) list += "|EvadeClose, EvadeFar";
                if (!adjacent) list += "|EvadeClose";
                if (!moveTo) list += "|EvadeFar";
                const std::optional<std::string> evasion = Pick(toolbox, list);
                if (!evasion) return std::nullopt;
                if (*evasion != kNoEvading) items += ", " + *evasion;
            }
        }
    }
    if (attacker.MaxBombards > 0) {
        const std::optional<std::string> bombard =
            Pick(toolbox, "P:" + me + " bombarding " + them +
                              "|NoBombard|BombardPriority1|BombardPriority2|BombardPriority3|"
                              "BombardPriority4");
        if (!bombard) return std::nullopt;
        if (*bombard != kBombardPriority4) items += ", " + *bombard;
    }
    return items.empty() ? ", DoNothing" : items;
}

// The attack table's lines for one attacker, each after a CR LF; nullopt when the player
// leaves by Escape, so that no line with an empty argument is ever written.
std::optional<std::string> TableText(Toolbox& toolbox, int attacker) {
    const RuleSet& rules = toolbox.game.Rules;
    std::string table;
    for (int target = 1; target <= rules.UnitTypeCount; ++target) {
        const UnitTypeDefinition& them = rules.Type(target);
        if (SameSingleFaction(rules.Type(attacker), them) || them.ShortName.empty()) continue;
        const std::optional<std::string> items = TargetItems(toolbox, rules.Type(attacker), them);
        if (!items) return std::nullopt;
        table += std::string(kCrLf) + "<UnitAttacked=" + them.ShortName + *items + ">";
    }
    return table;
}

// Puts the section in place of the block's old attack table, or before its closing tag.
// False when the block is not found.
bool PlaceSection(std::string& text, int attacker, const std::string& section) {
    const std::optional<UnitBlock> block = FindUnitBlock(text, attacker);
    if (!block || block->close == std::string::npos) return false;
    const size_t table = FindAttackTable(text, *block);
    if (table == std::string::npos) {
        text.insert(block->close, section);
        return true;
    }
    size_t end = Upper(text).find(kAttackTableClose, table);
    if (end == std::string::npos || end > block->close) {
        end = block->close;
    } else {
        end += kAttackTableClose.size();
        if (text.compare(end, kCrLf.size(), kCrLf) == 0) end += kCrLf.size();
    }
    text.replace(table, end - table, section);
    return true;
}

} // namespace

void BuildAttackTable(Toolbox& toolbox, const std::string& path) {
    const RuleSet& rules = toolbox.game.Rules;
    std::string text;
    if (ReadTextFile(path, text) != 0) return toolbox.Error("Error reading file: " + text);
    std::string list = "p:Select the unit you wish to enter into the attack table ";
    for (int type = 1; type <= rules.UnitTypeCount; ++type)
        if (!rules.Type(type).Name.empty()) list += "|" + rules.Type(type).Name;
    const std::string crLf(kCrLf);
    while (true) {
        const std::optional<std::string> answer = Pick(toolbox, list);
        if (!answer) return;
        int attacker = 0;
        for (int type = rules.UnitTypeCount; type >= 1; --type)
            if (SameUpper(rules.Type(type).Name, *answer)) attacker = type;
        if (attacker == 0) return;
        const UnitTypeDefinition& unit = rules.Type(attacker);
        if (unit.Moves <= 0 && unit.MaxBombards <= 0) {
            toolbox.game.services.Say("This unit does not need an Attack Table", 0);
            continue;
        }
        // Escape on a target's list leaves the editor; the attackers finished before it
        // are saved already, the one in hand is not written at all.
        const std::optional<std::string> table = TableText(toolbox, attacker);
        if (!table) return;
        const std::string section =
            crLf + "<AttackTable>" + crLf + *table + crLf + "</AttackTable>" + crLf;
        if (!PlaceSection(text, attacker, section))
            return toolbox.Error("Unit " + std::to_string(attacker) + " not found.");
        toolbox.game.services.Say("Unit " + unit.Name + " AttackTable created", 0);
        std::string written = text;
        if (WriteTextFile(path, written) != 0) return toolbox.Error("Error write file " + path);
    }
}

} // namespace vellumar::toolbox
