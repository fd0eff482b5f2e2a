// The text a caller describes a pick list with: "|"-separated items, a "p:" prompt,
// "label:value" lines and a "*" on the line to start on; and how the chosen line becomes
// the answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar::dialogs {

// A pick list shows at most this many lines; the rest of its text is not read.
inline constexpr int kMaxPickListLines = 99;

struct PickListLine {
    std::string shown; // the text in the list, without its "*"
    std::string value; // what choosing it answers (empty: the same as Cancel)
};

struct PickListSpec {
    std::vector<std::string> promptsRead; // every prompt item, in the order read
    std::vector<PickListLine> lines;      // line k (1-based) is lines[k - 1]
    int starredLine = 0;                  // the last line that began with "*", 0 for none
    size_t longestShown = 0;              // length of the longest shown text

    // The prompt shown: the last prompt item, or empty.
    std::string Prompt() const { return promptsRead.empty() ? std::string() : promptsRead.back(); }
};

// Reads a pick list's text from left to right. Never fails: an empty item is an empty
// line, and everything after the 99th line (prompts too) is ignored.
PickListSpec ParsePickListSpec(std::string_view text);

// The 1-based line to select when the list opens: the starred line; else a positive
// ReturnValueAsPosition naming an existing line; else line 1. 0 when there are no lines.
int PickListStartLine(const PickListSpec& spec, int16_t returnValueAsPosition);

// The answer once the window has closed. chosenLine is the number the closing control
// stored (empty after Cancel). With ReturnValueAsPosition not 0 the number itself is the
// answer; otherwise the chosen line's value, or "" when the number names no line.
std::string PickListAnswer(const PickListSpec& spec, std::string_view chosenLine,
                           int16_t returnValueAsPosition);

} // namespace vellumar::dialogs
