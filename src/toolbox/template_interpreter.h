// The template interpreter: a template is the text of a section of a unit-definition file
// with questions written into it as bracketed tags. Each tag is asked through the spoken
// dialogs and replaced by its answer; tags can also make a line optional, drop it, or
// repeat it as often as the player wants. Every answer is kept in an answer slot, so a
// later run over the same slots offers it as the default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/toolbox.h"

namespace vellumar::toolbox {

// Answers with a meaning of their own.
inline constexpr std::string_view kDropLine = "MES1";         // the line is dropped
inline constexpr std::string_view kDropRepetition = "MES10";  // this repetition is dropped
inline constexpr std::string_view kRepeatLine = "MES2";       // the line repeats
inline constexpr std::string_view kKeepLineEmptyTag = "MES0"; // the tag gives nothing
// The player left a question by Escape: the run ends and gives nothing, so the editor
// writes nothing and the file stays as it was.
inline constexpr std::string_view kLeaveRun = "MES99";

// State of one run over a template.
struct TemplateRun {
    std::string savedLine;
    bool repeatFlag = false;
    int16_t repeatCount = 0;
    bool optionalLine = false;
    std::string lastAnswer;
};

// The lines of a template file (any line ends); empty with the reason in `error` when it
// cannot be read.
std::vector<std::string> ReadTemplateLines(const std::string& path, std::string& error);

// Runs the template's lines: every kept line followed by CR LF, or the empty text when a
// fault of the template aborted the run (it is shown) or the player left a question. As with a file
// read line by line until it ends, the last line is never interpreted. `unit` changes nothing.
std::string UDFBuilder(Toolbox& toolbox, const std::vector<std::string>& lines, int16_t unit);

// The text that replaces one tag, or an answer with a meaning of its own.
std::string ParseTagPrompt(Toolbox& toolbox, std::string_view tagText, TemplateRun& run);

} // namespace vellumar::toolbox
