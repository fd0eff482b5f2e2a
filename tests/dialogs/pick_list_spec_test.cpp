#include <gtest/gtest.h>

#include <string>

#include "dialogs/pick_list_spec.h"

namespace vellumar::dialogs {
namespace {

struct ParseCase {
    const char* text;
    std::string prompt;
    std::vector<std::pair<std::string, std::string>> lines; // shown, value
    int starredLine;
};

// A failing case names itself by its spec text.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PickListSpecParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PickListSpecParse, ReadsPromptLinesValuesAndStart) {
    const ParseCase& c = GetParam();
    const PickListSpec spec = ParsePickListSpec(c.text);
    EXPECT_EQ(spec.Prompt(), c.prompt);
    ASSERT_EQ(spec.lines.size(), c.lines.size());
    for (size_t k = 0; k < c.lines.size(); ++k) {
        EXPECT_EQ(spec.lines[k].shown, c.lines[k].first) << "line " << k + 1;
        EXPECT_EQ(spec.lines[k].value, c.lines[k].second) << "line " << k + 1;
    }
    EXPECT_EQ(spec.starredLine, c.starredLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickListSpecParse,
    ::testing::Values(
        ParseCase{"p:What is the maximum number of computer and human players?|2|3|4|5",
                  "What is the maximum number of computer and human players?",
                  {{"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}},
                  0},
        ParseCase{"P:Upper|True|*False", "Upper", {{"True", "True"}, {"False", "False"}}, 2},
        ParseCase{"p:Q|*True|False", "Q", {{"True", "True"}, {"False", "False"}}, 1},
        // label:value shows the label; further colons stay in the value.
        ParseCase{"Tank:7|Time:10:30", "", {{"Tank", "7"}, {"Time", "10:30"}}, 0},
        // A label ending in its colon answers the empty text.
        ParseCase{"Nothing:|x", "", {{"Nothing", ""}, {"x", "x"}}, 0},
        ParseCase{"*Tank:7", "", {{"Tank", "7"}}, 1},
        // Empty items are empty lines: at the start, in the middle, at the end.
        ParseCase{"|a||b|", "", {{"", ""}, {"a", "a"}, {"", ""}, {"b", "b"}, {"", ""}}, 0},
        // The last prompt is shown, the last star starts; a starred "p:" is a line.
        ParseCase{"p:one|*a|p:two|*b", "two", {{"a", "a"}, {"b", "b"}}, 2},
        ParseCase{"*p:x", "", {{"p", "x"}}, 1},
        // "p" without a colon is a line, not a prompt.
        ParseCase{"p|q", "", {{"p", "p"}, {"q", "q"}}, 0}, ParseCase{"", "", {}, 0},
        ParseCase{"p:Only a prompt", "Only a prompt", {}, 0}));

TEST(PickListSpec, ReadsNinetyNineLinesAndIgnoresTheRestPromptsIncluded) {
    std::string text = "p:first";
    for (int k = 1; k <= 120; ++k) {
        text += "|line" + std::to_string(k);
        if (k == 100) text += "|p:too late";
    }
    const PickListSpec spec = ParsePickListSpec(text);
    ASSERT_EQ(spec.lines.size(), 99u);
    EXPECT_EQ(spec.lines.back().shown, "line99");
    EXPECT_EQ(spec.Prompt(), "first");
}

TEST(PickListSpec, CountsTheLongestShownTextWithoutItsStar) {
    EXPECT_EQ(ParsePickListSpec("p:a long prompt is no line|*abcdef|abc:1234567890").longestShown,
              6u);
}

TEST(PickListSpec, StartLineIsTheStarElseAPositivePositionElseTheFirst) {
    const PickListSpec plain = ParsePickListSpec("a|b|c");
    EXPECT_EQ(PickListStartLine(plain, 0), 1);
    EXPECT_EQ(PickListStartLine(plain, -1), 1);
    EXPECT_EQ(PickListStartLine(plain, 3), 3);
    EXPECT_EQ(PickListStartLine(plain, 4), 1); // beyond the last line: the first
    EXPECT_EQ(PickListStartLine(ParsePickListSpec("a|*b|c"), 3), 2);
    EXPECT_EQ(PickListStartLine(ParsePickListSpec("p:nothing"), 1), 0);
}

TEST(PickListSpec, AnswerIsTheValueOrTheNumberAndEmptyOnCancel) {
    const PickListSpec spec = ParsePickListSpec("p:Q|2|Tank:7|Blank:");
    struct Case {
        const char* stored;
        int16_t asPosition;
        const char* answer;
    } cases[] = {
        {"1", 0, "2"}, {"1", -1, "1"}, {"2", 0, "7"}, {"2", 1, "2"}, {"3", 0, ""},  {"", 0, ""},
        {"", -1, ""},  {"x", 0, ""},   {"9", 0, ""},  {"0", 0, ""},  {"-1", 0, ""}, {"2x", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickListAnswer(spec, c.stored, c.asPosition), c.answer)
            << "stored " << c.stored << " as position " << c.asPosition;
    }
}

} // namespace
} // namespace vellumar::dialogs
