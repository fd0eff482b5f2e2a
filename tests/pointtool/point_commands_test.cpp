/*
 * Presses the point tool's keys against small sets of points and checks what it says, asks and
 * changes. Answers are queued on services before the key that needs them, because the command asks
 * while the key press is handled. Afterwards Said() holds the speech, services.asked the questions
 * in order, and tool.State and tool.Store the effects. Points are numbered from 1.
 */
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "point_tool_fixture.h"

namespace vellumar::pointtool::test {
namespace {

class PointCommandsTest : public PointToolTest {
  protected:
    // Three points on the equator, 0.5 km and 1.5 km north of the first; the second selected.
    void SetUp() override {
        Use(StoreOf({{"Main St & Elm St", 0, 10},
                     {"Near", NorthOfEquator(0.5), 10, kPointSelected},
                     {"Far", NorthOfEquator(1.5), 10}}));
        // The count is a field of its own, not a tally of the flags, so it has to be set to agree
        // with Near's flag.
        tool.Store.SelectedCount = 1;
    }
};

TEST_F(PointCommandsTest, TotalAndUnitChoice) {
    Press('T');
    // This list is answered with the position of the item, so 2 picks Miles, and the 10 km set
    // below are then spoken as 6.2 miles.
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
    // The record number is the point's index in the store, here 2.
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
    // Deleting marks the point and leaves it in the store, so the indexes of the others and the
    // current point stay valid, and a further press asks again.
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
    // LastStepPoint is still at its default here, so there is no step to return to: position and
    // total go to 0 and nothing is spoken.
    EXPECT_EQ(tool.State.CurrentPoint, 0);
    EXPECT_EQ(tool.State.TotalDistance, 0.0);
    tool.State.LastStepPoint = 2;
    tool.Store.Points[2].PointRouteMark = 1.25;
    Press(kBackspace);
    EXPECT_EQ(tool.State.CurrentPoint, 2);
    // The total is restored from the route mark kept in the point.
    EXPECT_EQ(tool.State.TotalDistance, 1.25);
    EXPECT_EQ(Said(), std::vector<std::string>{"Near"});
}

TEST_F(PointCommandsTest, RoadModeAsksTheRoadFromTheCurrentStreets) {
    Press('R'); // on, without a current point
    Press('R'); // off
    tool.State.CurrentPoint = 1;
    // The choices are the two streets in the name of point 1, "Main St & Elm St", in capitals and
    // without ST. Here the answer is the item's own text, unlike the unit list.
    services.AnswerPickList("MAIN", "p:Select the initial road to follow|MAIN|ELM");
    Press('R');
    EXPECT_TRUE(tool.State.RoadMode);
    EXPECT_EQ(tool.State.RoadName, "MAIN");
    Press('R');
    services.AnswerPickList("");
    Press('R');
    // Cancelling the road question takes back the switch made by the same press, which is why both
    // "Stay on same Road" and "Road mode off" are heard.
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
    // A radius of 0 selects nothing, not even the centre, so it does not count as a change.
    EXPECT_FALSE(tool.State.SelectionsChanged);
    services.AnswerPickList("2");
    Press(kF2);
    // Blanks around the number are ignored. One mile is about 1.6 km and reaches Far at 1.5 km,
    // which one kilometre would not; Near was selected already, leaving point 1 and Far as the two
    // new ones.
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
    // 0.0001 km is 10 cm, too short for any neighbour, yet the square still takes its own centre.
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
    // The current point is checked before the radius is asked for, so no input answer is queued
    // for this press.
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
    // Near lies 0.5 km north: 0.5 / 111.195 = 0.0044966 degrees, written in ten-millionths as
    // 44966, with longitude 10 as 100000000.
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
    // Saving the selections settles the quit, so the question about deletions is not asked
    // although DeletionsMade is set.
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
    // No leads on to the second question, whose Yes writes all three points rather than the
    // selected one.
    services.AnswerMsgBox(kAnswerNo, "update the database with the selections");
    services.AnswerMsgBox(
        kAnswerYes, "There has been deletions made.  Would you like the updated database saved?");
    services.AnswerInputBox((folder / "lsOut.txt").string());
    Press('Q');
    EXPECT_EQ(services.asked[1].heading, "Write Database");
    EXPECT_EQ(Said(), std::vector<std::string>{"Total written 3"});
}

TEST_F(PointCommandsTest, RecordNumbers) {
    for (const char* n : {"1", "2", "3"})
        services.AnswerMsgBox(kAnswerOk, n);
    Press('Z');
    EXPECT_TRUE(services.AllAnswersUsed());
}

// The key a help line ends in, read as a player reads it.
int32_t KeyNamed(const std::string& name) {
    // Shift-C is packed as 1000 + 67: the caller takes 1067 % 1000 = 67, the code of C, and 1067 /
    // 1000 = 1 as the shift argument.
    static const std::map<std::string, int32_t> named = {
        {"F2", 113},      {"F3", 114},       {"Delete", 46}, {"Backspace", 8},
        {"spacebar", 32}, {"Shift-C", 1067}, {".", 190},     {",", 188}};
    if (const auto it = named.find(name); it != named.end()) return it->second;
    EXPECT_EQ(name.size(), 1u) << "no key named " << name;
    return std::toupper(static_cast<unsigned char>(name[0]));
}

// What a command's key is heard doing first (a question asked or a text said), by the
// help line's key; the steps are heard by their direction.
const std::map<std::string, std::string> kHeardFirst = {
    {"R", "Stay on same Road"},
    {"S", "Enter part or all of street name 1"},
    {"F3", "Enter part of the location name"},
    {"C", "1 newly selected"},       // the circle of 0.8 km holds the centre alone
    {"Shift-C", "5 newly selected"}, // the square of 0.8 km holds the corners too
    {"Delete", "Would you really like to delete Centre?"},
    {"Backspace", "North"},
    {"W", "Would you like just selected points written?"},
    {"F2", "P:Which distance measure would you like to use"},
    {"spacebar", "p:Select the next point to travel:)"},
};

// Every line of the help list names a key that runs what the line says: each step goes
// the way its line names, from a centre with a point 1 km off in every direction.
TEST_F(PointCommandsTest, EveryHelpLineNamesTheKeyOfItsCommand) {
    // A diagonal point is offset by 0.707 km on both axes, which puts it sqrt(0.5 + 0.5) = 1 km
    // away like the others, yet inside a square of 0.8 km.
    const double km = NorthOfEquator(1), diagonal = NorthOfEquator(std::sqrt(0.5));
    // North of the equator and west of Greenwich, where the tool's signs read a greater
    // latitude as north and a greater longitude as east.
    const double lat = 1, lon = -75;
    Use(StoreOf({{"Centre", lat, lon},
                 {"North", lat + km, lon},
                 {"NorthEast", lat + diagonal, lon + diagonal},
                 {"East", lat, lon + km},
                 {"SouthEast", lat - diagonal, lon + diagonal},
                 {"South", lat - km, lon},
                 {"SouthWest", lat - diagonal, lon - diagonal},
                 {"West", lat, lon - km},
                 {"NorthWest", lat + diagonal, lon - diagonal}}));
    // The help is itself a pick list, so its lines are read from the recorded question and cut at
    // the bars.
    services.AnswerPickList("", "Commands:|");
    Press(kF1);
    std::vector<std::string> lines;
    std::stringstream list(services.asked.at(0).text);
    for (std::string line; std::getline(list, line, '|');)
        lines.push_back(line);
    lines.erase(lines.begin()); // "Commands:"
    ASSERT_EQ(lines.size(), 19u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::string name = line.substr(line.rfind(' ') + 1);
        services.Clear();
        // Every line starts from the same state. Selections left by an earlier line would lower
        // the count of newly selected points, and Ended left set after Quit would silence the keys
        // that follow.
        ClearSelections(tool.Store);
        tool.State = PointToolState{};
        tool.State.CurrentPoint = 1;
        tool.State.LastStepPoint = 2;
        tool.Ended = false;
        services.cancelUnscripted = true; // every question cancelled but the radius
        if (name.ends_with("C")) services.AnswerInputBox("0.8");
        Press(KeyNamed(name) % 1000, KeyNamed(name) / 1000);
        if (line.starts_with("Quit")) {
            EXPECT_TRUE(tool.Ended);
            continue;
        }
        std::vector<std::string> heard = Said();
        // Speech is listed ahead of questions whatever their real order, so a command that does
        // both is judged by what it says.
        for (const auto& question : services.asked)
            heard.push_back(question.text);
        std::string expected;
        if (line.starts_with("Go ")) {
            // The direction is the word after Go: a line beginning "Go North " must make the tool
            // say "North 1 kilometers at " first.
            expected = line.substr(3, line.find(' ', 3) - 3) + " 1 kilometers at ";
        } else {
            // A help line whose key has no entry in kHeardFirst stops the test, so a new command
            // needs one there.
            ASSERT_TRUE(kHeardFirst.contains(name));
            expected = kHeardFirst.at(name);
        }
        ASSERT_FALSE(heard.empty());
        EXPECT_TRUE(heard.front().starts_with(expected)) << heard.front();
    }
}

TEST_F(PointCommandsTest, ModifiedKeysDoNothing) {
    for (int32_t shift : {kShift, kControl, 4})
        Press('T', shift);
    // Control-C must not fall through to the circle selection, and A is a plain key without a
    // command.
    Press('C', kControl);
    Press('A');
    EXPECT_TRUE(Said().empty());
    EXPECT_TRUE(services.asked.empty());
}

} // namespace
} // namespace vellumar::pointtool::test
