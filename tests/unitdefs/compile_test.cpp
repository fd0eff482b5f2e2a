/*
 * Runs whole texts through the compiler and checks what surrounds the single tags: splitting into
 * lines, the two passes, the unit checks, the output file and the boxes shown. A successful
 * compile replaces the game's rules, while a failed one returns -1 and leaves them alone. Most
 * tests go through the fixture's Compile, which passes an empty output path and check level 1 by
 * default; those that need a path, a file on disk or a result name call the compile functions
 * directly.
 */
#include <cstdio>
#include <fstream>

#include "compile_fixture.h"

namespace vellumar::test {
namespace {

using CompileFlowTest = CompileTest;

TEST_F(CompileFlowTest, EveryLineEndReadsTheSame) {
    const std::string lf =
        "<UNIT=1>\n<Name=Tank>\n<Moves=3>\n</UNIT>\n<UNIT=2>\n<Name=Ship>\n</UNIT>";
    std::string crlf, cr;
    // Builds the same text with CR LF and with a lone CR, so that differing results can come from
    // the line ends alone.
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    for (const auto& text : {lf, crlf, cr}) {
        ASSERT_EQ(Compile(text), 0);
        EXPECT_EQ(Rules().UnitTypeCount, 2);
        EXPECT_EQ(Type(1).Moves, 3);
        EXPECT_EQ(Type(2).Name, "Ship");
    }
    // Errors count lines the same way whatever ends them.
    EXPECT_EQ(CompileError("<UNIT=1>\r<Name=A>\n<Speed=2>\r\n</UNIT>"),
              "Invalid unit command Speed in <Speed=2> on line 3");
}

TEST_F(CompileFlowTest, SuccessReplacesTheRulesAndSetsActionsPerTurn) {
    ASSERT_EQ(Compile("<UNIT=2>\n<Name=Gun>\n<Moves=3>\n<Bombard: MaxBombards=5>\n</UNIT>\n"), 0);
    // The count is the highest type number, not the number of UNIT blocks: the text defines type 2
    // alone and the count is 2.
    EXPECT_EQ(Rules().UnitTypeCount, 2);
    // With 3 moves and 5 bombards the result is the larger value, 5, and not the sum of 8.
    EXPECT_EQ(game.TypeCounters[2].ActionsPerTurn, 5);
    EXPECT_EQ(Rules().Attacks.HighestType(), 2);
}

TEST_F(CompileFlowTest, FailureLeavesTheRulesInForce) {
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=Tank>\n<Moves=3>\n</UNIT>\n"), 0);
    // Unit 1 of this text is valid and has been read by the time unit 2 fails, so its Ship and 9
    // moves must not reach the rules in force.
    EXPECT_NE(CompileError("<UNIT=1>\n<Name=Ship>\n<Moves=9>\n</UNIT>\n<UNIT=2>\n<Bad>\n</UNIT>"),
              "");
    EXPECT_EQ(Rules().UnitTypeCount, 1);
    EXPECT_EQ(Type(1).Name, "Tank");
    EXPECT_EQ(Type(1).Moves, 3);
    EXPECT_EQ(game.TypeCounters[1].ActionsPerTurn, 3);
}

// The error box comes first, then the question, which has an empty heading. A yes opens the source
// path given to the compile, here the fixture's rules.txt.
TEST_F(CompileFlowTest, EditAnswerOpensTheFileInTheEditor) {
    services.AnswerMsgBox(kAnswerOk, "Invalid unit command Bad in <Bad> on line 2");
    services.AnswerMsgBox(kAnswerYes, "Would you like to edit the XML text file?");
    EXPECT_EQ(Compile("<UNIT=1>\n<Bad>\n</UNIT>"), -1);
    ASSERT_EQ(services.asked.size(), 2u);
    EXPECT_EQ(services.asked[1].heading, "");
    EXPECT_EQ(services.editorOpened, std::vector<std::string>{"rules.txt"});
}

// A missing file gives the same message as an empty one. A single answer is queued per compile,
// since there is no text to offer for editing.
TEST_F(CompileFlowTest, EmptyOrMissingFileIsRefusedWithoutTheQuestion) {
    services.AnswerMsgBox(kAnswerOk, "XML text file is empty. File:rules.txt");
    EXPECT_EQ(Compile(""), -1);
    std::string output;
    services.AnswerMsgBox(kAnswerOk, "XML text file is empty. File:/no/such/file.txt");
    EXPECT_EQ(CompileUnitDefinitions(game, "/no/such/file.txt", output, 5, Writer()), -1);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_TRUE(services.editorOpened.empty());
}

TEST_F(CompileFlowTest, ReadsAFileFromDisk) {
    const std::string path = ::testing::TempDir() + "compile_flow.txt";
    // Binary mode keeps the CR LF pairs as written on all platforms. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement, before the compile reads it.
    std::ofstream(path, std::ios::binary) << "<UNIT=1>\r\n<Name=Tank>\r\n</UNIT>\r\n";
    std::string output;
    EXPECT_EQ(CompileUnitDefinitions(game, path, output, 1, Writer()), 0);
    EXPECT_EQ(Type(1).Name, "Tank");
    std::remove(path.c_str());
}

TEST_F(CompileFlowTest, StructureErrors) {
    // The texts are compared exactly, including odd spellings and double spaces. The quoted line
    // keeps its own spaces, so the one with two blanks at each end shows three on both sides of
    // the tag. An unclosed DESCRIPTION is reported at the </UNIT> that meets it.
    const std::pair<std::string, std::string> cases[] = {
        {"<Moves=1>", "No unit defined. in <Moves=1> on line 1"},
        {"<UNIT=1>\n<GENERAL>\n</UNIT>",
         "Unit commands not closed for unit 1 in <GENERAL> on line 2"},
        {"<UNIT=1>\n<UNIT=2>\n</UNIT>",
         "Unit command already in progress for unit 1 in <UNIT=2> on line 2"},
        {"</UNIT>", "No initial unit tag foundd  in </UNIT> on line 1"},
        {"<UNIT=1>\n<DESCRIPTION>\n</UNIT>",
         "Ending Description tag not found in </UNIT> on line 3"},
        {"<UNIT=150>", "invalid unit value - must be 1 through 99 in <UNIT=150> on line 1"},
        {"<UNIT=1></UNIT>\n<UNIT=x>",
         "invalid unit value - must be 1 through 99 in <UNIT=x> on line 2"},
        {"<UNIT=1></UNIT>\n<UNIT>",
         "invalid unit value - must be 1 through 99 in <UNIT> on line 2"},
        // A compiled set of 100 types could not be read back: refused at its tag.
        {"<UNIT=1></UNIT>\n<UNIT=100>\n<Name=Last>\n</UNIT>",
         "invalid unit value - must be 1 through 99 in <UNIT=100> on line 2"},
        {"a remark < without end", "Unbalance angle brackets in a remark < without end on line 1"},
        {"<UNIT=1><Name=\"\">", "Unbalanced quotes in <UNIT=1><Name=\"\"> on line 1"},
        {"<UNIT=1>\n  <Name=\"x\"y>  ", "Unbalanced quotations in   <Name=\"x\"y>   on line 2"},
        // The last unit left open: pass 2 starts inside it.
        {"<GENERAL></GENERAL>\n<UNIT=1>\n<Name=A>",
         "Unit commands not closed for unit 1 in <GENERAL></GENERAL> on line 1"},
        {"<UNIT=1>\n<Name=A>\n</UNIT>\n<UNIT=2>",
         "Unit command already in progress for unit 2 in <UNIT=1> on line 1"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(CompileError(text), message) << text;
}

// A line of a million tags compiles in one pass over it (a pass per tag took minutes), and
// its error quotes only the line's first 80 characters.
TEST_F(CompileFlowTest, AVeryLongLineIsLexedOnceAndQuotedShort) {
    // The loop makes a line of about 13 million characters.
    std::string line = "<UNIT=1><Name=Tank>";
    for (int i = 0; i < 1000000; ++i)
        line += "<ShortName=T>";
    EXPECT_EQ(Compile(line + "</UNIT>\n"), 0);
    EXPECT_EQ(Type(1).ShortName, "T");

    // The second </UNIT> has no open unit, so the error sits at the far end of the line, while the
    // quote still shows the line's start.
    const std::string message = CompileError(line + "</UNIT></UNIT>");
    EXPECT_EQ(message, "No initial unit tag foundd  in " + line.substr(0, 80) + " on line 1")
        << message.substr(0, 200);
}

// Words before, between and after tags are dropped, and a unit may spread over lines in any way. A
// < that is never closed is still an error, as StructureErrors shows.
TEST_F(CompileFlowTest, TextOutsideTagsIsIgnored) {
    ASSERT_EQ(Compile("remark line, no tags\n"
                      "before <UNIT=1> between <Name=Tank> after\n"
                      "   \n"
                      "</UNIT> trailing words\n"),
              0);
    EXPECT_EQ(Type(1).Name, "Tank");
}

TEST_F(CompileFlowTest, DescriptionsKeepTheirLinesAsWritten) {
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=Tank>\n<DESCRIPTION>\n"
                      "  A fast \"\"armoured\"\" unit.\n"
                      "\n"
                      "Fast <Moves=5>\n"
                      "   <Size=2>   \n"
                      "Last line.\n"
                      "</DESCRIPTION>\n</UNIT>\n"),
              0);
    // Indents, doubled quotes and the blank line survive, and line ends become CR LF although the
    // source has LF. A line with a tag in it adds nothing, so the word Fast is lost, but the tag
    // itself takes effect: Moves is 5 and Size is 2.
    EXPECT_EQ(Type(1).Description, "  A fast \"\"armoured\"\" unit.\r\n\r\nLast line.\r\n");
    EXPECT_EQ(Type(1).Moves, 5);
    EXPECT_EQ(Type(1).Size, 2);
}

// Text before a tag on a description line is dropped, but text after the last tag is kept, here
// right behind the opening DESCRIPTION tag.
TEST_F(CompileFlowTest, TextAfterTheLastTagOfADescriptionLineIsKept) {
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=Tank>\n<DESCRIPTION>First words.\n"
                      "</DESCRIPTION>\n</UNIT>\n"),
              0);
    EXPECT_EQ(Type(1).Description, "First words.\r\n");
}

