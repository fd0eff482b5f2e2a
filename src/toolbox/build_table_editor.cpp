// The build-table editor: per faction, land portion and game stage, the per cent of cities
// producing each unit type and the largest share of all units each type may reach; the
// whole table is written as the file's build-table section.
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "toolbox/editors.h"
#include "toolbox/text_files.h"
#include "unitdefs/value_parsers.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

// This text and kCancel are both shown as list items and compared with the answer that comes back,
// so display and comparison must keep using the same constant.
constexpr std::string_view kFinishSelection = "Finish selection";
constexpr std::string_view kCancel = "Cancel";
// Both tags are in upper case because they are searched for in an upper-cased copy of the file.
// The opening one stops before its bracket so that it matches "<BuildTable>" as well as
// "<BuildTable=Name>".
constexpr std::string_view kBuildTableOpen = "<BUILDTABLE";
constexpr std::string_view kBuildTableClose = "</BUILDTABLE>";
constexpr int kProduction = 1;
constexpr int kUnitPercentage = 2;
// Portions, stages and kinds are numbered from 1, so entry 0 of each name table is an empty
// filler.
constexpr std::array<std::string_view, 4> kPortionNames = {"", "MainlyLand", "LandAndSea",
                                                           "MainlyWater"};
constexpr std::array<std::string_view, 4> kStageNames = {"", "EarlyGame", "MiddleGame",
                                                         "LaterGame"};
constexpr std::array<std::string_view, 3> kKindNames = {"", "Production", "UnitPercentage"};

// One step through the table: the faction, portion and stage being filled in, and how many
// portions and stages the run goes through. A count of 1 means that the table is not split that
// way, and the wording and tags then ignore the matching name table.
struct Pass {
    int faction = 1;
    int portion = 1;
    int stage = 1;
    int portions = 1;
    int stages = 1;
};

// A stored share as the per cent the player reads: at most seven significant digits.
std::string PercentText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value * 100.0f));
    return text;
}

// Despite the name this returns the stored fraction, so 0.25 stands for 25 per cent and callers
// scale it for display. The table takes the stage and kind before the portion, unlike the field
// order of Pass.
float Percent(const RuleSet& rules, const Pass& pass, int kind, int type) {
    return rules.Builds.At(pass.faction, pass.stage, kind, pass.portion, type);
}

std::string DisplayName(const UnitTypeDefinition& type) {
    return type.NamePlural.empty() ? type.Name : type.NamePlural;
}

// Decides whether a type is listed for a faction: it needs a positive build time and either no
// faction list at all or an entry equal to the faction's name, compared through SameUpper.
bool Eligible(const RuleSet& rules, int type, int faction) {
    const UnitTypeDefinition& unit = rules.Type(type);
    if (unit.BuildTime <= 0) return false;
    if (unit.FactionList.empty()) return true;
    const auto& factions = rules.General.ValidFactions;
    // Faction numbers start at 1 and the vector at 0. A number outside the vector falls back to an
    // empty name instead of reading past its end.
    const std::string name =
        faction >= 1 && faction <= static_cast<int>(factions.size()) ? factions[faction - 1] : "";
    for (const std::string& entry : unit.FactionList)
        if (SameUpper(entry, name)) return true;
    return false;
}

// The whole number an answer reads as, when it is a number.
std::optional<double> WholeNumber(const std::string& answer) {
    return ReadNumber(Trim(answer));
}

// The type list of one pass and the total of its production per cents.
std::string TypeList(const RuleSet& rules, const Pass& pass, int lastType, int& total) {
    // Each item ends with the type's number in parentheses, which ItemType reads back from the
    // answer. The item of lastType gets a star in front.
    std::string items;
    total = 0;
    for (int type = 1; type <= rules.UnitTypeCount; ++type) {
        if (!Eligible(rules, type, pass.faction)) continue;
        const float production = Percent(rules, pass, kProduction, type) * 100.0f;
        items += std::string(type == lastType ? "|*" : "|") + rules.Type(type).Name + " " +
                 PercentText(Percent(rules, pass, kProduction, type)) + "%, Max Units " +
                 PercentText(Percent(rules, pass, kUnitPercentage, type)) + "%, (" +
                 std::to_string(type) + ")";
        // The sum is rounded to a whole number after each type, not once at the end: 33.3 and 33.3
        // give 33, then 66. AssignPass compares this whole number with 100.
        total = static_cast<int>(std::nearbyint(static_cast<float>(total) + production));
    }
    return items;
}

