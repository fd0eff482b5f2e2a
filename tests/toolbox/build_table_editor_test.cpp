// The build-table editor: when a stage may be finished, refused per cents, the section's
// layout and where it goes in the file.
#include <deque>

#include "editor_fixture.h"
#include "toolbox/editors.h"

namespace vellumar::toolbox {
namespace {

// One faction and a single table for the whole game and all land portions, so a test has just one
// cell per unit type to think of. Of the three types only Inf and Tank can be listed, because a
// build time of 0 keeps Fort out.
class BuildTableEditorTest : public test::EditorFixture {
  protected:
    BuildTableEditorTest() {
        Types({"Inf", "Tank", "Fort"});
        Type(3).BuildTime = 0; // never listed
        game.Rules.BuildTableFactions = 1;
        game.Rules.Builds = BuildTable(1, 3);
        game.Rules.LandPortionAllMode = 1;
        game.Rules.EntireGameMode = 1;
        Write("rules.txt", "<UNIT=1>\r\n</UNIT>\r\n");
        // Answering no keeps the shares a test sets before it opens the editor.
        player.OnYesNo("clear the build percentages?", kAnswerNo);
    }
    // The table holds fractions, so 30 per cent is stored as 0.3. The indices are faction, stage
    // of the game, kind of share (1 is production), land portion and unit type.
    void SetProduction(int type, int percent) {
        game.Rules.Builds.Set(1, 1, 1, 1, type, static_cast<float>(percent) / 100.0f);
    }
    float Production(int type) const { return game.Rules.Builds.At(1, 1, 1, 1, type); }
};

// Two production shares in per cent, and whether their sum lets the stage be finished.
struct TotalCase {
    int inf;
    int tank;
    bool finishOffered;
};
class FinishSelectionTest : public BuildTableEditorTest,
                            public ::testing::WithParamInterface<TotalCase> {};

// Sums of 99, 100 and 101 stand on both sides of the one total that may be finished, so a check
// for "at least 100" would fail the last case.
TEST_P(FinishSelectionTest, OfferedOnlyAtExactlyHundred) {
    SetProduction(1, GetParam().inf);
    SetProduction(2, GetParam().tank);
    player.On("percent total=", "Cancel");
    Toolbox box = Box();
    BuildTableUDF(box, path);
    // Cancel ends the editor, so the last question asked is the list that showed the total.
    const std::string list = player.asked.back().text;
    // The star marks the entry a list opens on: at 100 per cent finishing is not just offered but
    // is the default, placed right before Cancel.
    EXPECT_EQ(list.find("|*Finish selection|Cancel") != std::string::npos, GetParam().finishOffered)
        << list;
    EXPECT_EQ(list.find("Fort"), std::string::npos);
    EXPECT_EQ(Read("rules.txt"), "<UNIT=1>\r\n</UNIT>\r\n"); // cancelled: nothing written
}
INSTANTIATE_TEST_SUITE_P(Totals, FinishSelectionTest,
                         ::testing::Values(TotalCase{50, 49, false}, TotalCase{50, 50, true},
                                           TotalCase{50, 51, false}),
                         [](const auto& info) {
                             // GoogleTest needs a distinct name of letters and digits for each
                             // case; the sums give Total99, Total100 and Total101.
                             return "Total" + std::to_string(info.param.inf + info.param.tank);
                         });

TEST_F(BuildTableEditorTest, RefusedPercentsChangeNothing) {
    SetProduction(1, 30);
    // The first three are numbers outside 0 to 100, the last two no numbers at all, which the
    // editor answers with a different message. 40000 is also too large for a signed 16-bit integer
    // and must still get the range message.
    for (const char* answer : {"150", "-1", "40000", "abc", ""}) {
        // A refusal leads back to the list, so each of the five rounds needs a pick and an answer.
        // The item still reads 30%, the share from before the refused value.
        player.On("percent total=", "Infs 30%, Max Units 0%, (1)");
        player.On("Enter the percent of cities you would like producing Infs: ", answer);
    }
    player.On("percent total=", "Cancel");
    Toolbox box = Box();
    BuildTableUDF(box, path);
    EXPECT_TRUE(player.AllScriptUsed());
    // Refusals are told apart from the lists and boxes by their heading, and kept in order so that
    // each lines up with its answer.
    std::vector<std::string> errors;
    for (const auto& question : player.asked)
        if (question.heading == "Error") errors.push_back(question.text);
    EXPECT_EQ(errors, (std::vector<std::string>{"Value must be numeric and be between 0 and 100",
                                                "Value must be numeric and be between 0 and 100",
                                                "Value must be numeric and be between 0 and 100",
                                                "Value must be numeric", "Value must be numeric"}));
    EXPECT_FLOAT_EQ(Production(1), 0.3f);
}

// Follows the totals from 0 to 60 to 100 per cent: after 60 for Infs the list comes back, after 40
// for Tanks the stage can be finished, and then the maximum shares are asked for.
TEST_F(BuildTableEditorTest, OnePassWritesTheWholeTableAtTheEnd) {
    player.On("ignoring all land and sea portions for entire length of game - Select a unit "
              "type for assignment - percent total=0|Infs 0%, Max Units 0%, (1)|Tanks",
              "Infs 0%, Max Units 0%, (1)");
    player.On("Enter the percent of cities you would like producing Infs", "60");
    // The type just given its per cent is the next list's default.
    player.On("Select another unit type for assignment - percent total=60|*Infs 60%",
              "Tanks 0%, Max Units 0%, (2)");
    player.On("producing Tanks", "40");
    player.On("Infs can be of all existing units", "70");
    // Picks the finishing entry only where it is the marked default, which needs a total of 100;
    // for other lists it returns nothing and so makes no choice.
    player.pickRule = [](std::string_view spec) -> std::optional<std::string> {
        if (spec.find("|*Finish selection|") != std::string_view::npos) return "Finish selection";
        return std::nullopt;
    };
    Toolbox box = Box();
    BuildTableUDF(box, path);
    EXPECT_TRUE(player.AllScriptUsed());
    // The tank's maximum share was offered as 100 and taken.
    const std::string section = "<BuildTable>\r\n<LandPortion=All>\r\n"
                                "<EntireGameProduction:  Infs=60,  Tanks=40>\r\n"
                                "<EntireGameUnitPercentage:  Infs=70,  Tanks=100>\r\n"
                                "</LandPortion>\r\n</BuildTable>\r\n";
    // The clipboard gets the section alone. The file had no build table before, so there the
    // section lands after the unit already in it.
    EXPECT_EQ(clipboard, section);
    EXPECT_EQ(Read("rules.txt"), "<UNIT=1>\r\n</UNIT>\r\n" + section);
    EXPECT_TRUE(player.WasSaid(path + " modified"));
}

// The maximum-share box refuses a confirmed answer that is not a share and asks again;
// Escape leaves the editor, writing nothing to the file or the clipboard.
TEST_F(BuildTableEditorTest, EscapeLeavesTheMaximumShareBox) {
    // One type at 100 per cent makes the total complete from the start, so the script can go
    // straight to the maximum-share box.
    SetProduction(1, 100);
    std::deque<bool> escapes = {false, true};
    // Enter on an emptied box and Escape both give an empty text, so the editor has to ask here
    // which it was: the first answer says Enter, the second Escape.
    host.InputBoxCancelled = [&escapes] {
        const bool escaped = !escapes.empty() && escapes.front();
        if (!escapes.empty()) escapes.pop_front();
        return escaped;
    };
    player.On("percent total=100", "Finish selection");
    player.On("Infs can be of all existing units", ""); // Enter on an emptied box
    player.On("Infs can be of all existing units", ""); // Escape
    Toolbox box = Box();
    BuildTableUDF(box, path);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(escapes.empty());
    int refusals = 0;
    // Each comparison adds 0 or 1. The sum must be 1, as Escape is no answer and brings no
    // refusal.
    for (const auto& question : player.asked)
        refusals += question.text == "Input not numeric or les than 0 or greater than 100";
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(Read("rules.txt"), "<UNIT=1>\r\n</UNIT>\r\n");
    EXPECT_EQ(clipboard, "");
    EXPECT_FALSE(player.WasSaid("Unit UDF saved to clipboard"));
}

// Tags match in upper or lower case and with or without a faction after the equals sign. In the
// second case the new section takes the place of the R table, and the D table goes together with
// its line end, so "z" follows the unit directly.
TEST(PutBuildTableTest, ReplacesEveryOldSectionWhereTheFirstStood) {
    const std::string section = "<BuildTable>\r\nX\r\n</BuildTable>\r\n";
    EXPECT_EQ(PutBuildTable("<UNIT=1>\r\n", section), "<UNIT=1>\r\n" + section);
    EXPECT_EQ(PutBuildTable("a\r\n<buildtable=R>\r\nold\r\n</BuildTable>\r\n<UNIT=2>\r\n"
                            "<BuildTable=D>\r\nold\r\n</buildtable>\r\nz",
                            section),
              "a\r\n" + section + "<UNIT=2>\r\nz");
    // A section that is never closed runs to the end of the text, so the unit after it is dropped
    // as well.
    EXPECT_EQ(PutBuildTable("a<BuildTable>never closed\r\n<UNIT=1>", section), "a" + section);
}

// Only one cell of the table is filled, and only its faction, land portion and stage appear in the
// text: empty parts get no tags. The stored 0.25 is written as 25.
TEST(BuildTableSectionTextTest, DividedTablesAndNamedFactions) {
    RuleSet rules;
    rules.UnitTypeCount = 1;
    rules.UnitTypes.resize(2);
    rules.UnitTypes[1].Name = "Inf";
    rules.General.ValidFactions = {"Red", "Blue"};
    rules.BuildTableFactions = 2;
    rules.Builds = BuildTable(2, 1);
    rules.Builds.Set(2, 3, 1, 3, 1, 0.25f); // Blue, later game, production, mainly water
    EXPECT_EQ(BuildTableSectionText(rules, 3, 3),
              "<BuildTable=Blue>\r\n<LandPortion=MainlyWater>\r\n"
              "<LaterGameProduction:  Inf=25>\r\n</LandPortion>\r\n</BuildTable>\r\n");
    // Without a build table the text is empty, not a pair of tags around nothing.
    EXPECT_EQ(BuildTableSectionText(RuleSet{}, 1, 1), "");
}

} // namespace
} // namespace vellumar::toolbox
