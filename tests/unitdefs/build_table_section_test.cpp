/*
 * Compiles build tables and checks the shares stored, the warnings shown and the errors that stop
 * a compile. A value is read back with At(faction, stage, kind, portion, unit): Red is 1 and Blue
 * 2; early, middle and later are 1 to 3; production is kind 1 and unit percentage kind 2;
 * MainlyLand, LandAndSea and MainlyWater are 1 to 3. Warnings leave the result at 0 and go to the
 * recording services, so a test queues an answer before compiling.
 */
#include "compile_fixture.h"

namespace vellumar::test {
namespace {

using BuildTableTest = CompileTest;

// Units: 1 Tank, 2 City, 3 Ship, 4 Scout.
const std::string kUnits = kBaseRules + "<UNIT=3><Name=Ship></UNIT>\n<UNIT=4><Name=Scout></UNIT>\n";

TEST_F(BuildTableTest, ListsStoreSharesPerFactionStageKindAndPortion) {
    // Tank has a middle-stage percentage of 30 but no middle-stage production share, so the
    // compile shows one warning and still succeeds.
    services.AnswerMsgBox(kAnswerOk, "middle mainly water for unit type Tank");
    ASSERT_EQ(Compile(kUnits +
                      "<BuildTable=blue>\n"
                      "<LandPortion=MainlyWater>\n"
                      "<EarlyGameProduction=Tank, 60, 4, 40>\n"
                      "<MiddleGameProduction=Ship, 100>\n"
                      "<LaterGameProduction=1, 25, Ship, 75>\n"
                      "<MiddleGameUnitPercentage=Ship, 60, Tk, 30>\n"
                      "</LandPortion>\n"
                      "<LandPortion=landandsea><EarlyGameProduction=Scout, 100></LandPortion>\n"
                      "</BuildTable>\n"
                      "<BuildTable><LandPortion=MainlyLand>\n"
                      "<EarlyGameProduction=Tank, 100>\n"
                      "</LandPortion></BuildTable>\n"),
              0);
    const auto& b = Rules().Builds;
    // Percentages are stored as fractions: Blue's early Tank share of 60 on MainlyWater becomes
    // 0.6.
    EXPECT_FLOAT_EQ(b.At(2, 1, 1, 3, 1), 0.6f);
    EXPECT_FLOAT_EQ(b.At(2, 1, 1, 3, 4), 0.4f);
    EXPECT_FLOAT_EQ(b.At(2, 2, 1, 3, 3), 1.0f);
    EXPECT_FLOAT_EQ(b.At(2, 3, 1, 3, 1), 0.25f);
    EXPECT_FLOAT_EQ(b.At(2, 3, 1, 3, 3), 0.75f);
    // Unit percentages need not total 100: 60 and 30 are accepted here, while a production list
    // adding up to 90 is an error.
    EXPECT_FLOAT_EQ(b.At(2, 2, 2, 3, 3), 0.6f);
    EXPECT_FLOAT_EQ(b.At(2, 2, 2, 3, 1), 0.3f);
    EXPECT_FLOAT_EQ(b.At(2, 1, 1, 2, 4), 1.0f);
    EXPECT_FLOAT_EQ(b.At(1, 1, 1, 1, 1), 1.0f); // no faction named: faction 1
    EXPECT_EQ(b.At(1, 1, 1, 3, 1), 0.0f);
    // Both modes are -1 when the text names separate stages and portions, and 1 when it uses
    // EntireGame and All.
    EXPECT_EQ(Rules().EntireGameMode, -1);
    EXPECT_EQ(Rules().LandPortionAllMode, -1);
    // The first compile's warning is still recorded; without this the count of one below would be
    // wrong.
    services.asked.clear();
    // Middle-stage tank percentage without a middle-stage tank share: warned, not an error.
    services.AnswerMsgBox(kAnswerOk);
    ASSERT_EQ(Compile(kUnits + "<BuildTable=Blue><LandPortion=MainlyWater>\n"
                               "<MiddleGameProduction=Ship, 100>\n"
                               "<MiddleGameUnitPercentage=Ship, 60, Scout, 30>\n"
                               "</LandPortion></BuildTable>\n"),
              0);
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(services.asked[0].heading, "Warning");
    EXPECT_EQ(services.asked[0].text,
              "Warning: There is a percentage in the middle mainly water for unit type Scout");
}

TEST_F(BuildTableTest, AllAndEntireGameStoreAtPortionAndStageOne) {
    services.AnswerMsgBox(kAnswerOk);
    ASSERT_EQ(Compile(kUnits + "<BuildTable><LandPortion=all>\n"
                               "<EntireGameProduction=Tank, 70, Ship, 30>\n"
                               "<EntireGameUnitPercentage=Scout, 20>\n"
                               "</LandPortion></BuildTable>\n"),
              0);
    // These are the same slots that early production on MainlyLand uses, so the stored shares
    // alone don't tell the two forms apart. The two modes below do.
    EXPECT_FLOAT_EQ(Rules().Builds.At(1, 1, 1, 1, 1), 0.7f);
    EXPECT_FLOAT_EQ(Rules().Builds.At(1, 1, 1, 1, 3), 0.3f);
    EXPECT_EQ(Rules().EntireGameMode, 1);
    EXPECT_EQ(Rules().LandPortionAllMode, 1);
    // Scout has a percentage of 20 but no production share, hence the one warning. Tank and Ship
    // have shares and no percentage, which raises none.
    ASSERT_EQ(services.asked.size(), 1u);
    EXPECT_EQ(
        services.asked[0].text,
        "Warning: There is a percentage in the EntireGameLandPortion All for unit type Scout");
}

TEST_F(BuildTableTest, ErrorsNameTheLine) {
    // A unit without a number after it, as with the last Ship, gets the same range error as 0 or
    // 101. The conflict with All is found at the second LandPortion tag, even though the All block
    // was empty.
    const std::pair<std::string, std::string> cases[] = {
        {"<BuildTable=Green>", "Faction Green not a valid faction in BuildTable tag"},
        {"<BuildTable><UNIT=2></UNIT>", "Only Land Portion commands are legal here"},
        {"<BuildTable><LandPortion=Coast>", "Bad argument Coast in Land Portion command"},
        {"<BuildTable><LandPortion=ALL><UNIT=2></UNIT>",
         "Only MiddleGamePortions, LaterGamePortions, EarlyGamePortions, and /LandPortion "
         "commands are legal here."},
        {"<BuildTable><LandPortion=ALL><EntireGameProduction=Plane, 100>",
         "Bad Unit name or number Plane"},
        {"<BuildTable><LandPortion=ALL><EntireGameProduction=Tank, 90>",
         "Percentages must total to 100%. Total is currently 90 "},
        {"<BuildTable><LandPortion=ALL><EntireGameProduction=Tank, 0>",
         "Invalid percentage--must be between 1 and 100"},
        {"<BuildTable><LandPortion=ALL><EntireGameProduction=Tank, 101>",
         "Invalid percentage--must be between 1 and 100"},
        {"<BuildTable><LandPortion=ALL><EntireGameProduction=Tank, 50, Ship>",
         "Invalid percentage--must be between 1 and 100"},
        {"<BuildTable><LandPortion=ALL></LandPortion><LandPortion=MainlyWater>",
         "You can not mix the All parameter with other options in LandPortion within a UDF"},
        {"<BuildTable><LandPortion=ALL><EntireGameProduction=Tank, 100>"
         "<MiddleGameProduction=Tank, 100>",
         "You can not mix the EntireGame parameter with other Game time options within a UDF"},
    };
    const int line = 21; // the line after kUnits
    // An error quotes at most 80 characters of its line. The last case is 93 characters long, so
    // its quote is cut.
    for (const auto& [tags, error] : cases)
        EXPECT_EQ(CompileError(kUnits + tags),
                  error + " in " + tags.substr(0, 80) + " on line " + std::to_string(line));
}

TEST_F(BuildTableTest, BuildTableBeforeTheGeneralSectionIsRefused) {
    EXPECT_EQ(CompileError("<BuildTable><LandPortion=ALL>\n<EntireGameProduction=1, 100>\n"
                           "</LandPortion></BuildTable>\n<GENERAL></GENERAL>\n"
                           "<UNIT=1><Name=Tank></UNIT>\n"),
              "BuildTable section found before the GENERAL section; the GENERAL section must "
              "come first in <BuildTable><LandPortion=ALL> on line 1");
}

TEST_F(BuildTableTest, BuildTableInsideAUnitIsRefused) {
    EXPECT_EQ(CompileError(kBaseRules + "<UNIT=1>\n<BuildTable>\n</UNIT>\n"),
              "Unit commands not closed for unit 1 in <BuildTable> on line 20");
}

} // namespace
} // namespace vellumar::test