// The type an item stands for: the number in the last parentheses, which the list writes
// itself (a name may hold parentheses of its own).
int ItemType(const std::string& item) {
    // Searching from the right skips parentheses in the name: "Tank (heavy) 20%, Max Units 50%,
    // (7)" yields 7. An item without a readable number yields 0, and the caller checks the result
    // with IsType.
    const size_t open = item.rfind('(');
    if (open == std::string::npos) return 0;
    const std::optional<double> number =
        WholeNumber(item.substr(open + 1, item.find(')', open) - open - 1));
    return number ? static_cast<int>(*number) : 0;
}

// Asks a type's production per cent; true when an acceptable one was stored.
bool AskProduction(Toolbox& toolbox, const Pass& pass, int type) {
    // A refused answer stores nothing and returns false, after which AssignPass shows the type
    // list again.
    RuleSet& rules = toolbox.game.Rules;
    const std::string answer = toolbox.game.services.InputBox2(
        "Enter the percent of cities you would like producing " + DisplayName(rules.Type(type)) +
            ": ",
        "Percent Production ", PercentText(Percent(rules, pass, kProduction, type)),
        kHighPriorityText);
    const std::optional<double> number = WholeNumber(answer);
    if (!number) {
        toolbox.Error("Value must be numeric");
        return false;
    }
    if (*number < 0 || *number > 100) {
        toolbox.Error("Value must be numeric and be between 0 and 100");
        return false;
    }
    // The answer goes into the rule set at once as a fraction, 25 becoming 0.25. Cancelling later
    // therefore leaves the file untouched but does not take back the values already entered. The
    // sum over all types is not checked here; the list shows it on the next round.
    rules.Builds.Set(pass.faction, pass.stage, kProduction, pass.portion, type,
                     static_cast<float>(*number) / 100.0f);
    return true;
}

// Asks the largest share of every type given a production per cent, until each answer is
// acceptable. False when the player leaves by Escape: the editor then writes nothing.
bool AskMaximumShares(Toolbox& toolbox, const Pass& pass) {
    RuleSet& rules = toolbox.game.Rules;
    for (int type = 1; type <= rules.UnitTypeCount; ++type) {
        // A type without production in this pass is not asked about, and its stored share stays as
        // it is.
        if (Percent(rules, pass, kProduction, type) <= 0) continue;
        const float share = Percent(rules, pass, kUnitPercentage, type);
        // A share of 0 counts as not yet set, so 100, meaning no limit, is offered in its place.
        const std::string offered = share == 0 ? "100" : PercentText(share);
        while (true) {
            const std::string answer = toolbox.game.services.InputBox2(
                "Enter the maximum portion that " + DisplayName(rules.Type(type)) +
                    " can be of all existing units (0 to 100):",
                "Max Unit Percent", offered, kHighPriorityText);
            // An empty answer alone does not prove that the player left, so the dialog is asked as
            // well. An empty answer that was not a cancellation goes on to the number check below.
            if (answer.empty() && toolbox.InputBoxCancelled()) return false;
            const std::optional<double> number = WholeNumber(answer);
            if (number && *number >= 0 && *number <= 100) {
                rules.Builds.Set(pass.faction, pass.stage, kUnitPercentage, pass.portion, type,
                                 static_cast<float>(*number) / 100.0f);
                break;
            }
            toolbox.Error("Input not numeric or les than 0 or greater than 100");
        }
    }
    return true;
}

