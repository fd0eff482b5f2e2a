// The attack-table, unit-block and general-section editors on small rule sets stated in
// the test: which questions come, what is written where, and what stays untouched.
#include <optional>
#include <string_view>

#include "editor_fixture.h"
#include "input/key_names.h"
#include "toolbox/editors.h"
#include "toolbox/unit_blocks.h"

namespace vellumar::toolbox {
namespace {

// The smallest block the attack-table editor can work on: numbered, named and without a table.
// Tests that expect no table look for it unchanged at the start of the file.
const std::string kBlock1 = "<UNIT=1>\r\n<Name=Infs>\r\n</UNIT>\r\n";

// Two types, one by land and one by sea only, so a land attacker's plain attack on the second is
// impossible without a question. Units are picked by their long names (Infs, Ships), while the
// table lines use the short ones (Inf, Ship).
class AttackTableEditorTest : public test::EditorFixture {
  protected:
    AttackTableEditorTest() {
        Types({"Inf", "Ship"});
        Type(2).ByLand = 0;
        Type(2).BySea = -1;
    }
    // The attacker is picked, then the list is cancelled.
    void Attack(const std::string& attacker) {
        // Answers to the same key are used up in the order they were added, so the empty one ends
        // the editor's round of attackers. A test that scripts an attacker before calling this
        // puts it first: Ships, then Infs, then the empty answer.
        player.On("enter into the attack table", attacker);
        player.On("enter into the attack table", "");
        Toolbox box = Box();
        BuildAttackTable(box, path);
    }
};

// With no moves but one bombardment, the attacker gets the bombard list for each target and no
// attack question, even for the ship its medium does not reach. The answer "infs" and the
// lower-case closing tag show that case does not matter for the name or the tags.
TEST_F(AttackTableEditorTest, BombardOnlyAttackerAndAMediumItCannotReach) {
    Type(1).Moves = 0;
    Type(1).MaxBombards = 1;
    Write("rules.txt", "x<Unit=1>\r\n<Name=Infs>\r\n</unit>\r\ny");
    player.On("Inf bombarding Inf", "BombardPriority4");
    player.On("Inf bombarding Ship", "BombardPriority2");
    Attack("infs");
    // BombardPriority4 has no word of its own in the table. The Inf line would be left without an
    // argument and gets DoNothing, while BombardPriority2 is written out for the ship. The new
    // table goes in just before the closing tag.
    EXPECT_EQ(Read("rules.txt"), "x<Unit=1>\r\n<Name=Infs>\r\n\r\n<AttackTable>\r\n\r\n"
                                 "<UnitAttacked=Inf, DoNothing>\r\n"
                                 "<UnitAttacked=Ship, BombardPriority2>\r\n</AttackTable>\r\n"
                                 "</unit>\r\ny");
    EXPECT_FALSE(WasAsked("Attacking"));
    EXPECT_TRUE(player.WasSaid("Unit Infs AttackTable created"));
}

TEST_F(AttackTableEditorTest, QuestionsFollowTheAnswers) {
    Type(1).Hits = 2;
    Write("rules.txt", "<UNIT=1>\r\n<AttackTable>\r\n<UnitAttacked=Old>\r\n</AttackTable>\r\n"
                       "<Moves=1>\r\n</UNIT>\r\n");
    // A key matches as a piece of the whole list text, so this one also pins the prompt and the
    // order of the first two choices.
    player.On("P:Inf  Attacking Inf|AttackImpossible|AttackPriority1", "AttackPriority3");
    player.OnYesNo("Inf attack Infs  even if badly damaged?", kAnswerYes);
    player.OnYesNo("Infs attack when Inf is Adjacent?", kAnswerYes);
    player.OnYesNo("Auto Attack Inf with Inf?", kAnswerNo);
    player.OnYesNo("Inf moves towards Inf?", kAnswerYes);
    // Adjacent attack and moving towards it: no evasion question. The ship is out of reach.
    Attack("Infs");
    // An unused answer means a question never came. The reverse needs its own check for lists: an
    // unscripted yes/no question fails the test by itself, but an unscripted list quietly takes
    // its default, hence the look for "evades".
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_FALSE(WasAsked("evades"));
    // The old table is replaced where it stood, ahead of the Moves line, and the No to Auto Attack
    // leaves no word behind.
    EXPECT_EQ(Read("rules.txt"),
              "<UNIT=1>\r\n\r\n<AttackTable>\r\n\r\n"
              "<UnitAttacked=Inf, AttackPriority3, AttackEvenWhenDamaged, AttackClose, "
              "MoveToAttack>\r\n<UnitAttacked=Ship, AttackImpossible>\r\n</AttackTable>\r\n"
              "<Moves=1>\r\n</UNIT>\r\n");
}

// After AttackImpossible the questions on adjacent and automatic attack must not come; neither is
// scripted, so either would fail the test. Moving towards the target, evasion and bombardment are
// still asked.
TEST_F(AttackTableEditorTest, ImpossibleAttackStillOffersEveryEvasion) {
    Type(1).MaxBombards = 1;
    Write("rules.txt", kBlock1);
    player.On("Inf  Attacking Inf", "AttackImpossible");
    player.OnYesNo("Inf moves towards Inf?", kAnswerNo);
    player.On("p:Inf evades Inf|No Evading|EvadeClose, EvadeFar|EvadeClose|EvadeFar",
              "EvadeClose, EvadeFar");
    player.On("Inf bombarding Inf", "NoBombard");
    player.On("Inf bombarding Ship", "BombardPriority4");
    Attack("Infs");
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_FALSE(WasAsked("badly damaged"));
    // NoBombard is written as a word, but BombardPriority4 is not, so the ship's line ends after
    // AttackImpossible.
    EXPECT_NE(Read("rules.txt")
                  .find("<UnitAttacked=Inf, AttackImpossible, EvadeClose, EvadeFar, "
                        "NoBombard>\r\n<UnitAttacked=Ship, AttackImpossible>"),
              std::string::npos);
}

TEST_F(AttackTableEditorTest, SameSingleFactionIsSkippedAndStillUnitsAreRefused) {
    game.Rules.General.ValidFactions = {"Red", "Blue"};
    Type(1).FactionList = {"Red"};
    Type(2).FactionList = {"Blue"};
    Type(2).Moves = 0;
    Write("rules.txt", kBlock1 + "<UNIT=2>\r\n</UNIT>\r\n");
    // Scripted before the call to Attack, so the unit that cannot move is picked first. Its
    // refusal must not end the editor, as Infs is chosen next.
    player.On("enter into the attack table", "Ships");
    Attack("Infs");
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(player.WasSaid("This unit does not need an Attack Table"));
    const std::string text = Read("rules.txt");
    // The attacker faces itself: one and the same single faction, so no line.
    EXPECT_NE(text.find("<AttackTable>\r\n\r\n<UnitAttacked=Ship, AttackImpossible>\r\n"
                        "</AttackTable>"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("UnitAttacked=Inf"), std::string::npos);
}

// Escape on any of a target's lists leaves the editor: the attacker in hand gets no table
// (no line with an empty argument), and an attacker finished before it stays saved.
class AttackTableEscapeTest : public AttackTableEditorTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(AttackTableEscapeTest, LeavesWithNothingWrittenForTheAttackerInHand) {
    Type(1).MaxBombards = 1;
    Type(2).Moves = 0;
    Type(2).MaxBombards = 1;
    const std::string original = kBlock1 + "<UNIT=2>\r\n</UNIT>\r\n";
    Write("rules.txt", original);
    player.On("enter into the attack table", "Ships"); // bombards only: one list a target
    // Only the first target's list is scripted. The second takes the list's default, and the saved
    // table below expects NoBombard for both.
    player.On("Ship bombarding", "NoBombard");
    player.On("enter into the attack table", "Infs");
    // When Escape is meant for the attack list itself, this answer must be left out: it would be
    // used first and the Escape never reached.
    if (std::string_view(GetParam()) != "Inf  Attacking Inf")
        player.On("Inf  Attacking Inf", "AttackPriority1");
    // No to every yes/no question keeps the evasion list coming, since adjacent attack together
    // with moving towards the target would suppress it.
    player.yesNoRule = [](std::string_view) { return std::optional<int16_t>(kAnswerNo); };
    player.On(GetParam(), ""); // Escape
    Toolbox box = Box();
    BuildAttackTable(box, path);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_FALSE(WasAsked("Inf bombarding Ship")); // the editor asked nothing more
    const std::string text = Read("rules.txt");
    EXPECT_EQ(text.find(", >"), std::string::npos) << text;
    EXPECT_EQ(text.find("<UNIT=1>\r\n<Name=Infs>\r\n</UNIT>"), 0u) << text; // untouched
    EXPECT_NE(text.find("<UnitAttacked=Inf, NoBombard>\r\n<UnitAttacked=Ship, NoBombard>"),
              std::string::npos)
        << text;
    EXPECT_FALSE(player.WasSaid("Unit Infs AttackTable created"));
}
// The list texts hold spaces, which GoogleTest does not accept in test names, so the cases are
// named 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Lists, AttackTableEscapeTest,
                         ::testing::Values("Inf  Attacking Inf", "Inf evades Inf",
                                           "Inf bombarding Inf"),
                         [](const auto& info) { return std::to_string(info.index); });

// The first tag is passed over because 1x is not the number 1, and the second is taken despite the
// spaces round its number. The first block is 17 characters long, so the match opens at 17.
TEST(FindUnitBlockTest, NumbersAndCase) {
    const std::string text = "<unit=1x>a</unit><UNIT= 1 >b<AttackTable></UNIT>";
    const std::optional<UnitBlock> block = FindUnitBlock(text, 1);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->open, 17u);
    EXPECT_EQ(text.substr(block->close, 6), "</UNIT");
    EXPECT_EQ(text.substr(FindAttackTable(text, *block), 12), "<AttackTable");
    EXPECT_FALSE(FindUnitBlock("<UNIT:1>x</UNIT>", 1)); // only the "=" form
    // A block that is never closed is still found, with npos as its close; callers have to check
    // for that before using it as a position.
    EXPECT_EQ(FindUnitBlock("<UNIT=2>", 2)->close, std::string::npos);
}

// A four-question template stands in for the real one, so the whole output can be compared. A line
// headed [%S] is dropped when its answer is empty, and the last line, which starts with a quote
// mark, is not written.
class UnitEditorTest : public test::EditorFixture {
  protected:
    UnitEditorTest() {
        Types({"Inf", "Tank"});
        Write("UnitTemplateControl.txt",
              "<Name=[' Name' %T1]>\n[%S]<K=[' Key' %K10]>\n[%S]<F=[' Factions' %T6]>\n"
              "[%S]<A=[' Can' %T51]>\n' end");
    }
    void Edit() {
        Toolbox box = Box();
        BuildUnitDefinition(box, path);
    }
};

TEST_F(UnitEditorTest, BodyReplacedAttackTableAndSurroundingsKept) {
    // The key stroke packs the shift state in the thousands and the key code below them: 2065 is 2
    // * 1000 + 65, hence KeyCodeToName(65, 2) further down.
    Type(2).ListKeyStroke = 2065;
    Type(2).FactionList = {" Red ", "Blue"};
    Type(2).CanRoam = -1;
    Type(2).CanTakeCity = -1;
    Write("rules.txt", "head\r\n<unit=2>\r\nold body\r\n<ATTACKTABLE>\r\nkeep\r\n</AttackTable>\r\n"
                       "</Unit>\r\ntail");
    player.On("Select the unit you wish to enter or edit |Infs|Tanks", "Tanks");
    player.OnYesNo("review and edit this unit?", kAnswerYes);
    // Text answers and yes/no answers are matched separately, so Heavy goes to the first pass,
    // before the Yes to reviewing. The second pass takes what is offered, and the name must still
    // be Heavy.
    player.On("Name", "Heavy");
    player.OnYesNo("review and edit this unit?", kAnswerNo);
    Edit();
    EXPECT_TRUE(player.AllScriptUsed());
    const std::string key = "\"" + KeyCodeToName(65, 2) + "\"";
    const std::string body = "<Name=\"Heavy\">\r\n<K=" + key +
                             ">\r\n<F=\"Red,Blue\">\r\n"
                             "<A=\"CanRoam,CanTakeCity,\">\r\n";
    EXPECT_EQ(clipboard, body);
    EXPECT_EQ(Read("rules.txt"),
              "head\r\n<unit=2>\r\n" + body +
                  "\r\n<ATTACKTABLE>\r\nkeep\r\n</AttackTable>\r\n</Unit>\r\ntail");
    EXPECT_TRUE(player.WasSaid("Unit 2 created"));
}

TEST_F(UnitEditorTest, ASkeletonOffersItsNameAloneAndAMissingBlockIsSaid) {
    Type(1).ByLand = 0;
    Type(1).ListKeyStroke = 2065;
    Write("rules.txt", "<UNIT=2>\r\n</UNIT>\r\n");
    player.On("Select the unit you wish to enter or edit", "infs");
    player.On("Key", "");
    Edit();
    EXPECT_TRUE(player.AllScriptUsed());
    // The body reaches the clipboard even though the file has no block for unit 1, so the answers
    // are not lost when nothing can be written.
    EXPECT_EQ(clipboard, "<Name=\"Infs\">\r\n"); // slot 1 alone was filled
    EXPECT_TRUE(WasAsked("Unit 1 not found."));
    EXPECT_EQ(Read("rules.txt"), "<UNIT=2>\r\n</UNIT>\r\n");
}

class GeneralEditorTest : public test::EditorFixture {};

TEST_F(GeneralEditorTest, NewFileGetsTheSectionAndOneSkeletonPerUnit) {
    Write("UnitDefinitionGeneral.txt", "<DefaultBuild=[' First' %U101]>\n' end");
    state.EditedUdfPath = path;
    // A count that is not a number is refused and asked for again. The empty second name brings up
    // the exit question, and No there starts the names over from unit 1, which is why A is
    // scripted twice.
    player.On("Number of units in UDF", "three");
    player.On("Number of units in UDF", "3");
    player.On("Name of Unit 1", "A");
    player.On("Name of Unit 2", "");
    player.OnYesNo("Do you really want to exit the creator", kAnswerNo);
    player.On("Name of Unit 1", "A");
    player.On("Name of Unit 2", "B");
    player.On("Name of Unit 3", "C");
    player.On("P: First|A|B|C", "B");
    player.OnYesNo("go through and edit what you just entered?", kAnswerYes);
    // On the second pass the earlier choice comes back marked as selected. Choosing C instead must
    // replace it, so DefaultBuild ends as C.
    player.On("P: First|A|*B (selected)|C", "C");
    player.OnYesNo("go through and edit what you just entered?", kAnswerNo);
    Toolbox box = Box();
    BuildGeneralUnitDefinition(box, path, -1);
    EXPECT_TRUE(player.AllScriptUsed());
    EXPECT_TRUE(WasAsked("Number of units must be numeric"));
    std::string expected = "<General>\r\n<DefaultBuild=C>\r\n\r\n</General>\r\n";
    for (const char* unit : {"1>\r\n\r\n<Name=A", "2>\r\n\r\n<Name=B", "3>\r\n\r\n<Name=C"})
        expected += std::string("<Unit=") + unit + ">\r\n\r\n</unit>\r\n";
    EXPECT_EQ(Read("rules.txt"), expected);
}

// The creator is left from a unit's name or from the number of units (Cancel answers
// empty): nothing is written.
TEST_F(GeneralEditorTest, LeavingTheCreatorWritesNothing) {
    Write("UnitDefinitionGeneral.txt", "<A>\n' end");
    player.On("Number of units in UDF", "1");
    player.On("Name of Unit 1", "");
    player.OnYesNo("Do you really want to exit the creator", kAnswerYes);
    Toolbox box = Box();
    BuildGeneralUnitDefinition(box, path, -1);
    EXPECT_FALSE(std::filesystem::exists(path));

    // An empty count is not treated like the word "three" above: it leads to the exit question
    // instead of being refused as not numeric.
    player.On("Number of units in UDF", "");
    player.OnYesNo("Do you really want to exit the creator", kAnswerYes);
    BuildGeneralUnitDefinition(box, path, -1);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(player.AllScriptUsed());
}

TEST_F(GeneralEditorTest, CurrentValuesOfferedAndOnlyTheHeadReplaced) {
    Write("UnitDefinitionGeneral.txt",
          "[%S]<F=[' Factions' %T103]>\n[%M]<T: ID=[%N1], [' Flags' %T3], [' Name' %T2]>\n' end");
    game.Rules.General.ValidFactions = {"Red", "Blue"};
    game.Rules.TerrainCount = 2;
    // Terrains are counted from 1, so two of them need three entries.
    game.Rules.Terrains.resize(3);
    game.Rules.Terrains[2].TerrainName = "rock";
    game.Rules.Terrains[2].Impassable = -1;
    game.Rules.Terrains[2].HiddenFromSight = -1;
    Write("rules.txt", "old head\r\n<unit=1>\r\nunits\r\n");
    player.yesNoRule = [](std::string_view text) -> std::optional<int16_t> {
        if (text.find("delete the terrain") != std::string_view::npos) return kAnswerNo;
        return std::nullopt;
    };
    // Terrain 1 has no name: its slots are empty, so it is asked to be added; declined.
    player.OnYesNo("add additional terrain?", kAnswerNo);
    Toolbox box = Box();
    BuildGeneralUnitDefinition(box, path, 0);
    EXPECT_TRUE(player.AllScriptUsed());
    // Everything before the first unit tag is replaced and the rest is kept. Declining terrain 1
    // ends the repeated terrain line, so no line is written for rock either, although its slots
    // are filled.
    EXPECT_EQ(Read("rules.txt"),
              "<General>\r\n<F=Red,Blue,>\r\n\r\n</General>\r\n<unit=1>\r\nunits\r\n");
    // Each terrain has ten slots from 151 on: terrain 2 holds 161 to 170, with its name (field 2)
    // in 162 and its flags (field 3) in 163. Slot 152 is the missing name of terrain 1.
    EXPECT_EQ(state.Answers.HighestSlot(), 170);
    EXPECT_EQ(state.Answers.Text(163), "Impassable,HiddenFromSight,");
    EXPECT_EQ(state.Answers.Text(162), "rock");
    EXPECT_FALSE(state.Answers.Holds(152));
}

// The first unit tag marks where the replaced head ends. Without one there is no such point, so
// the editor reports it and writes nothing.
TEST_F(GeneralEditorTest, AFileWithoutUnitBlocksIsLeftAlone) {
    Write("UnitDefinitionGeneral.txt", "<A>\n' end");
    Write("rules.txt", "<General>\r\n</General>\r\n");
    Toolbox box = Box();
    BuildGeneralUnitDefinition(box, path, 0);
    EXPECT_TRUE(WasAsked("Corrupted Unit Definition file - no <unit=> found"));
    EXPECT_EQ(Read("rules.txt"), "<General>\r\n</General>\r\n");
}

} // namespace
} // namespace vellumar::toolbox
