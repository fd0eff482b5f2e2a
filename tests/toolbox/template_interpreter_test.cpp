// The template interpreter as tables of cases: line marks, prompt kinds, slots, dependent
// slots and repetitions, each with the questions a player is asked and the text it gives.
#include <gtest/gtest.h>

#include <deque>

#include "dialogs/message_box_rules.h"
#include "support/recording_services.h"
#include "toolbox/template_interpreter.h"
#include "toolbox/text_files.h"
#include "world/game.h"

namespace vellumar::toolbox {
namespace {

using vellumar::test::RecordingServices;

// Script turns each kind into a scripted answer. An Input with an empty answer is Enter on an
// empty box, EscapeInput is the same empty text reported as cancelled, and a Pick with an empty
// answer leaves the list without a choice.
enum class Ask { Input, Pick, YesNo, EscapeInput };

struct Step {
    Ask kind;
    std::string answer;   // the text, or for YesNo "6" / "7" / "1"
    std::string expected; // text the question must hold
};

// One row of the tables. The script stands in the order the run asks, so a refused answer takes
// one step for its error box and another for the question asked again. A bar in lines separates
// choices as the template language has it; only in output does it mean a line end.
struct InterpreterCase {
    std::string name;
    std::string lines; // "\n" between lines; the last line is never interpreted
    std::vector<std::pair<int, std::string>> slots;
    std::vector<Step> script;
    std::string output;                                 // "|" stands for CR LF
    std::vector<std::pair<int, std::string>> kept = {}; // slots after the run
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const InterpreterCase& c, std::ostream* os) {
    *os << c.name;
}

// Only expected output passes through here, not the template lines, so an expected text cannot
// hold a bar of its own. For example a|| becomes a followed by two line ends.
std::string CrLf(std::string text) {
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The recorder, also keeping the type of every message box.
struct TypedServices : RecordingServices {
    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                    int16_t defaultLowPriorityReturn) override {
        types.push_back(type);
        return RecordingServices::MsgBox2(text, type, heading, defaultLowPriorityReturn);
    }
    std::vector<int16_t> types;
};

// Everything one run needs, as a plain struct rather than a test class, so that a test can build
// several with their own slots and scripts. The cancel handler keeps the address of the object, so
// it must not be copied or moved.
struct InterpreterFixture {
    explicit InterpreterFixture(int highestSlot = 100) {
        state.Answers.Recreate(highestSlot);
        // Asked only of an empty entry: whether it was Escape, in the order scripted.
        host.InputBoxCancelled = [this] {
            // With nothing queued an empty entry counts as Enter, which is what a test that calls
            // AnswerInputBox itself gets.
            if (escapes.empty()) return false;
            const bool escaped = escapes.front();
            escapes.pop_front();
            return escaped;
        };
    }
    // The empty text alone would read as Enter, so both queues must be filled together: one gives
    // the entry, the other says it was a cancel.
    void EscapeInputBox(const std::string& expected) {
        services.AnswerInputBox("", expected);
        escapes.push_back(true);
    }

    // The box is new for each run but works on the fixture's game, state and host, so slots and
    // TerrainAddState carry over from one Run to the next. Tests with several runs rely on that.
    std::string Run(const std::string& lines) {
        Toolbox box{game, state, host};
        return UDFBuilder(box, SplitLines(lines), -1);
    }
    // Fills the queues before the run starts. The flags in escapes must match the empty input
    // entries one for one: the entries 1, 2 and empty queue three answers but a single false. A
    // filled-in answer queues no flag, since the handler is not asked about it, and a surplus flag
    // would be taken for a later entry.
    void Script(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.kind == Ask::Input) services.AnswerInputBox(step.answer, step.expected);
            if (step.kind == Ask::Input && step.answer.empty()) escapes.push_back(false);
            if (step.kind == Ask::EscapeInput) EscapeInputBox(step.expected);
            if (step.kind == Ask::Pick) services.AnswerPickList(step.answer, step.expected);
            if (step.kind == Ask::YesNo)
                services.AnswerMsgBox(static_cast<int16_t>(std::stoi(step.answer)), step.expected);
        }
    }

    // Declared before game, which is built from it; members are initialised in the order of
    // declaration.
    TypedServices services;
    Game game{services};
    ToolboxState state;
    ToolboxHost host;
    std::deque<bool> escapes;
};

class InterpreterTest : public ::testing::TestWithParam<InterpreterCase> {};

// Runs one row: slots first, then the script, then the run. Matching output is not enough, since a
// question wrongly skipped may leave the same text, so the script must be used up as well.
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

// The last line of a template is not interpreted, so rows append this throwaway line to have all
// their own lines read.
const std::string kEnd = "\n' end";

