// The tags of a template line: the line marks ("%S", "%M", "%N") and the questions of each
// prompt type, with their slots, defaults, dependent-slot rules and answer checks.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "input/key_names.h"
#include "toolbox/pickers.h"
#include "toolbox/template_interpreter.h"
#include "toolbox/text_files.h"
#include "unitdefs/value_parsers.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

constexpr std::string_view kTextHeading = "Unit Builder";
constexpr std::string_view kInputErrorHeading = "Input Error";
constexpr std::string_view kYesNoHeading = "Unit Definition";
constexpr std::string_view kAddTerrainQuestion = "Would you like to add additional terrain?";
constexpr int kRepeatBase = 150; // slot of field n of repetition k: 150 + 10 (k - 1) + n
constexpr int kRepeatStride = 10;
constexpr int kTerrainResetSlot = 101;
// Text answers written as typed, without double quotes: the description and the factions.
constexpr std::array<int, 2> kUnquotedSlots = {71, 103};

// A slot whose answer suppresses the questions of others.
struct DependentSlotRule {
    int controlling;
    std::array<int, 7> dependents; // 0 ends the list
    std::string_view offValue;
};
constexpr std::array<DependentSlotRule, 4> kDependentSlotRules = {{
    {21, {37, 38, 39}, "0"},
    {29, {30, 32, 46, 47, 48, 49, 50}, "FALSE"},
    {46, {47, 48, 49}, "FALSE"},
    {41, {42}, ""},
}};

struct Question {
    std::string code; // "TF" or one upper-case character
    std::string prompt;
    std::string argument; // what follows the slot part
    std::string defaultValue;
    std::string templateDefault; // the text between the tag's parentheses
    bool several = false;
};

