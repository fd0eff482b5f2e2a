#include "toolbox/template_interpreter.h"

#include "toolbox/text_files.h"
#include "world/game.h"

namespace vellumar::toolbox {

namespace {

constexpr std::string_view kErrorAnswer = "*Error";
constexpr std::string_view kTemplateErrorHeading = "Error in Template input file";

enum class TagOutcome { Replaced, LineDropped, Aborted };

// Acts on one answer as the control answers say; `answer` becomes the replacing text.
TagOutcome ApplyAnswer(Toolbox& toolbox, std::string& answer, TemplateRun& run,
                       bool optionalBefore) {
    if (answer == kLeaveRun) return TagOutcome::Aborted;
    if (StartsWith(answer, kErrorAnswer)) {
        toolbox.game.services.MsgBox2(answer, kMsgBoxOk, kTemplateErrorHeading, kHighPriority);
        return TagOutcome::Aborted;
    }
    if (answer == kDropLine) {
        run.repeatFlag = false;
        return TagOutcome::LineDropped;
    }
    if (answer == kDropRepetition) return TagOutcome::LineDropped;
    if (answer == kRepeatLine) {
        run.repeatFlag = true;
        answer.clear();
    } else if (!optionalBefore && run.optionalLine) {
        answer.clear();
    } else if (answer.empty()) {
        return TagOutcome::LineDropped;
    } else if (answer == kKeepLineEmptyTag) {
        answer.clear();
        run.lastAnswer.clear();
    } else {
        run.lastAnswer = answer;
    }
    ToolboxState& state = toolbox.state;
    state.Answers.Set(state.TemplateSlot, answer);
    state.TemplateSlot = 0;
    return TagOutcome::Replaced;
}

// Replaces the tags of a line, from its start again after each answer.
TagOutcome SubstituteTags(Toolbox& toolbox, std::string& line, TemplateRun& run) {
    while (true) {
        const DelimitedText parts = SplitAroundDelimiters(line, "[", "]");
        // No pair, or an empty tag: the rest of the line stays as it is.
        if (parts.secondPosition == 0 || parts.between.empty()) return TagOutcome::Replaced;
        const bool optionalBefore = run.optionalLine;
        std::string answer = ParseTagPrompt(toolbox, parts.between, run);
        const TagOutcome outcome = ApplyAnswer(toolbox, answer, run, optionalBefore);
        if (outcome != TagOutcome::Replaced) {
            toolbox.state.TemplateSlot = 0;
            return outcome;
        }
        line = parts.before + answer + parts.after;
    }
}

} // namespace

std::vector<std::string> ReadTemplateLines(const std::string& path, std::string& error) {
    std::string text;
    const int16_t result = ReadTextFile(path, text);
    if (result != 0) {
        // An empty template holds no lines; only a missing or unreadable one is a failure.
        if (StartsWith(text, "File is empty.")) return {};
        error = text;
        return {};
    }
    return SplitLines(text);
}

std::string UDFBuilder(Toolbox& toolbox, const std::vector<std::string>& lines, int16_t) {
    TemplateRun run;
    std::string output;
    size_t next = 0;
    while (true) {
        run.optionalLine = false;
        std::string line;
        if (run.repeatFlag) {
            line = run.savedLine;
        } else {
            if (next + 1 >= lines.size()) break; // the read that reaches the end ends the run
            line = lines[next++];
            run.repeatCount = 0;
            run.savedLine = line;
        }
        line = Trim(line);
        if (StartsWith(line, "'")) continue;
        if (line.empty()) {
            output += kCrLf;
            continue;
        }
        const TagOutcome outcome = SubstituteTags(toolbox, line, run);
        if (outcome == TagOutcome::Aborted) return {};
        if (outcome == TagOutcome::LineDropped) continue;
        output += line + std::string(kCrLf);
        if (line.empty()) output += kCrLf;
    }
    return output;
}

} // namespace vellumar::toolbox