// How a line is kept or dropped. With %S a line goes when its answer is empty; a lone %S, or a
// lone question answered Yes, leaves two line ends. An empty tag stops substitution for the rest
// of its line, so the question after it is written out unasked. An answer is put into the line and
// the line is read again, so the entry [x] is itself taken for a tag, fails for want of a prompt
// and ends the run with no text at all.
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

// Escape on any question leaves the run: it gives nothing, so the editor writes nothing and
// the file stays as it was; no error is shown and nothing more is asked.
INSTANTIATE_TEST_SUITE_P(
    EscapeLeaves, InterpreterTest,
    ::testing::Values(
        InterpreterCase{"RequiredText",
                        "<A>\n<N=[' Name' %T1]>\n<B=[' Other' %T2]>" + kEnd,
                        {{1, "Tank"}},
                        {{Ask::EscapeInput, "", "Name"}},
                        ""},
        InterpreterCase{"OptionalNumber",
                        "[%S]<Count=[' How many' %I5]>\n<B>" + kEnd,
                        {},
                        {{Ask::EscapeInput, "", "How many"}},
                        ""},
        InterpreterCase{"TrueFalse",
                        "<F=[' Flying' %TF65(F)]>\n<B>" + kEnd,
                        {},
                        {{Ask::Pick, "", "Flying"}},
                        ""},
        InterpreterCase{"NumberedOption",
                        "<V=[' Kind' %V9Zero|One|Two]>\n<B>" + kEnd,
                        {},
                        {{Ask::Pick, "", "Kind"}},
                        ""},
        InterpreterCase{"RequiredPick",
                        "<L=[' Unit' %L4Tank|Ship]>\n<B>" + kEnd,
                        {},
                        {{Ask::Pick, "", "Unit"}},
                        ""},
        InterpreterCase{
            "YesNo", "[' Keep it' %?]<A>\n<B>" + kEnd, {}, {{Ask::YesNo, "2", "Keep it"}}, ""}),
    [](const auto& info) { return info.param.name; });

// Answers are checked and formatted by kind. A refused entry brings an error box and then the same
// question: 256 fails for %B, 255 passes. For %V the picked position counts from 1 and the value
// from 0, so answer 2 writes 1, while answer 1 means 0 and drops the line; a slot value of 2 marks
// the third entry, Large. An asterisk before the percent sign takes several answers, joined by a
// comma and a blank. Quoted text has its inner quotes doubled, while %W text goes out as typed.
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

// A fault in the template is not handled like a bad answer: its message begins with an asterisk,
// the question is not asked again and the run ends with no text. In the first two rows the plain
// line after the fault is therefore lost too.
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

// Builds one line with a single number question on the dependent slot. With True in slot 46 the
// question on slot 48 is answered 7 and X=7 is written; with False nothing is asked and the output
// is empty.
TEST_P(DependentSlotTest, SuppressesItsQuestions) {
    const DependentCase& c = GetParam();
    InterpreterFixture f;
    // Must come before the next statement: the row NoMovesHidesFuel overwrites slot 29 with an
    // empty value, while in the other rows this value keeps the movement rule from hiding the
    // question.
    f.state.Answers.Set(29, "1"); // the unit moves
    f.state.Answers.Set(c.controlling, c.value);
    // Queued only when the question is due, since an answer left over would fail the last check.
    if (c.asked) f.services.AnswerInputBox("7", "Value");
    const std::string line = "<X=[' Value' %I" + std::to_string(c.dependent) + "]>";
    EXPECT_EQ(f.Run(line + kEnd), c.asked ? "<X=7>\r\n" : "");
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// The off value depends on the controlling slot: False for 46, 0 for 21 and an empty text for 29
// and 41. Slots 46, 21 and 41 are also tried with a live value, to show that the question is then
// asked.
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
    RepetitionTest() { Prefill(f); }
    // Static and given its target, so that a test can fill a second fixture as well. It puts two
    // terrains both into the rule set and into the slots of their repetitions.
    static void Prefill(InterpreterFixture& fixture) {
        // Terrains are numbered from 1, so two of them need three entries and entry 0 stays
        // unnamed.
        fixture.game.Rules.Terrains.resize(3);
        fixture.game.Rules.Terrains[1].TerrainName = "forest";
        fixture.game.Rules.Terrains[2].TerrainName = "hills";
        // Each repetition has ten slots, counted on from 150: field n of repetition r is slot 150
        // + 10 * (r - 1) + n. The name, field 2, is therefore slot 152 for forest, 162 for hills
        // and 172 for a third terrain.
        fixture.state.Answers.Set(151, "151");
        fixture.state.Answers.Set(152, "forest");
        fixture.state.Answers.Set(161, "161");
        fixture.state.Answers.Set(162, "hills");
    }
    const std::string lines = "[%M]<T: ID=[%N1], Name=[' Name' %T2]>" + kEnd;
    // Room for exactly two repetitions, slots up to 170, so that a third has to enlarge the
    // answers. As a member it is already built when the constructor body fills it.
    InterpreterFixture f{150 + 10 * 2};
};

