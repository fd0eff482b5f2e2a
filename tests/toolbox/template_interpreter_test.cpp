// The template interpreter as tables of cases: line marks, prompt kinds, slots, dependent
// slots and repetitions, each with the questions a player is asked and the text it gives.
#include <gtest/gtest.h>

#include "support/recording_services.h"
#include "toolbox/template_interpreter.h"
#include "toolbox/text_files.h"
#include "world/game.h"

namespace vellumar::toolbox {
namespace {

using vellumar::test::RecordingServices;

enum class Ask { Input, Pick, YesNo };

struct Step {
    Ask kind;
    std::string answer;   // the text, or for YesNo "6" / "7" / "1"
    std::string expected; // text the question must hold
};

struct InterpreterCase {
    std::string name;
    std::string lines; // "\n" between lines; the last line is never interpreted
    std::vector<std::pair<int, std::string>> slots;
    std::vector<Step> script;
    std::string output;                                 // "|" stands for CR LF
    std::vector<std::pair<int, std::string>> kept = {}; // slots after the run
};

void PrintTo(const InterpreterCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CrLf(std::string text) {
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string("\r\n") : std::string(1, c);
    return out;
}

struct InterpreterFixture {
    explicit InterpreterFixture(int highestSlot = 100) { state.Answers.Recreate(highestSlot); }

    std::string Run(const std::string& lines) {
        Toolbox box{game, state, host};
        return UDFBuilder(box, SplitLines(lines), -1);
    }
    void Script(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.kind == Ask::Input) services.AnswerInputBox(step.answer, step.expected);
            if (step.kind == Ask::Pick) services.AnswerPickList(step.answer, step.expected);
            if (step.kind == Ask::YesNo)
                services.AnswerMsgBox(static_cast<int16_t>(std::stoi(step.answer)), step.expected);
        }
    }

