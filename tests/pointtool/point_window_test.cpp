/*
 * Clicks keys on a real Qt window and checks what the point tool behind it says, asks and stores.
 * The fixture builds a temporary home, prepares the point file there, loads it into the tool and
 * hands the tool to the window. A key then runs from the window into the tool, whose speech and
 * questions end in the recorder. Answers must be queued before the key that asks for them, and the
 * recorder is cleared where a test needs to tell one command's output from the next.
 */
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "pointtool/point_tool.h"
#include "pointtool/point_window.h"
#include "pointtool/user_data_folder.h"
#include "pointtool/user_point_file.h"
#include "support/qt_app.h"
#include "support/recording_services.h"

namespace vellumar::pointtool {
namespace {

using vellumar::test::RecordingServices;

// The real window over the shipped point file, seeded into a data folder under a home of
// its own; speech and questions go to the recorder.
class PointWindowTest : public ::testing::Test {
  protected:
    // Returns a value only so that a member initializer can call it, which puts the application
    // ahead of the members declared after it.
    static bool EnsureApplication() {
        test::TestApplication();
        return true;
    }

    PointWindowTest() {
        // Runs after the application member is initialised: on Unix, Qt adopts the environment's
        // locale when the application is created, and a decimal comma there would change how
        // numbers such as 0.3 are read and written.
        std::setlocale(LC_NUMERIC, "C");
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        // Asked only now that HOME and XDG_CONFIG_HOME name the temporary home. Asked earlier, it
        // could give the real user's folder, and the test would write its files there.
        dataFolder = UserDataFolder();
        std::string error;
        EXPECT_TRUE(PrepareUserPointFile(VELLUMAR_PROGRAM_DIR, dataFolder, error)) << error;
        // The tool needs the data folder, which is known only inside this constructor body, hence
        // the optional that is filled late.
        tool.emplace(services, dataFolder);
        tool->Beep = [this] { ++beeps; };
        services.AnswerInputBox((dataFolder / "ls.txt").string(), "Enter point file name:");
        services.AnswerMsgBox(kAnswerOk, "loaded.");
        EXPECT_TRUE(Form_Load(*tool));
        EXPECT_TRUE(services.AllAnswersUsed()) << "the shipped file reads without errors";
        // Drops the record of the start-up questions, so that a test finds only what its own keys
        // caused.
        services.Clear();
        window.SetTool(&*tool);
        window.show();
    }
    // The overload taking an error code reports a failed removal without throwing, since an
    // exception leaving a destructor would end the test program.
    ~PointWindowTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // The click is delivered before the call returns, so a test can check the result on its next
    // line.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, key, modifiers);
    }

    // Members are initialised in the order they are declared, so this one must stay above the
    // window: Qt aborts when a widget is built without an application.
    bool applicationReady = EnsureApplication(); // before any widget
    // The process number keeps test programs running side by side apart. Tests within one process
    // share the path, one after the other, and each removes it at its end.
    std::filesystem::path home = std::filesystem::temp_directory_path() /
                                 ("vellumar-points-home-" + std::to_string(::getpid()));
    std::filesystem::path dataFolder;
    RecordingServices services;
    // Declared before the window, which is given a pointer to it, so that the window is destroyed
    // first.
    std::optional<PointTool> tool;
    PointWindow window;
    int beeps = 0;
};

TEST_F(PointWindowTest, ReadsTheShippedFileFromTheDocumentsFolder) {
    EXPECT_EQ(dataFolder, home / "Documents" / "Vellumar");
    EXPECT_EQ(tool->Store.PointCount(), 17);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Form1"));
}

TEST_F(PointWindowTest, EveryStepKeyTurnsToItsBearing) {
    tool->State.CurrentPoint = 1;
    const std::pair<Qt::Key, double> keys[] = {
        {Qt::Key_U, 315},    {Qt::Key_J, 270},    {Qt::Key_Left, 270},  {Qt::Key_O, 45},
        {Qt::Key_L, 90},     {Qt::Key_Right, 90}, {Qt::Key_Comma, 180}, {Qt::Key_Period, 135},
        {Qt::Key_Down, 180}, {Qt::Key_I, 360},    {Qt::Key_Up, 360},    {Qt::Key_M, 225}};
    for (const auto& [key, bearing] : keys) {
        // None of the expected bearings is 0, as north is written 360, so a key that does nothing
        // fails the check instead of passing on the value left by the key before.
        tool->State.StepBearing = 0;
        Key(key);
        EXPECT_EQ(tool->State.StepBearing, bearing) << QTest::toString(key);
        tool->State.CurrentPoint = 1;
    }
}

// One row of the command table: the script queues the answers, the key is clicked, and some text
// heard must begin with firstHeard. An empty firstHeard means that nothing may be heard.
struct CommandKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(RecordingServices&)> script;
    const char* firstHeard; // the first question's text, or what is said first
};