// Ship lists Jeep before unit 2 exists, and the list still ends up holding the number 2. This
// works because names are known before the references are resolved, which takes the second pass.
TEST_F(CompileFlowTest, LaterUnitsCanBeNamedBeforeTheyAreDefined) {
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=Ship>\n<ContainList=Jeep>\n<ContainerHit=2>\n</UNIT>\n"
                      "<UNIT=2>\n<Name=Jeep>\n</UNIT>\n"),
              0);
    EXPECT_EQ(Type(1).ContainList, std::vector<int16_t>{2});
}

TEST_F(CompileFlowTest, TooManyParametersAreReportedAndDropped) {
    std::string tag = "<ContainList";
    // 130 parameters are given and 127 are kept, so the last three are lost. The compile still
    // returns 0. The repeated 1 also shows that duplicates stay in the list.
    for (int i = 0; i < 130; ++i)
        tag += ",1";
    tag += ">";
    services.AnswerMsgBox(kAnswerOk, "Error in parse routine"); // once, not in each pass
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=Ship>\n" + tag + "\n<ContainerHit=2>\n</UNIT>\n"), 0);
    EXPECT_EQ(Type(1).ContainList.size(), 127u);
}

TEST_F(CompileFlowTest, UnitChecksRunFromLevelTwo) {
    const std::string noCity =
        "<UNIT=1>\n<Name=Tank>\n<ValidUnit=Yes>\n<Order=1>\n<ByLand=Yes>\n</UNIT>";
    EXPECT_EQ(Compile(noCity, 1), 0);
    EXPECT_EQ(CompileError(noCity, 2),
              "There must be at least one unit that is a city type in </UNIT> on line 6");
    const std::pair<std::string, std::string> cases[] = {
        {"<UNIT=1>\n<ValidUnit=Yes>\n<Name=Boat>\n<Order=1>\n<BySea=Yes>\n<ContainList=1>\n</UNIT>",
         "unit 1 (Boat) must have a Container Hit value if it can contain other units. in </UNIT> "
         "on line 7"},
        {"<UNIT=1>\n<ValidUnit=Yes>\n<Name=Boat>\n<BySea=Yes>\n</"
         "UNIT>\n<UNIT=2>\n<ValidUnit=Yes>\n<Name=X>\n<Order=1>\n</UNIT>",
         "unit 1 (Boat) must have both a name and an order tag in </UNIT> on line 10"},
        {"<UNIT=1>\n<ValidUnit=Yes>\n<Order=1>\n<BySea=Yes>\n</UNIT>",
         "unit 1 must have both a name and an order tag in </UNIT> on line 5"},
        {"<UNIT=1>\n<ValidUnit=Yes>\n<Name=Boat>\n<Order=1>\n</UNIT>\n",
         "Unit 1 (Boat) must have one or more of the ByLand, BySea, or ByAir tags in </UNIT> on "
         "line 5"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(CompileError(text, 5), message);
    // Types that are not valid units are never checked.
    EXPECT_EQ(Compile("<UNIT=1>\n</UNIT>\n", 5), 0);
}

// Missing sound files don't fail the compile: the file is still written and the result is 0. They
// are gathered into one box in text order, from the GENERAL section and from units alike.
TEST_F(CompileFlowTest, OutputIsWrittenToTheUdfPathAndMissingSoundsAreShown) {
    std::string output = "/games/Navy.udf";
    services.AnswerMsgBox(kAnswerOk);
    ASSERT_EQ(CompileUnitDefinitionText(game,
                                        "<GENERAL>\n<TickSound=tick.wav>\n</GENERAL>\n"
                                        "<UNIT=1>\n<Name=Tank>\n<AttackSound=bang.wav>\n</UNIT>\n",
                                        "/games/Navy.txt", output, 5, Writer()),
              0);
    EXPECT_EQ(writtenTo, std::vector<std::string>{"/games/Navy.udf"});
    EXPECT_EQ(output, "/games/Navy.udf");
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(services.asked[0].heading, "Warnings");
    EXPECT_EQ(services.asked[0].text,
              "The following sound files were not found: \r\n"
              "Sound file tick.wav not found in line <TickSound=tick.wav> in line number 2\r\n"
              "Sound file bang.wav not found in line <AttackSound=bang.wav> in line number 6\r\n");
}

// The output argument is also a result: the caller's string is changed to the marked name, and the
// writer gets that same path. A text without units compiles too.
TEST_F(CompileFlowTest, NoAutoMapCreateMarksTheOutputName) {
    std::string output = "/games/Navy.udf";
    ASSERT_EQ(CompileUnitDefinitionText(game, "<GENERAL><AutoMapCreate=No></GENERAL>", "Navy.txt",
                                        output, 1, Writer()),
              0);
    EXPECT_EQ(output, "/games/Navy{No Auto Map Create}.udf");
    EXPECT_EQ(writtenTo, std::vector<std::string>{"/games/Navy{No Auto Map Create}.udf"});
}

// The empty output path is what prevents writing, since the previous test writes at level 1 as
// well. The ContainList without a ContainerHit passes because the unit checks start at level 2.
TEST_F(CompileFlowTest, CheckOnlyCompileWritesNothingAndShowsNoSoundList) {
    ASSERT_EQ(Compile("<UNIT=1>\n<Name=Boat>\n<ValidUnit=Yes>\n<ContainList=1>\n"
                      "<DeathSound=gone.wav>\n</UNIT>",
                      1),
              0);
    EXPECT_TRUE(writtenTo.empty());
    EXPECT_TRUE(services.asked.empty());
}

// The writer's own error text ends the message, and there is no question about editing. The count
// stays at the new game's 0, so the rules must not be replaced until writing has succeeded.
TEST_F(CompileFlowTest, WriterFailureIsReportedAndKeepsTheRules) {
    writerSucceeds = false;
    services.AnswerMsgBox(kAnswerOk,
                          "The compiled rule set could not be written to out.udf: disk full");
    std::string output = "out.udf";
    EXPECT_EQ(CompileUnitDefinitionText(game, "<UNIT=1><Name=Tank></UNIT>", "out.txt", output, 1,
                                        Writer()),
              -1);
    EXPECT_EQ(Rules().UnitTypeCount, 0);
    EXPECT_TRUE(services.AllAnswersUsed());
}

// Both functions work on the path text alone, so no game is needed. A dot in a folder name is not
// taken for an extension, and of several dots in the file name the last one counts. The marker is
// added when the mode is 0 and left out at -1; one that is already there is recognised in any
// letter case and not added twice.
TEST(CompiledOutputPath, ReplacesTheExtensionAndAddsTheMarker) {
    EXPECT_EQ(CompiledRuleSetPath("/a/Standard.txt"), "/a/Standard.udf");
    EXPECT_EQ(CompiledRuleSetPath("/a.b/Standard"), "/a.b/Standard.udf");
    EXPECT_EQ(CompiledRuleSetPath("my.rules.txt"), "my.rules.udf");
    EXPECT_EQ(MarkNoAutoMapCreate("/g/Navy.udf", 0), "/g/Navy{No Auto Map Create}.udf");
    EXPECT_EQ(MarkNoAutoMapCreate("/g/Navy.udf", -1), "/g/Navy.udf");
    EXPECT_EQ(MarkNoAutoMapCreate("/g/Navy{no auto MAP create}.udf", 0),
              "/g/Navy{no auto MAP create}.udf");
    EXPECT_EQ(MarkNoAutoMapCreate("/g.d/Navy", 0), "/g.d/Navy{No Auto Map Create}.udf");
}

} // namespace
} // namespace vellumar::test