// Keeping a terrain asks for its name again; deleting one skips that question and writes no line.
// The numbers are not closed up: with hills deleted, the added marsh is still number 3.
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
    // Declining the last addition leaves 1 here, the value that a later test sets by hand for the
    // same purpose.
    EXPECT_EQ(f.state.TerrainAddState, 1);
}

// Enter through the offered answers keeps every terrain and adds none; Escape on either
// question leaves the run with nothing.
TEST_F(RepetitionTest, OfferedAnswersKeepTheTerrainsAndEscapeLeaves) {
    f.services.AnswerMsgBox(kAnswerNo, "delete the terrain forest?");
    f.services.AnswerInputBox("forest", "Name");
    f.services.AnswerMsgBox(kAnswerNo, "delete the terrain hills?");
    f.services.AnswerInputBox("hills", "Name");
    f.services.AnswerMsgBox(kAnswerNo, "add additional terrain?");
    EXPECT_EQ(f.Run(lines), "<T: ID=1, Name=\"forest\">\r\n<T: ID=2, Name=\"hills\">\r\n");
    // Two delete questions and one add question. The second button is the one offered, so a plain
    // Enter answers No, the choice that changes nothing.
    EXPECT_EQ(f.services.types,
              std::vector<int16_t>(3, dialogs::kMsgBoxYesNoCancel + dialogs::kMsgBoxSecondOffered));
    // Escape is tried on the first question of the run and on the last. Each needs a fresh
    // fixture, since f has already been through a run.
    for (const char* left : {"delete the terrain forest?", "add additional terrain?"}) {
        InterpreterFixture g(150 + 10 * 2);
        Prefill(g);
        // The add question comes after both terrains, so the script has to lead the run through
        // them first.
        if (std::string_view(left).find("add") != std::string_view::npos) {
            g.services.AnswerMsgBox(kAnswerNo, "delete the terrain forest?");
            g.services.AnswerInputBox("forest", "Name");
            g.services.AnswerMsgBox(kAnswerNo, "delete the terrain hills?");
            g.services.AnswerInputBox("hills", "Name");
        }
        g.services.AnswerMsgBox(kAnswerCancel, left);
        // Empty even on the add question, when both terrains were already answered: lines finished
        // before the Escape are given up as well.
        EXPECT_EQ(g.Run(lines), "") << left;
        EXPECT_TRUE(g.services.AllAnswersUsed()) << left;
    }
}

TEST_F(RepetitionTest, DeclinedAdditionIsNotAskedAgainUntilASlotResets) {
    // A repetition numbered by "%N" without a slot, whose first field is a question: the
    // declined addition holds until a slot read resets it.
    const std::string questionFirst = "[%M]<T: ID=[%N], Name=[' Name' %T1]>" + kEnd;
    // No terrain is left in the rule set, and the answers will end at slot 150, one before the
    // first repetition slot, so no repetition counts as pre-filled.
    f.game.Rules.Terrains.resize(1);
    f.state.Answers.Recreate(150);
    f.state.TerrainAddState = 1;
    EXPECT_EQ(f.Run(questionFirst), "");
    // Declining the question would also give an empty text, so the list of questions is checked to
    // show that none was put.
    EXPECT_TRUE(f.services.asked.empty());
    // The line before the repeated one reads slot 101, which clears the declined state, so the add
    // question is put again and has to be declined once more.
    f.services.AnswerInputBox("Tank", "Unit");
    f.services.AnswerMsgBox(kAnswerNo, "add additional terrain?");
    EXPECT_EQ(f.Run("<D=[' Unit' %T101]>\n" + questionFirst), "<D=\"Tank\">\r\n");
    EXPECT_TRUE(f.services.AllAnswersUsed());
    // "%N" resets it at every repetition, so a "%N" line asks again.
    f.services.AnswerMsgBox(kAnswerNo, "add additional terrain?");
    EXPECT_EQ(f.Run(lines), "");
    EXPECT_TRUE(f.services.AllAnswersUsed());
}

// The answer still reaches the line, although slot 9 lies past the last slot, 5, and so is not
// kept.
TEST(TemplateAnswersTest, SlotsBeyondTheEndAreNeitherReadNorWritten) {
    InterpreterFixture f(5);
    f.services.AnswerInputBox("x", "Far");
    EXPECT_EQ(f.Run("<A=[' Far' %T9(d)]>" + kEnd), "<A=\"x\">\r\n");
    // The prompt arrives as it stands between the apostrophes, with its leading blank.
    EXPECT_EQ(f.services.asked.back().text, " Far");
    EXPECT_FALSE(f.state.Answers.Holds(9));
    EXPECT_EQ(f.state.TemplateSlot, 0);
}

} // namespace
} // namespace vellumar::toolbox
