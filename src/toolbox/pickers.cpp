/*
 * Turns rule-set values into the defaults the template's questions offer, and the player's picks
 * back into answer text. List defaults are kept as comma lists in the answer slots; MergeLists
 * marks them in a "|" list of options, and SpecialPick runs the dialog on that marked list. The
 * marks travel inside the item texts, so the selected mark is stripped again before an answer is
 * given back. An empty text means that nothing was chosen, while nullopt means that the player
 * left.
 */
#include "toolbox/pickers.h"

#include "toolbox/text_files.h"
#include "world/rule_set.h"
#include "world/services.h"

namespace vellumar::toolbox {

namespace {

constexpr std::string_view kDefaultMark = "*";
constexpr int kFirstTerrainCode = -10; // a code below it is the terrain -(code + 10)

bool IsSelected(std::string_view item) {
    return EndsWith(item, "(selected)");
}

std::string WithoutSelectedMark(std::string_view item) {
    return std::string(item.substr(
        0, item.size() >= kSelectedMark.size() ? item.size() - kSelectedMark.size() : 0));
}

// The search goes on from where the part was cut out, so no position is skipped. The part must not
// be empty, since an empty one is found forever.
std::string RemoveAll(std::string text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

std::optional<std::string> PickOne(Services& services, std::string_view prompt,
                                   std::string_view list, bool optional) {
    const std::string items =
        (optional ? std::string(kSelectNothing) + "|" : "") + std::string(list);
    const std::string shown = prompt.empty() ? items : "P:" + std::string(prompt) + "|" + items;
    while (true) {
        std::string answer =
            RemoveAll(services.picklist(shown, 0, kHighPriorityText), kSelectedMark);
        // This has to come before "Select nothing" is cleared below, or that choice would look
        // like Escape.
        if (answer.empty()) return std::nullopt; // Escape: a list with items answers one
        if (answer == kSelectNothing) answer.clear();
        if (!answer.empty() || optional) return answer;
    }
}

std::optional<std::string> PickSeveral(Services& services, std::string_view prompt,
                                       std::string_view list, bool optional) {
    std::vector<std::string> items = SplitAt(list, '|');
    if (optional) items.insert(items.begin(), std::string(kSelectNothing));
    // The list opens on "Finished selection", so Enter keeps the choice as it stands (none
    // at all is a choice too: a terrain without flags); after a change it opens on the
    // item changed.
    for (std::string& item : items)
        if (StartsWith(item, kDefaultMark)) item.erase(0, kDefaultMark.size());
    std::string finished = std::string(kDefaultMark) + std::string(kFinishedSelection);
    while (true) {
        const std::string answer =
            services.picklist("P:" + std::string(prompt) + "|" + finished + "|" + Join(items, "|"),
                              0, kHighPriorityText);
        if (answer.empty()) return std::nullopt; // Escape
        finished = kFinishedSelection;
        // The old default mark goes before anything is compared, as answers are expected without
        // it. This also keeps two items from being marked and the chosen names free of "*".
        for (std::string& item : items)
            if (StartsWith(item, kDefaultMark)) item.erase(0, kDefaultMark.size());
        if (answer == kFinishedSelection) break;
        if (answer == kSelectNothing) return std::string();
        // A pick flips the item: "Water" becomes "*Water (selected)", and picked again it becomes
        // "*Water".
        const std::string changed =
            std::string(kDefaultMark) + (IsSelected(answer) ? WithoutSelectedMark(answer)
                                                            : answer + std::string(kSelectedMark));
        for (std::string& item : items)
            if (item == answer) {
                item = changed;
                break;
            }
    }
    // The names are joined in list order, not in the order they were picked.
    std::vector<std::string> chosen;
    for (const std::string& item : items)
        if (IsSelected(item)) chosen.push_back(WithoutSelectedMark(item));
    return Join(chosen, ", ");
}

} // namespace

std::string MergeLists(std::string_view earlierAnswers, std::string_view options) {
    std::vector<std::string> items = SplitAt(options, '|');
    const std::vector<std::string> earlier = SplitAt(earlierAnswers, ',');
    // The first match in the order of the options becomes the default, whatever the order of the
    // answers: "Water, Land" on "Land|Water|Air" gives "*Land (selected)|Water (selected)|Air".
    std::string mark(kDefaultMark);
    for (std::string& item : items)
        for (const std::string& answer : earlier) {
            const std::string name = Trim(answer);
            if (name.empty() || !SameUpper(Trim(item), name)) continue;
            item = mark + item + std::string(kSelectedMark);
            mark.clear();
            break;
        }
    return Join(items, "|");
}

std::optional<std::string> SpecialPick(Services& services, std::string_view prompt,
                                       std::string_view list, bool several, bool optional) {
    // The pick list answers a list without items at once and unshown: asking again would
    // never end, so such a list gives nothing, as a list of no factions does.
    if (list.empty() && !optional) return std::string();
    return several ? PickSeveral(services, prompt, list, optional)
                   : PickOne(services, prompt, list, optional);
}

std::string MakeUnitNameList(const RuleSet& rules, const std::vector<int16_t>& codes,
                             bool withProduction) {
    std::string names;
    for (int16_t code : codes)
        if (rules.IsType(code)) names += rules.Type(code).Name + ",";
    if (withProduction) {
        // Work codes run from -1 to -4, and code -1 is entry 0. The size is cast to int first,
        // because negating the unsigned size would wrap to a huge number.
        for (int16_t code : codes)
            if (code >= -static_cast<int>(kWorksKindNames.size()) && code <= -1)
                names += std::string(kWorksKindNames[static_cast<size_t>(-code - 1)]) + ",";
        // Code -12 is terrain 2: -(-12 + 10) = 2.
        for (int16_t code : codes)
            if (code < kFirstTerrainCode)
                names += "*" + rules.TerrainOf(-(code - kFirstTerrainCode)).TerrainName + ", ";
    }
    // A single unit type without a name leaves just ",", which counts as no names; the check also
    // keeps pop_back from an empty text.
    if (names.size() <= 1) return {};
    names.pop_back();
    return names;
}

void PVal(TemplateAnswers& answers, int slot, std::string_view text) {
    answers.Set(slot, std::string(text));
}

void PVal(TemplateAnswers& answers, int slot, int16_t number) {
    answers.Set(slot, std::to_string(number));
}

// "TF" replaces what the slot holds, while another kind is added to it, so several flags can share
// one slot when it starts empty.
void PValFlag(TemplateAnswers& answers, int slot, int16_t flag, std::string_view kind) {
    if (kind.empty()) return;
    if (SameUpper(kind, "TF")) return answers.Set(slot, flag != 0 ? "True" : "False");
    if (flag != 0) answers.Set(slot, answers.Text(slot) + std::string(kind) + ",");
}

} // namespace vellumar::toolbox
