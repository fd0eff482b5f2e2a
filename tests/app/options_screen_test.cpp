/*
 * Checks the options screen's logic without a window or a list. StepOption gives the value that
 * follows when Space is pressed, and OptionStatus gives the text for a value. The last tests join
 * them: FillOptionEntries makes entries from the settings, StepOptionEntry changes them, and
 * ReadBackOptionEntries stores them again. Until that last call the changes live in the entries
 * alone.
 */
#include "app/options_screen.h"

#include <gtest/gtest.h>

namespace vellumar {
namespace {

// Neighbouring values form one check each, so {95, 100, 0, 5} tests 95 to 100, 100 to 0 and 0 to
// 5.
struct StepCase {
    int16_t Kind;
    std::vector<int16_t> Values; // a start value and the values Space steps it to
};

// GoogleTest prints a failing parameter with this operator; without it the message would show raw
// bytes.
std::ostream& operator<<(std::ostream& out, const StepCase& c) {
    return out << "kind " << c.Kind;
}

class OptionStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(OptionStepTest, SpaceStepsAndWraps) {
    const StepCase& c = GetParam();
    for (size_t k = 1; k < c.Values.size(); ++k)
        EXPECT_EQ(StepOption(c.Kind, c.Values[k - 1]), c.Values[k]) << "from " << c.Values[k - 1];
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OptionStepTest,
    ::testing::Values(StepCase{1, {-1, 0, -1}}, StepCase{1, {5, -1}}, StepCase{2, {3, 4, 1}},
                      StepCase{3, {2, 3, 1}}, StepCase{4, {9, 10, 1}}, StepCase{5, {3, 4, 1}},
                      StepCase{6, {9, 10, 0}}, StepCase{7, {20, 21, -10}},
                      StepCase{8, {95, 100, 0, 5}}, StepCase{9, {95, 100, 0, 5}},
                      StepCase{10, {1, 2, 0}}, StepCase{11, {1, 2, 0}}),
    [](const auto& info) {
        // Test names allow no minus sign, so a negative start is written as 0. The index keeps
        // names unique: the case {20, 21, -10} becomes Kind7From20_7.
        return "Kind" + std::to_string(info.param.Kind) + "From" +
               std::to_string(info.param.Values[0] < 0 ? 0 : info.param.Values[0]) + "_" +
               std::to_string(info.index);
    });

TEST(OptionStatus, TextsOfEachKind) {
    struct Case {
        int16_t Kind, Value;
        std::string Text;
        int16_t After;
    };
    for (const Case& c : std::vector<Case>{{1, -1, "true", -1},
                                           {1, 3, "False", 3},
                                           {2, 4, "Numeric", 4},
                                           {2, 7, "", 7},
                                           {4, 1, "1 (slowest)", 1},
                                           {4, 10, "10 (fastest)", 10},
                                           {5, 2, "eSpeak NG voice", 3},
                                           {5, 4, "No Speech", 0},
                                           {7, -10, "-10", -10},
                                           {10, 2, "Braille", 2},
                                           {11, 0, "Take turns by Time Period", 0}}) {
        // OptionStatus takes the value by reference and may replace it, as 2 by 3 and 4 by 0 for
        // kind 5, so it needs a copy that can change.
        int16_t value = c.Value;
        EXPECT_EQ(OptionStatus(c.Kind, value), c.Text) << c.Kind << " " << c.Value;
        EXPECT_EQ(value, c.After) << c.Kind << " " << c.Value;
    }
}

std::vector<OptionLine> Lines() {
    return {{"Speech: ", 65, 5},
            {"SAPI rate: ", 67, 4},
            {"Music volume: ", 59, 9},
            {"Enemy cue: ", 57, 1},
            {"Unit lists, one line: ", 75, 1},
            {"City naming: ", 23, 2},
            {"Unknown: ", 99, 1},
            {"Turn mode: ", 76, 11}};
}

TEST(OptionsScreen, StepsApplyAndReadBack) {
    GameOptions options;
    std::vector<OptionEntry> entries = FillOptionEntries(options, Lines());
    EXPECT_EQ(entries[0].Shown(), "Speech: Screen Reader");
    EXPECT_EQ(entries[6].Shown(), "Unknown: False");

    // Speech is still the screen reader, so the step is ignored and the rate stays at 5.
    StepOptionEntry(entries, 1); // the voice rate waits for the voice
    EXPECT_EQ(entries[1].Value, 5);
    StepOptionEntry(entries, 0);
    EXPECT_EQ(entries[0].Value, 2);
    EXPECT_EQ(entries[0].Shown(), "Speech: eSpeak NG voice");
    // Every other line takes one step: music goes from 25 to 30, the enemy cue from -1 to 0, the
    // turn mode from 0 to 1. The unknown line steps too, but has no setting to be stored in.
    for (size_t k = 2; k < entries.size(); ++k)
        StepOptionEntry(entries, k);

    ReadBackOptionEntries(options, entries);
    EXPECT_EQ(options.SpeechSystem, 3);
    EXPECT_EQ(options.MusicVolume, 30);
    EXPECT_EQ(options.EnemyCueOn, 0);
    // The start flags, 71 = 64 + 4 + 2 + 1, lack bit 256, so it can only come from the step.
    EXPECT_EQ(options.UnitListFlags & 256, 256);
    EXPECT_EQ(options.CarrierSummaryCopy, -1);
    EXPECT_EQ(options.NumericOptions[9], 2);
    EXPECT_EQ(options.TurnMode, 1);
    EXPECT_TRUE(options.ContinuousTurns());
}

TEST(OptionsScreen, SpeechStepFromVoiceToFourSavesScreenReader) {
    GameOptions options;
    options.SpeechSystem = 3;
    std::vector<OptionEntry> entries = FillOptionEntries(options, Lines());
    // The rate is stepped while speech is still 3; the step after it leaves the voice.
    StepOptionEntry(entries, 1);
    EXPECT_EQ(entries[1].Value, 6); // the voice is on: the rate steps
    StepOptionEntry(entries, 0);
    EXPECT_EQ(entries[0].Shown(), "Speech: No Speech");
    ReadBackOptionEntries(options, entries);
    // 4 is shown as "No Speech" but stored as 1, so the player is not left without speech. The
    // rate changed before is kept all the same.
    EXPECT_EQ(options.SpeechSystem, 1);
    EXPECT_EQ(options.SapiRate, 6);
}

} // namespace
} // namespace vellumar