std::string ErrorMissingPrompt(std::string_view tag) {
    return "*Error - Missing prompt in [" + std::string(tag) + "]";
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// What reading a slot part leads to.
enum class SlotRead { Ask, EndRepetition, Leave };

// Whether to add a repetition: the answer offered adds nothing, so that Enter through the
// offered answers keeps the terrains as they are.
SlotRead AskToAdd(Toolbox& toolbox) {
    const Reply reply = toolbox.Ask(std::string(kAddTerrainQuestion), "", Reply::No);
    if (reply == Reply::Left) return SlotRead::Leave;
    if (reply == Reply::No) toolbox.state.TerrainAddState = 1;
    return reply == Reply::Yes ? SlotRead::Ask : SlotRead::EndRepetition;
}

// Whether a repetition's first field may go on: asks for a further repetition when its
// slot holds nothing.
SlotRead RepetitionWanted(Toolbox& toolbox, int slot) {
    ToolboxState& state = toolbox.state;
    TemplateAnswers& answers = state.Answers;
    if (!answers.Contains(slot)) {
        if (state.TerrainAddState == 1) return SlotRead::EndRepetition;
        const SlotRead added = AskToAdd(toolbox);
        if (added == SlotRead::Ask) answers.Grow(kRepeatStride);
        return added;
    }
    if (!answers.Text(slot).empty()) return SlotRead::Ask;
    const SlotRead added = AskToAdd(toolbox);
    if (added == SlotRead::Ask) state.TerrainAddState = 2;
    return added;
}

// The answer a slot part that does not lead to a question gives.
std::string NotAsked(SlotRead read) {
    return std::string(read == SlotRead::Leave ? kLeaveRun : kDropLine);
}

// Reads the slot number at the start of `text` into TemplateSlot and drops it (with a ","
// after it). Ask unless a repetition ends here or the player left.
SlotRead ReadSlotPart(Toolbox& toolbox, std::string& text, const TemplateRun& run) {
    ToolboxState& state = toolbox.state;
    state.TemplateSlot = 0;
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        ++digits;
    if (digits == 0) return SlotRead::Ask;
    const int number = digits > 5 ? 99999 : std::stoi(text.substr(0, digits));
    text.erase(0, digits);
    if ((number <= kTerrainResetSlot && text.empty()) || number == kTerrainResetSlot)
        state.TerrainAddState = 0;
    if (StartsWith(text, ",")) text.erase(0, 1);
    int slot = number;
    if (run.repeatFlag) {
        slot = kRepeatBase + kRepeatStride * (run.repeatCount - 1) + number;
        if (number <= 1)
            if (const SlotRead wanted = RepetitionWanted(toolbox, slot); wanted != SlotRead::Ask)
                return wanted;
    }
    state.TemplateSlot = static_cast<int16_t>(std::min(slot, 32767));
    return SlotRead::Ask;
}

bool Suppressed(const TemplateAnswers& answers, int slot) {
    if (slot <= 0) return false;
    for (const DependentSlotRule& rule : kDependentSlotRules) {
        bool dependent = false;
        for (int d : rule.dependents)
            dependent = dependent || (d != 0 && d == slot);
        if (!dependent) continue;
        const std::string control = answers.Text(rule.controlling);
        if (control.empty() || Upper(control) == rule.offValue) return true;
    }
    return false;
}

std::string WithoutQuotes(std::string text) {
    if (text.size() > 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The whole number a text reads as, if it is a number.
std::optional<double> WholeNumber(std::string_view text) {
    return ReadNumber(Trim(text));
}

// Checks one entry of a text question: the answer to give back, or a message in `message`.
std::string CheckEntry(const Question& question, const std::string& entry, int slot,
                       std::string& message) {
    const auto quotedUnlessPlain = [&] {
        for (int plain : kUnquotedSlots)
            if (slot == plain) return entry;
        return Quoted(entry);
    };
    const char code = question.code[0];
    if (code == 'T' || code == 'W') return quotedUnlessPlain();
    if (code == 'A') {
        if (entry.size() != 1)
            message = "Error - only a single character is allowed - you entered " + entry;
        return quotedUnlessPlain();
    }
    if (code == 'K') {
        if (ParseKeyName(entry).keyCode == -1) message = "Error - bad keystroke name";
        return quotedUnlessPlain();
    }
    const std::optional<double> number = WholeNumber(entry);
    if (!number) {
        message = code == 'R' ? "Error - entered value is not numeric"
                              : "Error - Non-numeric value found " + entry;
        return entry;
    }
    if (code == 'B' && (*number < 0 || *number > 255))
        message = "Error - Value must be 0 through 255, you entered " + entry;
    return entry;
}

// The bounds of a range question, split at the first "-" from the second character on.
std::optional<std::pair<double, double>> RangeBounds(std::string_view argument) {
    const size_t dash = argument.find('-', 1);
    if (argument.empty() || dash == std::string_view::npos) return std::nullopt;
    const std::optional<double> low = WholeNumber(argument.substr(0, dash));
    const std::optional<double> high = WholeNumber(argument.substr(dash + 1));
    if (!low || !high) return std::nullopt;
    return std::make_pair(*low, *high);
}

// A range question never offers a value it would refuse: a current value outside its
// bounds (a unit that does not bombard has a range of 0) gives way to the template's own
// default, or else to the lowest value it takes.
std::string OfferedRangeValue(const Question& question, std::pair<double, double> bounds) {
    const auto accepted = [&](const std::string& text) {
        const std::optional<double> value = WholeNumber(text);
        return value && *value >= bounds.first && *value <= bounds.second;
    };
    if (question.defaultValue.empty() || accepted(question.defaultValue))
        return question.defaultValue;
    if (accepted(question.templateDefault)) return Trim(question.templateDefault);
    return std::to_string(static_cast<int>(bounds.first));
}

// The text questions: asked until an acceptable entry comes, or with the several-answers
// mark until an empty entry ends the list.
std::string AskText(Toolbox& toolbox, const Question& question, const TemplateRun& run) {
    Services& services = toolbox.game.services;
    std::optional<std::pair<double, double>> bounds;
    if (question.code == "R") {
        bounds = RangeBounds(question.argument);
        if (!bounds) return "*Error - range values are not numeric";
    }
    const int slot = toolbox.state.TemplateSlot;
    const std::string offered =
        bounds ? OfferedRangeValue(question, *bounds) : question.defaultValue;
    std::string collected;
    while (true) {
        const std::string entry =
            services.InputBox2(question.prompt, kTextHeading, offered, kHighPriorityText);
        if (entry.empty() && toolbox.InputBoxCancelled()) return std::string(kLeaveRun);
        if (entry.empty()) {
            if (run.optionalLine || !collected.empty())
                return collected.empty() ? collected : collected.substr(0, collected.size() - 2);
            services.MsgBox2("Error - This value must be entered.", kMsgBoxOk, kInputErrorHeading,
                             kHighPriority);
            continue;
        }
        std::string message;
        const std::string answer = CheckEntry(question, entry, slot, message);
        if (message.empty() && bounds) {
            const double value = *WholeNumber(entry);
            if (value < bounds->first || value > bounds->second)
                message = "Error - entered value is outside of range";
        }
        if (!message.empty()) {
            services.MsgBox2(message, kMsgBoxOk, kInputErrorHeading, kHighPriority);
            continue;
        }
        if (!question.several) return answer;
        collected += answer + ", ";
    }
}

std::string AskTrueFalse(Toolbox& toolbox, const Question& question, const std::string& held,
                         const std::string& parentheses) {
    const bool isFalse =
        SameUpper(held, "FALSE") || (!SameUpper(held, "TRUE") && SameUpper(parentheses, "F"));
    const std::string items = isFalse ? "|True|*False" : "|*True|False";
    const std::string answer =
        toolbox.game.services.picklist("p:" + question.prompt + items, 0, kHighPriorityText);
    return answer.empty() ? std::string(kLeaveRun) : answer; // only Escape answers nothing
}

std::string AskNumberedOption(Toolbox& toolbox, const Question& question, const std::string& held) {
    std::vector<std::string> options = SplitAt(question.argument, '|');
    const std::optional<double> chosen = WholeNumber(held);
    if (chosen && *chosen >= 0 && *chosen < static_cast<double>(options.size()))
        options[static_cast<size_t>(*chosen)].insert(0, "*");
    const std::string answer = toolbox.game.services.picklist(
        "p:" + question.prompt + "|" + Join(options, "|"), -1, kHighPriorityText);
    if (answer.empty() && !options.empty()) return std::string(kLeaveRun);
    const std::optional<double> position = WholeNumber(answer);
    if (!position || *position <= 1) return {};
    return std::to_string(static_cast<int>(*position) - 1);
}

std::string UnitNames(const RuleSet& rules) {
    std::vector<std::string> names;
    for (int type = 1; type <= rules.UnitTypeCount; ++type)
        if (!rules.Type(type).Name.empty()) names.push_back(rules.Type(type).Name);
    return Join(names, "|");
}

std::string ProductionNames(const RuleSet& rules) {
    std::vector<std::string> names;
    if (const std::string units = UnitNames(rules); !units.empty()) names.push_back(units);
    for (size_t terrain = 1; terrain < rules.Terrains.size(); ++terrain)
        if (!rules.Terrains[terrain].TerrainName.empty())
            names.push_back(rules.Terrains[terrain].TerrainName);
    // A build list holds the works 1 to 3; removing a mine field is what laying one becomes
    // on a mined cell, so it is never listed.
    for (size_t work = 0; work < kListedWorksKinds; ++work)
        names.emplace_back(kWorksKindNames[work]);
    return Join(names, "|");
}

// The production list as the unit-definition compiler reads it: it knows the mine-field
// work by its word "MINEFIELD", not by the name the list speaks.
std::string ProductionAnswer(std::string answer) {
    constexpr std::string_view kSpoken = kWorksKindNames[2], kWord = "MINEFIELD";
    for (size_t at = answer.find(kSpoken); at != std::string::npos;
         at = answer.find(kSpoken, at + kWord.size()))
        answer.replace(at, kSpoken.size(), kWord);
    return answer;
}

std::string AskFromList(Toolbox& toolbox, const Question& question, const std::string& options,
                        const TemplateRun& run) {
    const std::optional<std::string> picked =
        SpecialPick(toolbox.game.services, question.prompt,
                    MergeLists(question.defaultValue, options), question.several, run.optionalLine);
    if (!picked) return std::string(kLeaveRun);
    const std::string& answer = *picked;
    // Choosing none of several is an answer: on a line that must stay (a terrain without
    // flags) the tag goes and the line is kept.
    if (answer.empty() && question.several && !run.optionalLine)
        return std::string(kKeepLineEmptyTag);
    return answer;
}

std::string AskQuestion(Toolbox& toolbox, Question& question, const std::string& parentheses,
                        const TemplateRun& run) {
    const RuleSet& rules = toolbox.game.Rules;
    const std::string held = toolbox.state.Answers.Text(toolbox.state.TemplateSlot);
    const std::string& code = question.code;
    if (code == "TF") return AskTrueFalse(toolbox, question, held, parentheses);
    if (code == "?") {
        switch (toolbox.Ask(question.prompt, kYesNoHeading, Reply::Yes)) {
        case Reply::Yes:
            return std::string(kKeepLineEmptyTag);
        case Reply::No:
            return std::string(kDropLine);
        case Reply::Left:
            return std::string(kLeaveRun);
        }
    }
    if (code == "V") return AskNumberedOption(toolbox, question, held);
    if (code == "L") return AskFromList(toolbox, question, question.argument, run);
    if (code == "U") return AskFromList(toolbox, question, UnitNames(rules), run);
    if (code == "P")
        return ProductionAnswer(AskFromList(toolbox, question, ProductionNames(rules), run));
    if (code == "F") {
        const auto& factions = rules.General.ValidFactions;
        if (factions.empty()) return std::string(kDropLine);
        return AskFromList(toolbox, question, Join(factions, "|"), run);
    }
    static constexpr std::string_view kTextCodes = "TWAKBIR";
    if (code.size() == 1 && kTextCodes.find(code[0]) != std::string_view::npos)
        return AskText(toolbox, question, run);
    return "*Error - invalid % operator ";
}

// "%N" and its slot part: the repetition's number, unless the repetition ends or the
// player deletes the terrain it stands for. The answer offered keeps the terrain.
std::string RepetitionNumber(Toolbox& toolbox, std::string slotPart, TemplateRun& run) {
    ++run.repeatCount;
    const std::string number = std::to_string(run.repeatCount);
    if (const SlotRead read = ReadSlotPart(toolbox, slotPart, run); read != SlotRead::Ask)
        return NotAsked(read);
    const TerrainTable& terrains = toolbox.game.Rules.Terrains;
    const auto index = static_cast<size_t>(run.repeatCount);
    if (index >= terrains.size() || terrains[index].TerrainName.empty()) return number;
    switch (toolbox.Ask("Would you like to delete the terrain " + terrains[index].TerrainName + "?",
                        "", Reply::No)) {
    case Reply::Yes:
        return std::string(kDropRepetition);
    case Reply::Left:
        return std::string(kLeaveRun);
    case Reply::No:
        break;
    }
    return number;
}

} // namespace

std::string ParseTagPrompt(Toolbox& toolbox, std::string_view tagText, TemplateRun& run) {
    const std::string tag = Trim(tagText);
    const std::string upper = Upper(tag);
    if (upper == "%S") {
        run.optionalLine = true;
        return {};
    }
    if (upper == "%M") return std::string(kRepeatLine);
    if (StartsWith(upper, "%N")) return RepetitionNumber(toolbox, tag.substr(2), run);

    const size_t first = tag.find('\'');
    if (first == std::string::npos) return ErrorMissingPrompt(tagText);
    const size_t second = tag.find('\'', first + 1);
    if (second == std::string::npos) {
        if (first != 0) return ErrorMissingPrompt(tagText);
        return "*Error - missing % value after apostrophe";
    }
    Question question;
    question.prompt = tag.substr(first + 1, second - first - 1);
    std::string spec = Trim(tag.substr(second + 1));
    if (StartsWith(spec, "*")) {
        question.several = true;
        spec.erase(0, 1);
    }
    if (!StartsWith(spec, "%")) return "*Error - missing % value after apostrophe";
    const DelimitedText parts = SplitAroundDelimiters(spec.substr(1) + " ", "(", ")");
    std::string argument = parts.before;
    const std::string parentheses = parts.between;

    const bool trueFalse = SameUpper(argument.substr(0, 2), "TF");
    question.code = trueFalse ? "TF" : Upper(argument.substr(0, 1));
    argument.erase(0, trueFalse ? 2 : 1);
    toolbox.state.TemplateSlot = 0;
    if (question.code != "?") {
        if (const SlotRead read = ReadSlotPart(toolbox, argument, run); read != SlotRead::Ask)
            return NotAsked(read);
        if (Suppressed(toolbox.state.Answers, toolbox.state.TemplateSlot)) return {};
        const std::string held = toolbox.state.Answers.Text(toolbox.state.TemplateSlot);
        question.defaultValue = held.empty() ? parentheses : held;
        if (!trueFalse && held.empty() && StartsWith(argument, "\"")) {
            argument.erase(0, 1);
            question.defaultValue = run.lastAnswer;
        }
        question.defaultValue = WithoutQuotes(question.defaultValue);
    }
    question.argument = argument;
    question.templateDefault = parentheses;
    return AskQuestion(toolbox, question, parentheses, run);
}

} // namespace vellumar::toolbox