// One portion and stage of the chosen faction. False when the player cancels or leaves.
bool AssignPass(Toolbox& toolbox, const Pass& pass) {
    const RuleSet& rules = toolbox.game.Rules;
    const std::string portionText = pass.portions == 1 ? "ignoring all land and sea portions"
                                                       : std::string(kPortionNames[pass.portion]);
    const std::string stageText =
        pass.stages == 1 ? "for entire length of game" : std::string(kStageNames[pass.stage]);
    // No type has number 0, so the first list carries no star on a type.
    int lastType = 0;
    // The list is rebuilt on every round, so the percentages, the total and the star reflect the
    // answer just stored.
    while (true) {
        int total = 0;
        std::string items = TypeList(rules, pass, lastType, total);
        // Finishing is offered only while the rounded total is exactly 100. With 60 and 30
        // assigned the total is 90, and the player must assign more or cancel.
        if (total == 100) items += "|*" + std::string(kFinishSelection);
        items += "|" + std::string(kCancel);
        const std::string prompt =
            "p:" + portionText + " " + stageText +
            (total == 0 ? " - Select a unit type for assignment - percent total="
                        : " Select another unit type for assignment - percent total=") +
            std::to_string(total);
        const std::string answer =
            toolbox.game.services.picklist(prompt + items, 0, kHighPriorityText);
        // The fixed items are tested before ItemType, because they carry no type number. The star
        // that the list put in front of the finishing item is not expected in the answer.
        if (answer == kFinishSelection) break;
        if (answer.empty() || answer == kCancel) return false;
        const int type = ItemType(answer);
        if (!rules.IsType(type)) continue;
        if (AskProduction(toolbox, pass, type)) lastType = type;
    }
    // Maximum shares come last because the questions depend on which types ended up with
    // production.
    return AskMaximumShares(toolbox, pass);
}

// One stage-and-kind line, or empty when it has no item.
std::string StageLine(const RuleSet& rules, const Pass& pass, int kind, const std::string& stage) {
    std::vector<std::string> items;
    for (int type = 1; type <= rules.UnitTypeCount; ++type) {
        const float value = Percent(rules, pass, kind, type);
        // Zero values are left out of the line. With 60 and 40 stored, the early production line
        // reads "<EarlyGameProduction:  Tank=60,  Infantry=40>", the second space before each name
        // coming from here.
        if (value > 0) items.push_back(" " + rules.Type(type).Name + "=" + PercentText(value));
    }
    if (items.empty()) return {};
    return "<" + stage + std::string(kKindNames[kind]) + ": " + Join(items, ", ") + ">" +
           std::string(kCrLf);
}

} // namespace

// The whole build table as section text: every faction, portion and stage with values.
std::string BuildTableSectionText(const RuleSet& rules, int portions, int stages) {
    const std::string crLf(kCrLf);
    // A bound below 1 still counts as one faction, so a rule set without factions gets its table
    // too.
    const int factionBound = rules.BuildTableFactions < 1 ? 1 : rules.BuildTableFactions;
    const auto& factions = rules.General.ValidFactions;
    std::string section;
    for (int faction = 1; faction <= factionBound; ++faction) {
        std::string factionText;
        for (int portion = 1; portion <= portions; ++portion) {
            std::string portionText;
            for (int stage = 1; stage <= stages; ++stage) {
                // The initialiser follows the field order of Pass; the last two values are the
                // counts, not positions.
                const Pass pass{faction, portion, stage, portions, stages};
                const std::string stageName =
                    stages == 1 ? "EntireGame" : std::string(kStageNames[stage]);
                portionText += StageLine(rules, pass, kProduction, stageName);
                portionText += StageLine(rules, pass, kUnitPercentage, stageName);
            }
            // Empty portions, and below them empty factions, are dropped before their tags are
            // added, so the section holds no empty pair of tags.
            if (portionText.empty()) continue;
            factionText +=
                "<LandPortion=" +
                (portions == 1 ? std::string("All") : std::string(kPortionNames[portion])) + ">" +
                crLf + portionText + "</LandPortion>" + crLf;
        }
        if (factionText.empty()) continue;
        const std::string name =
            faction <= static_cast<int>(factions.size()) ? factions[faction - 1] : "";
        // With a single faction the opening tag carries no name.
        section += (factionBound == 1 ? "<BuildTable>" : "<BuildTable=" + name + ">") + crLf +
                   factionText + "</BuildTable>" + crLf;
    }
    return section;
}

