// A player at the toolbox's questions: every question is recorded; a question whose text
// holds a scripted key gets the scripted answer (each once, in order); any other is
// answered as Enter would: the input box's default, the pick list's marked item (else its
// first), an Ok box's Ok. A yes/no question nobody scripted fails the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/recording_services.h"
#include "toolbox/text_files.h"

namespace vellumar::toolbox::test {

class ScriptedPlayer : public vellumar::test::RecordingServices {
  public:
    void On(std::string key, std::string answer) {
        texts_.push_back({std::move(key), std::move(answer)});
    }
    void OnYesNo(std::string key, int16_t answer) { numbers_.push_back({std::move(key), answer}); }
    // Answers computed from the question, tried after the scripted keys.
    std::function<std::optional<std::string>(std::string_view)> pickRule;
    std::function<std::optional<int16_t>(std::string_view)> yesNoRule;
    // The desktop's close while a question whose text holds this is up: from it on, every
    // question is answered as the program ends it.
    std::string endsOn;

    bool AllScriptUsed() const { return texts_.empty() && numbers_.empty(); }

    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                    int16_t) override {
        if (Ask(vellumar::test::DialogKind::MsgBox, text, heading)) return kAnswerCancel;
        for (auto it = numbers_.begin(); it != numbers_.end(); ++it)
            if (text.find(it->first) != std::string_view::npos) {
                const int16_t answer = it->second;
                numbers_.erase(it);
                return answer;
            }
        if (yesNoRule)
            if (const std::optional<int16_t> answer = yesNoRule(text)) return *answer;
        if ((type & 15) == kMsgBoxOk) return kAnswerOk;
        ADD_FAILURE() << "Unscripted question: \"" << text << "\"";
        return kAnswerCancel;
    }

    std::string InputBox2(std::string_view prompt, std::string_view heading,
                          std::string_view defaultValue, std::string_view) override {
        if (Ask(vellumar::test::DialogKind::InputBox, prompt, heading)) return {};
        if (std::optional<std::string> answer = Scripted(prompt)) return *answer;
        return std::string(defaultValue);
    }

    std::string picklist(std::string_view spec, int16_t returnValueAsPosition,
                         std::string_view) override {
        if (Ask(vellumar::test::DialogKind::PickList, spec, {})) return {};
        std::optional<std::string> answer = Scripted(spec);
        if (!answer && pickRule) answer = pickRule(spec);
        std::vector<std::string> items = SplitAt(spec, '|');
        items.erase(items.begin()); // the prompt
        if (!answer) {
            answer = items.empty() ? "" : items.front();
            for (const std::string& item : items)
                if (StartsWith(item, "*")) answer = item;
        }
        if (StartsWith(*answer, "*")) answer->erase(0, 1);
        if (returnValueAsPosition == 0 || answer->empty()) return *answer;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == *answer || items[i] == "*" + *answer) return std::to_string(i + 1);
        return {};
    }

  private:
    // A question that comes back whatever the answer (an answer the editor refuses for
    // ever) would never end the test: it ends there, failed.
    static constexpr size_t kMostQuestions = 5000;
    // Records the question; true when the program is ending and it is left as its Cancel
    // leaves it. Asked again and again as the program ends, it ends the test, failed.
    bool Ask(vellumar::test::DialogKind kind, std::string_view text, std::string_view heading) {
        if (asked.size() >= kMostQuestions)
            throw std::runtime_error("endless questions, the last: " + std::string(text));
        asked.push_back({kind, std::string(text), std::string(heading)});
        if (!endsOn.empty() && text.find(endsOn) != std::string_view::npos) ending = true;
        return LeftAsTheProgramEnds(kind, text);
    }

    std::optional<std::string> Scripted(std::string_view question) {
        for (auto it = texts_.begin(); it != texts_.end(); ++it)
            if (question.find(it->first) != std::string_view::npos) {
                std::string answer = it->second;
                texts_.erase(it);
                return answer;
            }
        return std::nullopt;
    }

    std::deque<std::pair<std::string, std::string>> texts_;
    std::deque<std::pair<std::string, int16_t>> numbers_;
};

} // namespace vellumar::toolbox::test
