// The pickers and text helpers: splitting, marking earlier choices, single and several
// choices from the spoken pick list, names of unit lists, defaults, and whole text files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/recording_services.h"
#include "toolbox/pickers.h"
#include "toolbox/text_files.h"
#include "world/rule_set.h"

namespace vellumar::toolbox {
namespace {

namespace fs = std::filesystem;
using vellumar::test::RecordingServices;

// Positions count from 1: in "a[b]c]" the brackets found are characters 2 and 4, and the later "]"
// stays in the rest. Without a closing half the whole text counts as `before`, though the position
// of the opening one is still reported and the missing one is 0.
TEST(SplitAroundDelimitersTest, PairsAndMissingHalves) {
    const DelimitedText both = SplitAroundDelimiters("a[b]c]", "[", "]");
    EXPECT_EQ(both.before, "a");
    EXPECT_EQ(both.between, "b");
    EXPECT_EQ(both.after, "c]");
    EXPECT_EQ(both.firstPosition, 2);
    EXPECT_EQ(both.secondPosition, 4);
    const DelimitedText open = SplitAroundDelimiters("a[b", "[", "]");
    EXPECT_EQ(open.before, "a[b");
    EXPECT_EQ(open.between, "");
    EXPECT_EQ(open.after, "");
    EXPECT_EQ(open.firstPosition, 2);
    EXPECT_EQ(open.secondPosition, 0);
}

struct MergeCase {
    std::string name;
    std::string earlier;
    std::string options;
    std::string merged;
};
// GoogleTest finds this through the namespace of MergeCase, so it must stay beside the type; a
// failing case is then shown by its name.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}
class MergeListsTest : public ::testing::TestWithParam<MergeCase> {};
TEST_P(MergeListsTest, MarksEarlierChoices) {
    EXPECT_EQ(MergeLists(GetParam().earlier, GetParam().options), GetParam().merged);
}
// Each option chosen earlier is marked, and the star goes to the first marked one in the order of
// the options. Blanks around a name and a comma at the end do not matter. "*forest" keeps its star
// when compared, so it does not match "forest" and the default moves on to Tank.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeListsTest,
    ::testing::Values(MergeCase{"FirstMarkedIsDefault", "Tank, Ship", "Tank|Plane|Ship",
                                "*Tank (selected)|Plane|Ship (selected)"},
                      MergeCase{"AnyCaseAndBlanks", " tank ,SHIP,", "Tank|Plane|Ship",
                                "*Tank (selected)|Plane|Ship (selected)"},
                      MergeCase{"StarredTerrainMatchesNothing", "*forest, Tank", "forest|Tank",
                                "forest|*Tank (selected)"},
                      MergeCase{"NothingEarlier", "", "Tank|Ship", "Tank|Ship"}),
    [](const auto& info) { return info.param.name; });

// The first flag allows several choices, the second adds "Select nothing". An empty text means
// nothing was chosen, while nullopt means the list was left by Escape; callers must keep the two
// apart.
TEST(SpecialPickTest, SingleChoiceOptionalAndRequired) {
    RecordingServices services;
    services.AnswerPickList("Select nothing", "P:Unit|Select nothing|Tank|Ship");
    EXPECT_EQ(SpecialPick(services, "Unit", "Tank|Ship", false, true), "");
    services.AnswerPickList("", "P:Unit|Tank|Ship"); // Escape leaves the list
    EXPECT_EQ(SpecialPick(services, "Unit", "Tank|Ship", false, false), std::nullopt);
    services.AnswerPickList("", "P:Cargo|*Finished selection|Tank");
    EXPECT_EQ(SpecialPick(services, "Cargo", "Tank", true, false), std::nullopt);
    // The mark is part of the list's text, not of the name, so it is taken off before the choice
    // is returned.
    services.AnswerPickList("Ship (selected)", "P:Unit|Tank|Ship");
    EXPECT_EQ(SpecialPick(services, "Unit", "Tank|Ship", false, false), "Ship");
    // No answer is queued for this call: with no options the list is not shown at all.
    EXPECT_EQ(SpecialPick(services, "Unit", "", false, false), ""); // nothing to pick
    EXPECT_TRUE(services.AllAnswersUsed());
}

// The list opens on "Finished selection", so Enter keeps the choice as it stands; a changed
// item is where the next showing opens, and the choice can end with nothing selected.
TEST(SpecialPickTest, SeveralChoicesSelectDeselectAndFinish) {
    RecordingServices services;
    // Gives "*Tank (selected)|Plane|Ship (selected)". The first list below shows Tank without the
    // star, which has moved to "Finished selection".
    const std::string list = MergeLists("Tank,Ship", "Tank|Plane|Ship");
    // Picking a marked item clears it and picking a plain one marks it: Tank goes off, Ship goes
    // off, Plane goes on, and finishing returns "Plane" alone.
    services.AnswerPickList("Tank (selected)",
                            "P:Cargo|*Finished selection|Tank (selected)|Plane|Ship (selected)");
    services.AnswerPickList("Ship (selected)",
                            "P:Cargo|Finished selection|*Tank|Plane|Ship (selected)");
    services.AnswerPickList("Plane", "P:Cargo|Finished selection|Tank|Plane|*Ship");
    services.AnswerPickList("Finished selection",
                            "P:Cargo|Finished selection|Tank|*Plane (selected)|Ship");
    EXPECT_EQ(SpecialPick(services, "Cargo", list, true, false), "Plane");
    services.AnswerPickList("Finished selection", "P:Cargo|*Finished selection|Tank|Plane");
    EXPECT_EQ(SpecialPick(services, "Cargo", "Tank|Plane", true, false), "");
    EXPECT_TRUE(services.AllAnswersUsed());
}

// Finishing at once returns the marks as "Tank, Ship", a form MergeLists accepts as earlier
// choices, so a result can be fed into the next list. "Select nothing" ends the picking at once,
// without a further "Finished selection".
TEST(SpecialPickTest, SeveralChoicesFinishedAtOnceAndSelectNothing) {
    RecordingServices services;
    services.AnswerPickList("Finished selection", "P:Cargo|*Finished selection|");
    EXPECT_EQ(
        SpecialPick(services, "Cargo", MergeLists("Tank, Ship", "Tank|Plane|Ship"), true, false),
        "Tank, Ship");
    services.AnswerPickList("Select nothing", "P:Cargo|*Finished selection|Select nothing|Tank");
    EXPECT_EQ(SpecialPick(services, "Cargo", "Tank", true, true), "");
    EXPECT_TRUE(services.AllAnswersUsed());
}

TEST(MakeUnitNameListTest, UnitsThenWorksThenTerrains) {
    RuleSet rules;
    rules.UnitTypeCount = 3;
    // One slot more than there are types, as they count from 1; types 1 and 2 stay without a name.
    rules.UnitTypes.resize(4);
    rules.UnitTypes[3].Name = "Ship";
    rules.TerrainCount = 1;
    rules.Terrains.resize(2);
    rules.Terrains[1].TerrainName = "forest";
    // Positive numbers are unit types; of the negative ones -1 is the first terrain, starred to
    // tell it from a unit, and -11 gives "Land". This form ends in a comma.
    EXPECT_EQ(MakeUnitNameList(rules, {3, -11, -1}, true), "Ship,Land,*forest,");
    // With false only unit types are named and no comma is left at the end. 0 and 7 lie outside
    // the three types and are skipped, not read from the table.
    EXPECT_EQ(MakeUnitNameList(rules, {3, -11, -1, 0, 7, -6}, false), "Ship");
    EXPECT_EQ(MakeUnitNameList(rules, {}, true), "");
}

// The word "tf", in either case, writes False or True. Another word is added with a comma when its
// flag is set, so the three calls on answer 3 collect two words and skip CanFollow. An empty word
// stores nothing, and so does a number beyond the ten answers made here.
TEST(PValTest, FlagsAndNumbers) {
    TemplateAnswers answers;
    answers.Recreate(10);
    PValFlag(answers, 1, 0, "tf");
    PValFlag(answers, 2, -1, "TF");
    PValFlag(answers, 3, -1, "CanRoam");
    PValFlag(answers, 3, 0, "CanFollow");
    PValFlag(answers, 3, -1, "CanTakeCity");
    PValFlag(answers, 4, -1, "");
    PVal(answers, 5, int16_t{-7});
    PVal(answers, 11, "beyond");
    EXPECT_EQ(answers.Text(1), "False");
    EXPECT_EQ(answers.Text(2), "True");
    EXPECT_EQ(answers.Text(3), "CanRoam,CanTakeCity,");
    EXPECT_FALSE(answers.Holds(4));
    EXPECT_EQ(answers.Text(5), "-7");
    EXPECT_FALSE(answers.Holds(11));
}

// The process id keeps test processes apart. Tests within one process share the name but run one
// after another, each making the folder afresh and removing it at its end.
class TextFileTest : public ::testing::Test {
  protected:
    TextFileTest()
        : folder(fs::temp_directory_path() / ("toolbox_files_" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
    }
    ~TextFileTest() override { fs::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    fs::path folder;
};

// The text carries either the content or, when the result is not 0, the reason, so the result has
// to be checked first. An empty file counts as a failure just like a missing one.
TEST_F(TextFileTest, ReadsMissingEmptyAndWholeFiles) {
    std::string text;
    EXPECT_EQ(ReadTextFile(Path("none.txt"), text), 1);
    EXPECT_EQ(text, "File not found. File=" + Path("none.txt"));
    std::ofstream(Path("empty.txt")).close();
    EXPECT_EQ(ReadTextFile(Path("empty.txt"), text), 1);
    EXPECT_EQ(text, "File is empty. File=" + Path("empty.txt"));
    // The byte e9 before a line feed is not valid UTF-8, so this also shows that bytes pass
    // through without conversion.
    std::string content = "a\r\nb\xe9\n";
    EXPECT_EQ(WriteTextFile(Path("empty.txt"), content), 0); // written at once after the read
    EXPECT_EQ(ReadTextFile(Path("empty.txt"), text), 0);
    EXPECT_EQ(text, content);
}

TEST_F(TextFileTest, AFailedWriteLeavesTheOldFileWhole) {
    std::string old = "old text";
    ASSERT_EQ(WriteTextFile(Path("rules.txt"), old), 0);
    // A folder that already holds the temporary name makes the write fail before the old file is
    // replaced.
    fs::create_directory(Path("rules.txt.tmp")); // the temporary file cannot be made
    std::string text = "new text";
    EXPECT_NE(WriteTextFile(Path("rules.txt"), text), 0);
    EXPECT_NE(text, "new text"); // the reason
    std::string read;
    EXPECT_EQ(ReadTextFile(Path("rules.txt"), read), 0);
    EXPECT_EQ(read, "old text");
    // The second parameter also brings back the reason, so it needs a string variable and not a
    // literal; the assignment yields `text` itself. Here the folder is missing, which gives its
    // own result number.
    EXPECT_EQ(WriteTextFile(Path("missing/rules.txt"), text = "x"), 75);
}

// "\r\n" counts as one line end, not two. A line end that closes the text adds no empty line, but
// a blank line in the middle is kept, so line numbers still fit the file.
TEST(SplitLinesTest, AnyLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

} // namespace
} // namespace vellumar::toolbox
