#include "point_tool_fixture.h"

namespace vellumar::pointtool::test {
namespace {

constexpr int32_t kEnter = 13, kDelete = 46, kBackspace = 8, kF1 = 112, kF2 = 113;
constexpr int32_t kShift = 1, kControl = 2;

class PointCommandsTest : public PointToolTest {
  protected:
    // Three points on the equator, 0.5 km and 1.5 km north of the first; the second selected.
    void SetUp() override {
        Use(StoreOf({{"Main St & Elm St", 0, 10},
                     {"Near", NorthOfEquator(0.5), 10, kPointSelected},
                     {"Far", NorthOfEquator(1.5), 10}}));
        tool.Store.SelectedCount = 1;
    }
};

TEST_F(PointCommandsTest, TotalAndUnitChoice) {
    Press('T');
    services.AnswerPickList("2", "P:Which distance measure would you like to use|Kilometers|"
                                 "Miles|Nautical Miles");
    Press(kF2);
    tool.State.TotalDistance = 10.0;
    Press('T');
    services.AnswerPickList(""); // Cancel keeps miles
    Press(kF2);
    Press('T');
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"Total distance is 0 meters", "Total distance is 6.2 miles",
                                        "Total distance is 6.2 miles"}));
}

TEST_F(PointCommandsTest, InformationWithAndWithoutACurrentPoint) {
    services.AnswerMsgBox(kAnswerOk);
    Press(kEnter);
    tool.State.CurrentPoint = 2;
    tool.Store.Points[2].PointUserId = 6;
    tool.Store.Points[2].PointIdd = 7;
    services.AnswerMsgBox(kAnswerOk);
    Press(kEnter);
    ASSERT_EQ(services.asked.size(), 2u);
    EXPECT_EQ(services.asked[0].text, "No point selected\r\nTotal points selected: 1\r\n");
    EXPECT_EQ(services.asked[1].text, "Current point: Near\r\nSelected\r\nUser Id: 6 IDD: 7 "
                                      "Rec no: 2\r\nTotal points selected: 1\r\n");
    EXPECT_EQ(services.asked[1].heading, "Information");
}

TEST_F(PointCommandsTest, DeleteUnselectsFirstThenAsksAndMayAskAgain) {
    Press(kDelete);
    tool.State.CurrentPoint = 2;
    Press(kDelete);
    EXPECT_EQ(tool.Store.Points[2].PointFlags, 0);
    EXPECT_EQ(tool.Store.SelectedCount, 1); // not recounted
    services.AnswerMsgBox(kAnswerNo, "Would you really like to delete Near?");
    Press(kDelete);
    EXPECT_FALSE(tool.State.DeletionsMade);
    services.AnswerMsgBox(kAnswerYes, "Would you really like to delete Near?");
    Press(kDelete);
    EXPECT_EQ(tool.Store.Points[2].PointFlags, kPointDeleted);
    EXPECT_TRUE(tool.State.DeletionsMade);
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    services.AnswerMsgBox(kAnswerNo, "Would you really like to delete Near?");
    Press(kDelete);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(services.asked[0].heading, "Confirm Deletion");
    EXPECT_EQ(Said(), (std::vector<std::string>{"No current location selected", "Near unselected",
                                                "Near deleted"}));
}

TEST_F(PointCommandsTest, BackspaceReturnsToTheLastStepPoint) {
    tool.State.CurrentPoint = 3;
    tool.State.TotalDistance = 4.0;
    Press(kBackspace);
    EXPECT_EQ(tool.State.CurrentPoint, 0);
    EXPECT_EQ(tool.State.TotalDistance, 0.0);
    tool.State.LastStepPoint = 2;
    tool.Store.Points[2].PointRouteMark = 1.25;
    Press(kBackspace);
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    EXPECT_EQ(tool.State.TotalDistance, 1.25);
    EXPECT_EQ(Said(), std::vector<std::string>{"Near"});
}

TEST_F(PointCommandsTest, RoadModeAsksTheRoadFromTheCurrentStreets) {
    Press('R'); // on, without a current point
    Press('R'); // off
    tool.State.CurrentPoint = 1;
    services.AnswerPickList("MAIN", "p:Select the initial road to follow|MAIN|ELM");
    Press('R');
    EXPECT_TRUE(tool.State.RoadMode);
    EXPECT_EQ(tool.State.RoadName, "MAIN");
    Press('R');
    services.AnswerPickList("");
    Press('R');
    EXPECT_FALSE(tool.State.RoadMode);
    EXPECT_EQ(Said(), (std::vector<std::string>{"Stay on same Road", "No current point",
                                                "Use closest point in selected direction",
                                                "Stay on same Road",
                                                "Use closest point in selected direction",
                                                "Stay on same Road", "Road mode off"}));
}

