/*
 * Checks how point files are read, written and asked for. A line is a quoted name and then
 * comma-separated fields counted from 0: latitude and longitude in ten-millionths of a degree,
 * three that reading passes over, user id, IDD and an optional flag word. ReadPointFile turns text
 * into a store and a list of errors, FormatPointFile turns a store back into text, and the tool
 * tests add the questions, messages and disk files.
 */
#include "point_tool_fixture.h"
#include "pointtool/user_point_file.h"

namespace vellumar::pointtool::test {
namespace {

struct LineCase {
    const char* name;
    const char* line;
    const char* error; // "" when the point loads
    const char* pointName = "";
    int32_t latitude = 0, longitude = 0, userId = 0, idd = 0, flags = 0;
};

// ctest lists a case by its name, not by the bytes of its parameter.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class PointLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(PointLineTest, ReadsOrReportsTheLine) {
    const LineCase& c = GetParam();
    const PointFileRead read = ReadPointFile(c.line);
    if (*c.error) {
        ASSERT_EQ(read.Errors.size(), 1u);
        EXPECT_EQ(read.Errors[0], c.error);
        EXPECT_EQ(read.Store.PointCount(), 0);
        return;
    }
    // Errors[0] is read only when the assertion fails, so the empty list of a good line is not
    // indexed.
    ASSERT_TRUE(read.Errors.empty()) << read.Errors[0];
    ASSERT_EQ(read.Store.PointCount(), 1);
    const Point& point = read.Store.Points[1];
    EXPECT_EQ(point.PointName, c.pointName);
    EXPECT_EQ(point.PointLatitude, c.latitude / 1e7);
    EXPECT_EQ(point.PointLongitude, c.longitude / 1e7);
    EXPECT_EQ(point.PointUserId, c.userId);
    EXPECT_EQ(point.PointIdd, c.idd);
    EXPECT_EQ(point.PointFlags, c.flags);
    // The lowest flag bit is the selection: a flag word of 3 counts as one selected point, a word
    // of 2 would count as none.
    EXPECT_EQ(read.Store.SelectedCount, c.flags & 1);
}

// Halves round to even, so 2.5 is read as 2 and 3.5 as 4. The three fields passed over may be
// empty or text, while an empty user id is an error. In the Diner case the name ends neither at
// its first inner quote nor at the quote followed by a comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointLineTest,
    ::testing::Values(
        LineCase{"SevenFields", "\"A\",1,2,3,4,5,6,7", "", "A", 1, 2, 6, 7, 0},
        LineCase{"FlagWordSelects", "\"A\",1,2,3,4,5,6,7,1", "", "A", 1, 2, 6, 7, 1},
        LineCase{"FieldsBeyondFlagsIgnored", "\"A\",1,2,3,4,5,6,7,3,x,y", "", "A", 1, 2, 6, 7, 3},
        LineCase{"QuotesAndCommasInName", "\"Joe's \"Diner\", Main\",1,2,x,x,x,6,7", "",
                 "Joe's \"Diner\", Main", 1, 2, 6, 7, 0},
        LineCase{"BlanksAndFractionsHalfToEven", "\"B\", 2.5 ,3.5,,,, -7 ,+8", "", "B", 2, 4, -7, 8,
                 0},
        LineCase{"SixFieldsOnly", "\"A\",1,2,3,4,5,6", "line 1: field 6 is missing"},
        LineCase{"NotANumber", "\"A\",north,2,3,4,5,6", "line 1: field 0 is not a number"},
        LineCase{"EmptyField", "\"A\",1,2,3,4,5,,7", "line 1: field 5 is not a number"},
        LineCase{"OutOfRange", "\"A\",1,2,3,4,5,6,2147483648", "line 1: field 6 is out of range"},
        LineCase{"BadFlagWord", "\"A\",1,2,3,4,5,6,7,sel", "line 1: field 7 is not a number"},
        LineCase{"NoOpeningName", "\",1,2,3,4,5,6,7", "line 1: the name has no closing quote"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointFileTest, DroppedLinesKeepTheirNeighboursAndNumbering) {
    const PointFileRead read = ReadPointFile("Heading without quotes\r\n"
                                             "\"One\",10,20,0,0,0,1,2,1\n"
                                             "\"Bad\",10,20,0\r"
                                             "\r\n"
                                             "\"Two\",30,40,0,0,0,3,4\r\n"
                                             "\"Three\",50,60,0,0,0,5,6,0");
    ASSERT_EQ(read.Errors, std::vector<std::string>{"line 3: field 5 is missing"});
    ASSERT_EQ(read.Store.PointCount(), 3);
    EXPECT_EQ(read.Store.Points[2].PointName, "Two");
    EXPECT_EQ(read.Store.Points[3].PointName, "Three");
    EXPECT_EQ(read.Store.SelectedCount, 1);
}

// A line that is nothing but a quoted name stops the reading without an error, so the point after
// it is not loaded.
TEST(PointFileTest, ALineEndingInItsQuoteEndsTheReading) {
    const PointFileRead read =
        ReadPointFile("\"One\",1,2,3,4,5,6,7\n\"Stop here\"\n\"Later\",1,2,3,4,5,6,7\n");
    EXPECT_EQ(read.Store.PointCount(), 1);
    EXPECT_TRUE(read.Errors.empty());
    EXPECT_EQ(ReadPointFile("").Store.PointCount(), 0);
}

TEST(PointFileTest, IntersectionNamesSplitIntoStreets) {
    // ST and AVE at the end are dropped while STREET and ROAD stay, and only one separator splits:
    // the @ in Oak@Pine remains in the second name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"5th Ave & Main St", "5TH", "MAIN"},
        {"Oak @ Pine", "OAK", "PINE"},
        {"Elm Street and Oak Road", "ELM STREET", "OAK ROAD"},
        {"North Main St & Elm Street", "NORTH MAIN", "ELM STREET"},
        {"Elm & Oak@Pine", "ELM", "OAK@PINE"},
        {"Riverside Park", "", ""},
    };
    for (const auto& [name, street1, street2] : cases) {
        // Starting from x shows that both names are overwritten even when there is no separator.
        std::string first = "x";
        std::string second = "x";
        SplitIntersectionName(UpperCase(name), first, second);
        EXPECT_EQ(first, street1) << name;
        EXPECT_EQ(second, street2) << name;
    }
}

// Covers quotes inside a name, negative coordinates, the largest int32_t and several flag words.
// Fields 2 to 4 have to be 20,8,0, as the writer puts these even for points that did not come from
// a file.
constexpr const char* kSampleFile = "\"Main St & Elm St\",400000000,-750000000,20,8,0,1,101,0\r\n"
                                    "\"Town \"Hall\"\",400022000,-749975000,20,8,0,2,102,1\r\n"
                                    "\"Gone\",-339999999,184000001,20,8,0,3,103,2\r\n"
                                    "\"Flags kept\",1,-1,20,8,0,-4,2147483647,5\r\n";

TEST(PointFileTest, WritingAllPointsRoundTripsByteForByte) {
    PointStore store = ReadPointFile(kSampleFile).Store;
    int32_t lines = 0;
    // Coordinates pass through degrees held as doubles, so -339999999 becomes about -33.9999999
    // and must come back as the same whole number.
    EXPECT_EQ(FormatPointFile(store, false, lines), kSampleFile);
    EXPECT_EQ(lines, 4);
}

TEST(PointFileTest, WritingSelectedPointsGivesEightItemsAndNoFlagWord) {
    const PointStore store = ReadPointFile(kSampleFile).Store;
    int32_t lines = 0;
    // The lowest bit decides: flag words 1 and 5 are written, 0 and 2 are not.
    EXPECT_EQ(FormatPointFile(store, true, lines),
              "\"Town \"Hall\"\",400022000,-749975000,20,8,0,2,102\r\n"
              "\"Flags kept\",1,-1,20,8,0,-4,2147483647\r\n");
    EXPECT_EQ(lines, 2);
    PointStore cleared = store;
    ClearSelections(cleared);
    // Clearing removes only the selection bit, so 5 becomes 4 and the other flags are kept.
    EXPECT_EQ(cleared.Points[4].PointFlags, 4);
    EXPECT_EQ(cleared.Points[3].PointFlags, 2);
}

class PointFileToolTest : public PointToolTest {};

TEST_F(PointFileToolTest, StartUpAsksAgainUntilTheFileOpensAndReportsBadLines) {
    WriteText("ls.txt", "\"One\",1,2,3,4,5,6,7\n\"Bad\",1,2\n\"Two\",1,2,3,4,5,6,7,1\n");
    services.AnswerInputBox((folder / "missing.txt").string(), "Enter point file name:");
    services.AnswerMsgBox(kAnswerOk, "No such file or directory");
    services.AnswerInputBox((folder / "ls.txt").string(), "Enter point file name:");
    services.AnswerMsgBox(kAnswerOk, "Error while reading file: line 2: field 5 is missing");
    services.AnswerMsgBox(kAnswerOk, "loaded.");
    ASSERT_TRUE(Form_Load(tool));
    EXPECT_TRUE(services.AllAnswersUsed());
    // The list holds input questions and messages alike, in order: name, filename error, name,
    // reading error, loaded.
    EXPECT_EQ(services.asked[1].heading, "Error in Filename");
    EXPECT_EQ(services.asked[3].heading, "Error");
    EXPECT_EQ(tool.Store.PointCount(), 2);
    EXPECT_EQ(tool.Store.SelectedCount, 1);
}

TEST_F(PointFileToolTest, NoFileNameEndsTheProgram) {
    services.AnswerInputBox("", "Enter point file name:");
    EXPECT_FALSE(Form_Load(tool));
    EXPECT_TRUE(tool.Ended);
    Press('T');
    EXPECT_TRUE(Said().empty());
}

TEST_F(PointFileToolTest, WriteReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    WriteText("ls.txt", kSampleFile);
    WriteText("lsOut.txt", "old contents\r\n");
    Load("ls.txt");
    services.AnswerInputBox((folder / "lsOut.txt").string(), "Enter point file name:");
    WriteFile(tool, false);
    EXPECT_EQ(ReadText("lsOut.txt"), kSampleFile);
    EXPECT_EQ(Said(), std::vector<std::string>{"Total written 4"});
    // Only ls.txt and lsOut.txt may be there; a leftover temporary file would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST_F(PointFileToolTest, AFailedWriteSaysWhyAndNeverReportsSuccess) {
    WriteText("ls.txt", kSampleFile);
    Load("ls.txt");
    // The parent folder does not exist, so the write must fail; the failure goes to a message box
    // and no total is spoken.
    services.AnswerInputBox((folder / "no such folder" / "lsOut.txt").string());
    services.AnswerMsgBox(kAnswerOk, "Error while writing file: ");
    WriteFile(tool, false);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_TRUE(Said().empty());

    services.AnswerInputBox("", "Enter point file name:"); // Cancel: nothing happens
    WriteFile(tool, true);
    EXPECT_TRUE(Said().empty());
}

TEST_F(PointFileToolTest, TheShippedFileSeedsTheDataFolderOnce) {
    const auto program = folder / "program";
    const auto data = folder / "Documents" / "Vellumar";
    std::filesystem::create_directories(program);
    std::ofstream(program / "ls.txt") << "shipped";
    std::string error;
    ASSERT_TRUE(PrepareUserPointFile(program, data, error)) << error;
    std::ofstream(program / "ls.txt") << "shipped again";
    // The second call succeeds but leaves the existing file alone, so a user's edits outlast a
    // changed shipped file.
    ASSERT_TRUE(PrepareUserPointFile(program, data, error)) << error;
    std::ifstream in(data / "ls.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "shipped");
}

} // namespace
} // namespace vellumar::pointtool::test
