/*
 * Turns a "|"-separated text into lines and prompts, finds the line to open on and turns the
 * chosen line number into the answer. ParsePickListSpec builds the spec that the other two
 * functions read, and line numbers are 1-based throughout, so line k is stored at k - 1.
 * "p:Pick|A:1|*B" gives the prompt "Pick", the lines A (value 1) and B (value B), and starredLine
 * 2.
 */
#include "dialogs/pick_list_spec.h"

#include <algorithm>
#include <charconv>

namespace vellumar::dialogs {
namespace {

// An item whose text before its first colon is "p" or "P" (and that is not starred).
bool IsPromptItem(std::string_view item) {
    return item.size() >= 2 && (item[0] == 'p' || item[0] == 'P') && item[1] == ':';
}

// An item splits at its first colon, so "a:b:c" shows a and answers b:c; without a colon the text
// serves as both.
PickListLine ReadLineItem(std::string_view item) {
    PickListLine line;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
        line.shown = std::string(item);
        line.value = std::string(item);
    } else {
        line.shown = std::string(item.substr(0, colon));
        line.value = std::string(item.substr(colon + 1));
    }
    if (!item.empty() && item[0] == '*') {
        // "*text" shows and answers "text"; "*label:value" shows label, answers value.
        line.shown.erase(0, 1);
        // The empty test guards substr(1), which throws on an empty string, as the value of
        // "*label:" is.
        if (!line.value.empty() && std::string_view(line.value).substr(1) == line.shown) {
            line.value = line.shown;
        }
    }
    return line;
}

} // namespace

PickListSpec ParsePickListSpec(std::string_view text) {
    PickListSpec spec;
    size_t start = 0;
    while (static_cast<int>(spec.lines.size()) < kMaxPickListLines) {
        const size_t bar = text.find('|', start);
        const std::string_view item = text.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (IsPromptItem(item)) {
            spec.promptsRead.emplace_back(item.substr(2));
        } else {
            spec.lines.push_back(ReadLineItem(item));
            if (!item.empty() && item[0] == '*')
                spec.starredLine = static_cast<int>(spec.lines.size());
            spec.longestShown = std::max(spec.longestShown, spec.lines.back().shown.size());
        }
        // Tested after the item is stored, so a text ending in "|" gives a last empty line.
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // An empty text is no line at all, not one empty line.
    if (text.empty()) spec.lines.clear();
    return spec;
}

int PickListStartLine(const PickListSpec& spec, int16_t returnValueAsPosition) {
    const int count = static_cast<int>(spec.lines.size());
    if (count == 0) return 0;
    if (spec.starredLine > 0) return spec.starredLine;
    if (returnValueAsPosition > 0 && returnValueAsPosition <= count) return returnValueAsPosition;
    return 1;
}

std::string PickListAnswer(const PickListSpec& spec, std::string_view chosenLine,
                           int16_t returnValueAsPosition) {
    if (returnValueAsPosition != 0) return std::string(chosenLine);
    int number = 0;
    const auto [end, error] =
        std::from_chars(chosenLine.data(), chosenLine.data() + chosenLine.size(), number);
    // "3x" stops short of the end and a number too large for int sets error; both give the empty
    // answer, as Cancel does.
    if (chosenLine.empty() || error != std::errc() || end != chosenLine.data() + chosenLine.size())
        return {};
    if (number < 1 || number > static_cast<int>(spec.lines.size())) return {};
    return spec.lines[static_cast<size_t>(number - 1)].value;
}

} // namespace vellumar::dialogs