    RecordingServices services;
    Game game{services};
    ToolboxState state;
    ToolboxHost host;
};

class InterpreterTest : public ::testing::TestWithParam<InterpreterCase> {};

TEST_P(InterpreterTest, AsksAndWrites) {
    const InterpreterCase& c = GetParam();
    InterpreterFixture f;
    for (const auto& [slot, value] : c.slots)
        f.state.Answers.Set(slot, value);
    f.Script(c.script);
    EXPECT_EQ(f.Run(c.lines), CrLf(c.output));
    EXPECT_TRUE(f.services.AllAnswersUsed());
    for (const auto& [slot, value] : c.kept)
        EXPECT_EQ(f.state.Answers.Text(slot), value) << "slot " << slot;
}

const std::string kEnd = "\n' end";

INSTANTIATE_TEST_SUITE_P(
    LineMarks, InterpreterTest,
    ::testing::Values(
        InterpreterCase{"LastLineIsNeverRead", "<A>\n<B>", {}, {}, "<A>|"},
        InterpreterCase{"CommentsGoEmptyLinesStay", "' note\n\n<A>" + kEnd, {}, {}, "|<A>|"},
        InterpreterCase{"OptionalLineDroppedWhenEmpty",
                        "[%S]<Count=[' How many' %I5]>" + kEnd,
                        {},
                        {{Ask::Input, "", "How many"}},
                        ""},
        InterpreterCase{"OptionalLineKeptWithEntry",
                        "[%S]<Count=[' How many' %I5]>" + kEnd,
                        {},
                        {{Ask::Input, "3", "How many"}},
                        "<Count=3>|",
                        {{5, "3"}}},
        InterpreterCase{"OptionalTagAloneGivesTwoEmptyLines", "[%S]" + kEnd, {}, {}, "||"},
        InterpreterCase{"YesAloneGivesTwoEmptyLines",
                        "[' Keep it' %?]" + kEnd,
                        {},
                        {{Ask::YesNo, "6", "Keep it"}},
                        "||"},
        InterpreterCase{"NoDropsTheLine",
                        "[' Keep it' %?]<A>\n<B>" + kEnd,
                        {},
                        {{Ask::YesNo, "7", "Keep it"}},
                        "<B>|"},
        InterpreterCase{"TwoOptionalMarksAlwaysDrop", "[%S][%S]<A>" + kEnd, {}, {}, ""},
        InterpreterCase{
            "EmptyTagEndsSubstitution", "<A=[]>[' x' %T1]" + kEnd, {}, {}, "<A=[]>[' x' %T1]|"},
        InterpreterCase{
            "AnswerHoldingATagIsReadAgainAndAborts",
            "<A=[' Name' %T1]>\n<B>" + kEnd,
            {},
            {{Ask::Input, "[x]", "Name"}, {Ask::YesNo, "1", "*Error - Missing prompt in [x]"}},
            ""}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    PromptKinds, InterpreterTest,
    ::testing::Values(
        InterpreterCase{"TextInQuotesDefaultUnquoted",
                        "<Name=[' Name' %T1(\"Tank\")]>" + kEnd,
                        {},
                        {{Ask::Input, "Big \"T\"", "Name"}},
                        "<Name=\"Big \"\"T\"\"\">|"},
        InterpreterCase{"DescriptionAsTyped",
                        "[' Text' %W71]" + kEnd,
                        {},
                        {{Ask::Input, "two \"words\"", "Text"}},
                        "two \"words\"|"},
        InterpreterCase{
            "SingleCharacterChecked",
            "<S=[' Symbol' %A8]>" + kEnd,
            {},
            {{Ask::Input, "ab", "Symbol"},
             {Ask::YesNo, "1", "Error - only a single character is allowed - you entered ab"},
             {Ask::Input, "a", "Symbol"}},
            "<S=\"a\">|"},
        InterpreterCase{"KeyNameChecked",
                        "<K=[' Key' %K10]>" + kEnd,
                        {},
                        {{Ask::Input, "Shift-Bogus", "Key"},
                         {Ask::YesNo, "1", "Error - bad keystroke name"},
                         {Ask::Input, "Shift-A", "Key"}},
                        "<K=\"Shift-A\">|"},
        InterpreterCase{"ByteRangeChecked",
                        "<B=[' Bonus' %B13]>" + kEnd,
                        {},
                        {{Ask::Input, "x", "Bonus"},
                         {Ask::YesNo, "1", "Error - Non-numeric value found x"},
                         {Ask::Input, "256", "Bonus"},
                         {Ask::YesNo, "1", "Error - Value must be 0 through 255, you entered 256"},
                         {Ask::Input, "255", "Bonus"}},
                        "<B=255>|"},
        InterpreterCase{"RangeWithNegativeLowerBound",
                        "<R=[' Shift' %R7,-5-5]>" + kEnd,
                        {},
                        {{Ask::Input, "6", "Shift"},
                         {Ask::YesNo, "1", "Error - entered value is outside of range"},
                         {Ask::Input, "-5", "Shift"}},
                        "<R=-5>|"},
        InterpreterCase{"RequiredTextCannotBeLeftEmpty",
                        "<N=[' Name' %T1]>" + kEnd,
                        {},
                        {{Ask::Input, "", "Name"},
                         {Ask::YesNo, "1", "Error - This value must be entered."},
                         {Ask::Input, "X", "Name"}},
                        "<N=\"X\">|"},
        InterpreterCase{
            "SeveralNumbersUntilEmpty",
            "<L=[' Values' *%I9]>" + kEnd,
            {},
            {{Ask::Input, "1", "Values"}, {Ask::Input, "2", "Values"}, {Ask::Input, "", "Values"}},
            "<L=1, 2>|"},
        InterpreterCase{"TrueFalseDefaultFromParentheses",
                        "<F=[' Flying' %TF65(F)]>" + kEnd,
                        {},
                        {{Ask::Pick, "False", "p: Flying|True|*False"}},
                        "<F=False>|"},
        InterpreterCase{"TrueFalseSlotBeatsParentheses",
                        "<F=[' Flying' %TF65(F)]>" + kEnd,
                        {{65, "true"}},
                        {{Ask::Pick, "True", "p: Flying|*True|False"}},
                        "<F=True>|"},
        InterpreterCase{"NumberedOptionPreselectsSlotValue",
                        "<V=[' Size' %V5None|Small|Large()]>" + kEnd,
                        {{5, "2"}},
                        {{Ask::Pick, "2", "p: Size|None|Small|*Large"}},
                        "<V=1>|"},
        InterpreterCase{"NumberedOptionZeroDropsLine",
                        "<V=[' Size' %V5None|Small|Large()]>" + kEnd,
                        {},
                        {{Ask::Pick, "1", "p: Size|None|Small|Large"}},
                        ""},
        InterpreterCase{"ListMergesEarlierAnswers",
                        "<C=[' Carries' *%L41Tank|Plane|Ship()]>" + kEnd,
                        {{41, "Tank, Ship"}},
                        {{Ask::Pick, "Finished selection",
                          "P: Carries|*Finished selection|Tank (selected)|Plane|Ship (selected)"}},
                        "<C=Tank, Ship>|"},
        // Choosing none of several keeps a line that has no optional mark.
        InterpreterCase{
            "NoneOfSeveralKeepsARequiredLine",
            "<T: ID=1, [' Flags' *%L3Rough|Wet()], Name=X>" + kEnd,
            {},
            {{Ask::Pick, "Finished selection", "P: Flags|*Finished selection|Rough|Wet"}},
            "<T: ID=1, , Name=X>|"},
        InterpreterCase{"NoneOfSeveralDropsAnOptionalLine",
                        "[%S]<C=[' Carries' *%L41Tank|Ship()]>" + kEnd,
                        {},
                        {{Ask::Pick, "Finished selection",
                          "P: Carries|*Finished selection|Select nothing|Tank|Ship"}},
                        ""},
        InterpreterCase{"ListWithoutParenthesesKeepsTrailingBlank",
                        "<C=[' One' %L2Tank|Ship]>" + kEnd,
                        {},
                        {{Ask::Pick, "Ship ", "P: One|Tank|Ship "}},
                        "<C=Ship >|"},
        InterpreterCase{"NoFactionsDropsTheLine", "<F=[' Factions' %F6]>" + kEnd, {}, {}, ""},
        InterpreterCase{"DittoOffersLastAnswer",
                        "<A=[' First' %T2]>\n<B=[' Second' %T3\"]>" + kEnd,
                        {},
                        {{Ask::Input, "x", "First"}, {Ask::Input, "y", "Second"}},
                        "<A=\"x\">|<B=\"y\">|"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    TemplateFaults, InterpreterTest,
    ::testing::Values(InterpreterCase{"MissingPrompt",
                                      "<A=[%T1]>\n<B>" + kEnd,
                                      {},
                                      {{Ask::YesNo, "1", "*Error - Missing prompt in [%T1]"}},
                                      ""},
                      InterpreterCase{
                          "MissingPercent",
                          "<A=[' x' T1]>\n<B>" + kEnd,
                          {},
                          {{Ask::YesNo, "1", "*Error - missing % value after apostrophe"}},
                          ""},
                      InterpreterCase{"InvalidOperator",
                                      "<A=[' x' %Z1]>" + kEnd,
                                      {},
                                      {{Ask::YesNo, "1", "*Error - invalid % operator "}},
                                      ""},
                      InterpreterCase{"RangeNotNumeric",
                                      "<A=[' x' %R1,a-b]>" + kEnd,
                                      {},
                                      {{Ask::YesNo, "1", "*Error - range values are not numeric"}},
                                      ""}),
    [](const auto& info) { return info.param.name; });

// The dependent-slot rules: a question is not asked, and its line goes, while the slot
// that controls it is empty or holds its off value.
struct DependentCase {
    std::string name;
    int controlling;
    std::string value;
    int dependent;
    bool asked;
};
void PrintTo(const DependentCase& c, std::ostream* os) {
    *os << c.name;
}
class DependentSlotTest : public ::testing::TestWithParam<DependentCase> {};

TEST_P(DependentSlotTest, SuppressesItsQuestions) {
    const DependentCase& c = GetParam();
    InterpreterFixture f;
    f.state.Answers.Set(29, "1"); // the unit moves
    f.state.Answers.Set(c.controlling, c.value);
    if (c.asked) f.services.AnswerInputBox("7", "Value");
    const std::string line = "<X=[' Value' %I" + std::to_string(c.dependent) + "]>";
    EXPECT_EQ(f.Run(line + kEnd), c.asked ? "<X=7>\r\n" : "");
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DependentSlotTest,
    ::testing::Values(DependentCase{"FuelOffHidesMaxFuel", 46, "False", 48, false},
                      DependentCase{"FuelOnAsksMaxFuel", 46, "True", 48, true},
                      DependentCase{"NoDamageHidesBombardSounds", 21, "0", 37, false},
                      DependentCase{"DamageAsksBombardSounds", 21, "2", 39, true},
                      DependentCase{"NoMovesHidesFuel", 29, "", 49, false},
                      DependentCase{"NoCargoHidesContainerHit", 41, "", 42, false},
                      DependentCase{"CargoAsksContainerHit", 41, "Tank", 42, true}),
    [](const auto& info) { return info.param.name; });

// A repeated line: each repetition's fields have slots of their own; a pre-filled
// repetition asks no "add" question but whether to delete its terrain.
class RepetitionTest : public ::testing::Test {
  protected:
    RepetitionTest() : f(150 + 10 * 2) {
        f.game.Rules.Terrains.resize(3);
        f.game.Rules.Terrains[1].TerrainName = "forest";
        f.game.Rules.Terrains[2].TerrainName = "hills";
        f.state.Answers.Set(151, "151");
        f.state.Answers.Set(152, "forest");
        f.state.Answers.Set(161, "161");
        f.state.Answers.Set(162, "hills");
    }
    const std::string lines = "[%M]<T: ID=[%N1], Name=[' Name' %T2]>" + kEnd;
    InterpreterFixture f;
};

TEST_F(RepetitionTest, PrefilledRepetitionsThenDeclinedAddition) {
    f.services.AnswerMsgBox(kAnswerNo, "delete the terrain forest?");
    f.services.AnswerInputBox("forest", "Name");
    f.services.AnswerMsgBox(kAnswerYes, "delete the terrain hills?");
    f.services.AnswerMsgBox(kAnswerYes, "add additional terrain?");
    f.services.AnswerInputBox("marsh", "Name");
    f.services.AnswerMsgBox(kAnswerNo, "add additional terrain?");
    EXPECT_EQ(f.Run(lines), "<T: ID=1, Name=\"forest\">\r\n<T: ID=3, Name=\"marsh\">\r\n");
    EXPECT_TRUE(f.services.AllAnswersUsed());
    EXPECT_EQ(f.state.Answers.Text(172), "\"marsh\""); // grown by ten slots
    EXPECT_EQ(f.state.TerrainAddState, 1);
}

TEST_F(RepetitionTest, DeclinedAdditionIsNotAskedAgainUntilASlotResets) {
    // A repetition numbered by "%N" without a slot, whose first field is a question: the
    // declined addition holds until a slot read resets it.
    const std::string questionFirst = "[%M]<T: ID=[%N], Name=[' Name' %T1]>" + kEnd;
    f.game.Rules.Terrains.resize(1);
    f.state.Answers.Recreate(150);
    f.state.TerrainAddState = 1;
    EXPECT_EQ(f.Run(questionFirst), "");
    EXPECT_TRUE(f.services.asked.empty());
    f.services.AnswerInputBox("Tank", "Unit");
    f.services.AnswerMsgBox(kAnswerNo, "add additional terrain?");
    EXPECT_EQ(f.Run("<D=[' Unit' %T101]>\n" + questionFirst), "<D=\"Tank\">\r\n");
    EXPECT_TRUE(f.services.AllAnswersUsed());
    // "%N" resets it at every repetition, so a "%N" line asks again.
    f.services.AnswerMsgBox(kAnswerNo, "add additional terrain?");
    EXPECT_EQ(f.Run(lines), "");
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

TEST(TemplateAnswersTest, SlotsBeyondTheEndAreNeitherReadNorWritten) {
    InterpreterFixture f(5);
    f.services.AnswerInputBox("x", "Far");
    EXPECT_EQ(f.Run("<A=[' Far' %T9(d)]>" + kEnd), "<A=\"x\">\r\n");
    EXPECT_EQ(f.services.asked.back().text, " Far");
    EXPECT_FALSE(f.state.Answers.Holds(9));
    EXPECT_EQ(f.state.TemplateSlot, 0);
}

} // namespace
} // namespace vellumar::toolbox