// The text with every old build-table section removed and the new one where the first
// stood, or at the end when there was none.
std::string PutBuildTable(const std::string& text, const std::string& section) {
    // Positions found in the upper-cased copy are used to cut the original text, which relies on
    // Upper keeping the length unchanged.
    const std::string upper = Upper(text);
    const size_t first = upper.find(kBuildTableOpen);
    if (first == std::string::npos) return text + section;
    std::string result = text.substr(0, first) + section;
    size_t from = first;
    while (from != std::string::npos) {
        size_t end = upper.find(kBuildTableClose, from);
        if (end == std::string::npos) return result;
        end += kBuildTableClose.size();
        // The line break after a closing tag goes with the old section, since the new section
        // brings its own; otherwise each rewrite would leave a blank line behind.
        if (upper.compare(end, kCrLf.size(), kCrLf) == 0) end += kCrLf.size();
        const size_t next = upper.find(kBuildTableOpen, end);
        // Text between two old sections is kept. With A, old, B, old, C the result is A, new, B,
        // C.
        result += text.substr(end, next == std::string::npos ? std::string::npos : next - end);
        from = next;
    }
    return result;
}

void BuildTableUDF(Toolbox& toolbox, const std::string& path) {
    RuleSet& rules = toolbox.game.Rules;
    Services& services = toolbox.game.services;
    if (toolbox.Yes("Would you like to clear the build percentages?", "")) {
        // Both modes go back to 0, meaning undecided, so that the two questions below are asked
        // again. The percentages are cleared for every faction, not only the one picked next.
        rules.LandPortionAllMode = 0;
        rules.EntireGameMode = 0;
        std::fill(rules.Builds.Values().begin(), rules.Builds.Values().end(), 0.0f);
    }
    std::string text;
    // Reading now stops the run before the long series of questions if the file cannot be read.
    // The text that is finally changed is read again at the end.
    if (ReadTextFile(path, text) != 0) return toolbox.Error("Error reading file: " + text);
    Pass pass;
    const auto& factions = rules.General.ValidFactions;
    // With fewer than two factions there is nothing to choose and the pass keeps faction 1.
    if (factions.size() >= 2) {
        const std::string answer =
            services.picklist("p:Select the faction|" + Join(factions, "|"), -1, kHighPriorityText);
        // The answer to this list is read as the item's position counted from 1, not as its text,
        // and it becomes the faction number directly.
        const std::optional<double> position = WholeNumber(answer);
        if (!position || *position < 1) return;
        pass.faction = static_cast<int>(*position);
    }
    // The mode is -1 for a split by portion and 1 for none. It stays in the rule set, so a later
    // run on the same rules asks only if the values were cleared. The game-stage mode below works
    // alike.
    if (rules.LandPortionAllMode == 0)
        rules.LandPortionAllMode =
            toolbox.Yes("Would you like to determine production by portion of land in the map?",
                        "Land Portion")
                ? -1
                : 1;
    if (rules.EntireGameMode == 0)
        rules.EntireGameMode =
            toolbox.Yes("Would you like to determine production by time in the game?",
                        "Game Stage Production")
                ? -1
                : 1;
    pass.portions = rules.LandPortionAllMode == 1 ? 1 : 3;
    pass.stages = rules.EntireGameMode == 1 ? 1 : 3;
    services.MsgBox2("You will now be assigning percents to production points (like cities), and "
                     "assigning maximum unit percentages in play for each unit type.  There may "
                     "be different percentages and maximums depending on the land portion and "
                     "how many turns have been played.",
                     kMsgBoxOk, "Build Table", kHighPriority);
    // The loops count in the fields of the pass itself, so AssignPass sees the current step. Split
    // both ways this makes nine passes, and leaving any one of them ends the editor before
    // anything is written.
    for (pass.portion = 1; pass.portion <= pass.portions; ++pass.portion)
        for (pass.stage = 1; pass.stage <= pass.stages; ++pass.stage)
            if (!AssignPass(toolbox, pass)) return;
    // The section covers all factions, not just the one edited, because PutBuildTable removes
    // every old section, including those of the others.
    const std::string section = BuildTableSectionText(rules, pass.portions, pass.stages);
    // The clipboard is filled before the file is touched, so the section is still at hand if
    // reading or writing fails below.
    toolbox.SetClipboard(section);
    services.Say("Unit UDF saved to clipboard", 0);
    if (ReadTextFile(path, text) != 0) return toolbox.Error("UDF file is empty");
    std::string updated = PutBuildTable(text, section);
    if (WriteTextFile(path, updated) != 0) return toolbox.Error("Error write file " + path);
    services.Say(path + " modified", 0);
}

} // namespace vellumar::toolbox