TEST_F(PointWindowTest, EveryCommandKeyRunsItsCommand) {
    using S = RecordingServices;
    const CommandKey keys[] = {
        {"F2",
         Qt::Key_F2,
         {},
         [](S& s) { s.AnswerPickList(""); },
         "P:Which distance measure would you like to use|Kilometers|Miles|Nautical Miles"},
        {"T", Qt::Key_T, {}, [](S&) {}, "Total distance is 0 meters"},
        {"S",
         Qt::Key_S,
         {},
         [](S& s) { s.AnswerInputBox(""); },
         "Enter part or all of street name 1"},
        {"F3",
         Qt::Key_F3,
         {},
         [](S& s) { s.AnswerInputBox(""); },
         "Enter part of the location name--you may use asterisks as wildcards"},
        {"Space",
         Qt::Key_Space,
         {},
         [](S& s) { s.AnswerPickList(""); },
         "p:Select the next point to travel:)|Main St & Elm St 1 meters at "},
        {"Delete",
         Qt::Key_Delete,
         {},
         [](S& s) { s.AnswerMsgBox(kAnswerNo); },
         "Would you really like to delete Main St & Elm St?"},
        {"R", Qt::Key_R, {}, [](S& s) { s.AnswerPickList(""); }, "Stay on same Road"},
        {"W",
         Qt::Key_W,
         {},
         [](S& s) {
             // W asks twice, so both answers are queued; the check that all answers are used fails
             // if the second question never comes.
             s.AnswerMsgBox(kAnswerNo);
             s.AnswerInputBox("");
         },
         "Would you like just selected points written?"},
        {"F1", Qt::Key_F1, {}, [](S& s) { s.AnswerPickList(""); }, "Commands:|Road Mode"},
        {"Enter",
         Qt::Key_Return,
         {},
         [](S& s) { s.AnswerMsgBox(kAnswerOk); },
         "Current point: Main St & Elm St\r\nUser Id: 1 IDD: 101 Rec no: 1\r\n"},
        {"C", Qt::Key_C, {}, [](S& s) { s.AnswerInputBox("0.3"); }, "2 newly selected"},
        {"ShiftC", Qt::Key_C, Qt::ShiftModifier, [](S& s) { s.AnswerInputBox("0.3"); },
         "3 newly selected"},
        {"Z",
         Qt::Key_Z,
         {},
         [](S& s) {
             for (int i = 0; i < 17; ++i)
                 s.AnswerMsgBox(kAnswerOk, std::to_string(i + 1));
         },
         "1"},
        {"Backspace", Qt::Key_Backspace, {}, [](S&) {}, ""},
        {"ControlT", Qt::Key_T, Qt::ControlModifier, [](S&) {}, ""},
    };
    for (const CommandKey& command : keys) {
        SCOPED_TRACE(command.name);
        services.Clear();
        // C and Shift+C both report newly selected points, so selections left by one row must not
        // affect the count of the next.
        ClearSelections(tool->Store);
        tool->State.CurrentPoint = 1;
        command.script(services);
        Key(command.key, command.modifiers);
        EXPECT_TRUE(services.AllAnswersUsed());
        // Speech and questions are joined into one list, which loses the order between them, so
        // the check below accepts a match at any position.
        std::vector<std::string> heard = services.SpokenTexts();
        for (const auto& question : services.asked)
            heard.push_back(question.text);
        const std::string first = command.firstHeard;
        if (first.empty()) {
            // The streamed heard[0] is evaluated only when the expectation fails, so it is never
            // read from an empty list.
            EXPECT_TRUE(heard.empty()) << heard[0];
            continue;
        }
        EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                                [&](const std::string& text) { return text.starts_with(first); }))
            << "never heard " << first;
    }
    EXPECT_EQ(tool->State.CurrentPoint, 1);
    services.AnswerMsgBox(kAnswerNo, "update the database with the selections");
    Key(Qt::Key_Q);
    EXPECT_TRUE(tool->Ended);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PointWindowTest, APlayerWalksTheSampleTown) {
    services.AnswerInputBox("main", "Enter part or all of street name 1");
    services.AnswerInputBox("oak", "Enter part or all of street name 2");
    Key(Qt::Key_S);
    Key(Qt::Key_Up); // the post office lies nearer than the next corner
    Key(Qt::Key_Down);
    services.AnswerPickList("OAK", "p:Select the initial road to follow|MAIN|OAK");
    Key(Qt::Key_R);
    Key(Qt::Key_Up); // on the road, the post office is passed over
    Key(Qt::Key_I);
    Key(Qt::Key_I); // the end of the road
    // Going back to the corner returned the route to its mark of 0, so the detour of 223 meters
    // each way is not counted: 500 + 500 meters give 1 kilometer.
    Key(Qt::Key_T);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(
        services.SpokenTexts(),
        (std::vector<std::string>{"Main St & Oak Ave", "Post Office 223 meters at 355 degrees",
                                  "Main St & Oak Ave 223 meters at 175 degrees",
                                  "Stay on same Road", "2nd St & Oak Ave 500 meters at 359 degrees",
                                  "3rd St & Oak Ave 500 meters at 359 degrees", "not found",
                                  "Total distance is 1 kilometers"}));

    // The closest ten, and choosing one starts a new route there.
    services.Clear();
    services.AnswerPickList("2", "p:Select the next point to travel:)|Main St & Elm St ");
    Key(Qt::Key_Space);
    EXPECT_EQ(tool->State.TotalDistance, 0.0);
    const std::string& list = services.asked[0].text;
    // Each entry is preceded by one bar and the heading holds none, so ten bars mean ten entries.
    EXPECT_EQ(std::count(list.begin(), list.end(), '|'), 10);
    EXPECT_NE(list.find("|3rd St & Oak Ave 1 meters at "), std::string::npos);
    // The second item of the list is the new current point, the start of a new route.
    const size_t second = list.find('|', list.find('|') + 1) + 1;
    const Point& chosen = tool->Store.Points[tool->State.CurrentPoint];
    // The blank after the name is compared too, so that a name which is only the beginning of a
    // longer one does not match.
    EXPECT_EQ(list.compare(second, chosen.PointName.size() + 1, chosen.PointName + " "), 0);
    EXPECT_EQ(chosen.PointRouteMark, kClosestStartMark);
    Key(Qt::Key_Q);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace vellumar::pointtool