TEST_F(PointCommandsTest, CircleSelectionCountsNewAndTotal) {
    tool.State.CurrentPoint = 1;
    services.AnswerInputBox("0", "Enter the radius in kilometers that you would like to select");
    Press('C');
    EXPECT_FALSE(tool.State.SelectionsChanged);
    services.AnswerPickList("2");
    Press(kF2);
    services.AnswerInputBox(" 1 ", "Enter the radius in miles that you would like to select");
    Press('C');
    EXPECT_EQ(Said(), (std::vector<std::string>{"0 newly selected", "1 selected in total",
                                                "2 newly selected", "3 selected in total"}));
    EXPECT_TRUE(tool.State.SelectionsChanged);
    EXPECT_EQ(tool.Store.SelectedCount, 3);
    EXPECT_EQ(services.asked[0].heading, "Radius");
}

TEST_F(PointCommandsTest, SquareSelectionHoldsTheCurrentPointForAnyRadius) {
    tool.State.CurrentPoint = 3;
    services.AnswerInputBox("0.0001");
    Press('C', kShift);
    EXPECT_TRUE(tool.Store.Points[3].Selected());
    EXPECT_FALSE(tool.Store.Points[1].Selected());
    services.AnswerInputBox("1.6"); // 1.5 km north is inside, the 1.5 km to point 1 too
    Press('C', kShift);
    EXPECT_TRUE(tool.Store.Points[1].Selected());
    EXPECT_EQ(Said().back(), "3 selected in total");
}

TEST_F(PointCommandsTest, RadiusErrorsChangeNothing) {
    services.AnswerMsgBox(kAnswerOk, "No current location selected");
    Press('C');
    tool.State.CurrentPoint = 1;
    services.AnswerInputBox("two");
    services.AnswerMsgBox(kAnswerOk, "Non-numeric radius");
    Press('C');
    services.AnswerInputBox("");
    Press('C', kShift);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(services.asked[0].heading, "Error");
    EXPECT_TRUE(Said().empty());
    EXPECT_FALSE(tool.State.SelectionsChanged);
}

TEST_F(PointCommandsTest, WriteAsksWhetherOnlySelectedPoints) {
    services.AnswerMsgBox(kAnswerYes, "Would you like just selected points written?");
    services.AnswerInputBox((folder / "lsOut.txt").string());
    Press('W');
    EXPECT_EQ(ReadText("lsOut.txt"), "\"Near\",44966,100000000,20,8,0,0,0\r\n");
    EXPECT_EQ(Said(), std::vector<std::string>{"Total written 1"});
}

TEST_F(PointCommandsTest, QuitWithNothingChangedAsksNothing) {
    Press('Q');
    EXPECT_TRUE(tool.Ended);
    EXPECT_TRUE(services.asked.empty());
}

TEST_F(PointCommandsTest, QuitAfterSelectionsWritesSelectedOnlyAndAsksNoMore) {
    tool.State.SelectionsChanged = true;
    tool.State.DeletionsMade = true;
    services.AnswerMsgBox(
        kAnswerYes, "Would you like to update the database with the selections you have made?");
    services.AnswerInputBox((folder / "lsOut.txt").string());
    Press('Q');
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_TRUE(tool.Ended);
    EXPECT_EQ(Said(), std::vector<std::string>{"Total written 1"});
}

TEST_F(PointCommandsTest, QuitAfterDeletionsOffersTheWholeFile) {
    tool.State.SelectionsChanged = true;
    tool.State.DeletionsMade = true;
    services.AnswerMsgBox(kAnswerNo, "update the database with the selections");
    services.AnswerMsgBox(
        kAnswerYes, "There has been deletions made.  Would you like the updated database saved?");
    services.AnswerInputBox((folder / "lsOut.txt").string());
    Press('Q');
    EXPECT_EQ(services.asked[1].heading, "Write Database");
    EXPECT_EQ(Said(), std::vector<std::string>{"Total written 3"});
}

TEST_F(PointCommandsTest, HelpAndRecordNumbers) {
    services.AnswerPickList("", "Commands:|Road Mode Toggle R|Search for Intersection S|");
    Press(kF1);
    for (const char* n : {"1", "2", "3"})
        services.AnswerMsgBox(kAnswerOk, n);
    Press('Z');
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_NE(services.asked[0].text.find("|Find closest points spacebar|Unselect all F4|"
                                          "Unselect last select F5"),
              std::string::npos);
}

TEST_F(PointCommandsTest, ModifiedKeysDoNothing) {
    for (int32_t shift : {kShift, kControl, 4})
        Press('T', shift);
    Press('C', kControl);
    Press('A');
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(services.asked.empty());
}

} // namespace
} // namespace vellumar::pointtool::test
