// The select list in the real program, driven by key presses as a player would: the survey
// menu opens the unit list, every line is spoken as the cursor reaches it, a command on the
// marked lines reaches the game keys, and the select menus filter the list by a condition.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop_program.h"
#include "app/main_window.h"
#include "app/program.h"
#include "dialogs/select_list.h"
#include "dialogs/select_list_desk.h"
#include "dialogs/select_list_widget.h"
#include "input/visual_map.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "support/qt_wait.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

class SelectListProgramTest : public ::testing::Test {
  protected:
    explicit SelectListProgramTest(std::vector<std::string> map = {"#####", "#####"})
        : world(std::move(map)) {
        host.ProgramFolder = VELLUMAR_PROGRAM_DIR;
        Game& g = world.game;
        g.Options.NumericOptions[10] = kNamingGeneric;
        g.Options.UnitListFlags = 0;
        g.Combat.GameInProgress = -1;
        g.Combat.GameKeysActive = -1;
        for (int16_t x = 1; x <= 3; ++x) {
            const int16_t u = world.AddUnit(test::kArmour, 1, x, 1);
            g.Units.UnitName[u] = "\"Tank " + std::to_string(x);
        }
        EXPECT_TRUE(LoadStandardKeys(program.Keys, VELLUMAR_PROGRAM_DIR, world.services));
        window.SetGame(&g);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(test::QtWaitUntil([&] { return QApplication::activeWindow() == &window; },
                                      test::kWaitLimit, "the main window to be active"));
        window.ShowMap();
        world.services.Clear();
    }
    QWidget& List() { return FindSelectList(window)->Widget(); }
    QWidget& Menu() { return desktop.MenuList(); }
    // Chooses the line of the open menu that shows `text`.
    void ChooseMenuLine(const std::string& text) {
        const auto& lines = desktop.Menus().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].shown.rfind(text, 0) == 0) {
                desktop.MenuList().setCurrentRow(static_cast<int>(i));
                QTest::keyClick(&Menu(), Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no menu line " << text;
    }
    std::vector<std::string> Heard() { return world.services.SpokenTexts(); }

    test::TestWorld world;
    Program program;
    MainWindow window{program};
    StartupHost host;
    DesktopProgram desktop{program, window, world.services, world.game, host};
};

TEST_F(SelectListProgramTest, SurveyMenuListsUnitsAndEveryLineSpeaks) {
    QTest::keyClick(&window.Map(), Qt::Key_F12);
    ASSERT_TRUE(Menu().isVisible()) << ::testing::PrintToString(Heard());
    EXPECT_TRUE(world.services.WasSaid("List Control"));
    ChooseMenuLine("World Scope");
    ASSERT_TRUE(List().isVisible());
    EXPECT_TRUE(List().hasFocus());
    auto& widget = static_cast<SelectListWidget&>(List());
    ASSERT_EQ(widget.count(), 3);

    EXPECT_EQ(Heard().back(), "3") << "the list is shown with no line current, and counted";
    world.services.Clear();
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(&List(), Qt::Key_Down);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Tank 1", "Unselected", "Tank 2", "Unselected",
                                                 "Tank 3", "Unselected"}));
    world.services.Clear();
    QTest::keyClick(&List(), Qt::Key_Down); // the last line: the edge cue
    EXPECT_EQ(widget.currentRow(), 2);
    EXPECT_TRUE(
        world.services.SoundPlayed("error.wav") ||
        world.services.SoundPlayed(world.game.Rules.General.Sound(SoundRole::ErrorBoopSound)));
}

TEST_F(SelectListProgramTest, MarkedLinesTakeTheCommandAndTheSelectMenuFilters) {
    QTest::keyClick(&window.Map(), Qt::Key_W, Qt::AltModifier); // the world list
    ASSERT_TRUE(List().isVisible());
    QTest::keyClick(&List(), Qt::Key_Down);
    QTest::keyClick(&List(), Qt::Key_Space);
    QTest::keyClick(&List(), Qt::Key_Down);
    QTest::keyClick(&List(), Qt::Key_Down);
    QTest::keyClick(&List(), Qt::Key_Space);
    QTest::keyClick(&List(), Qt::Key_S); // sentry, on the two marked lines
    const UnitTable& units = world.game.Units;
    EXPECT_TRUE(HasStatus(units.Status[1], OnSentry));
    EXPECT_FALSE(HasStatus(units.Status[2], OnSentry));
    EXPECT_TRUE(HasStatus(units.Status[3], OnSentry));
    EXPECT_EQ(world.game.Reports.UnitList.Select.BulkCommandActive, 0);
    // Each took it in silence; one line says how many.
    EXPECT_TRUE(world.services.WasSaid("2 units have been given the order"));

    // Alt+M: units that match a condition; the list shows the sentries only.
    QTest::keyClick(&window.Map(), Qt::Key_M, Qt::AltModifier);
    ASSERT_TRUE(Menu().isVisible());
    EXPECT_TRUE(world.services.WasSaid("Select Menu"));
    ChooseMenuLine("Units with matching criteria");
    EXPECT_TRUE(world.services.WasSaid("Select units"));
    ChooseMenuLine("Sentry S");
    ASSERT_TRUE(List().isVisible());
    auto& widget = static_cast<SelectListWidget&>(List());
    ASSERT_EQ(widget.count(), 2);
    std::vector<std::string> shown{widget.item(0)->text().toStdString(),
                                   widget.item(1)->text().toStdString()};
    std::sort(shown.begin(), shown.end()); // by distance from where the cursor stands
    EXPECT_EQ(shown, (std::vector<std::string>{"Tank 1", "Tank 3"}));
}

// The three Tanks and the player's city, which produces Armour.
class SelectListWithCityTest : public SelectListProgramTest {
  protected:
    SelectListWithCityTest() : SelectListProgramTest({"####1", "#####"}) {
        world.game.Units.Production[city] = test::kArmour;
    }
    // Alt+W, every line check-marked, then the order key.
    void OrderEveryLine(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(&window.Map(), Qt::Key_W, Qt::AltModifier);
        ASSERT_TRUE(List().isVisible());
        QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(world.services.WasSaid("4 selected")) << ::testing::PrintToString(Heard());
        world.services.Clear();
        QTest::keyClick(&List(), key, modifiers);
    }
    const int16_t city = 1;
};

// Only the units that took the order are counted: a city does not move randomly; it takes
// the sentry as its auto sentry, and its production stays.
TEST_F(SelectListWithCityTest, MarkedLinesCountTheUnitsThatTookTheOrder) {
    ASSERT_NE(world.game.TypeOf(city).CityType, 0);
    OrderEveryLine(Qt::Key_R, Qt::ControlModifier);
    const UnitTable& units = world.game.Units;
    EXPECT_TRUE(world.services.WasSaid("3 units have been given the order"))
        << ::testing::PrintToString(Heard());
    EXPECT_FALSE(HasStatus(units.Status[city], RandomMoveOrder));

    OrderEveryLine(Qt::Key_S, Qt::NoModifier);
    EXPECT_TRUE(world.services.WasSaid("4 units have been given the order"))
        << ::testing::PrintToString(Heard());
    EXPECT_TRUE(HasStatus(units.Status[city], OnSentry));
    EXPECT_EQ(units.Production[city], test::kArmour);
}

// A unit already on sentry, and a city already on auto sentry, are not counted again: S
// changes nothing they were told, though it rests them for the period.
TEST_F(SelectListWithCityTest, UnitsAlreadyAsleepAreNotCountedAgain) {
    UnitTable& units = world.game.Units;
    units.Status[2] |= OnSentry; // put to sleep in an earlier period: not rested this one
    OrderEveryLine(Qt::Key_S, Qt::NoModifier);
    EXPECT_TRUE(world.services.WasSaid("3 units have been given the order"))
        << ::testing::PrintToString(Heard());
    for (int16_t u = 1; u <= 4; ++u)
        EXPECT_TRUE(HasStatus(units.Status[u], OnSentry)) << u;

    units.SleepsThisTurn[2] = 0; // a new period
    units.Skipped[2] = 0;
    OrderEveryLine(Qt::Key_S, Qt::NoModifier);
    EXPECT_TRUE(world.services.WasSaid("0 units have been given the order"))
        << ::testing::PrintToString(Heard());
}

TEST_F(SelectListProgramTest, GroupPathFromMarkedLinesIsCompletedByTheTKey) {
    QTest::keyClick(&window.Map(), Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(List().isVisible());
    QTest::keyClick(&List(), Qt::Key_Down);
    QTest::keyClick(&List(), Qt::Key_Space);
    QTest::keyClick(&List(), Qt::Key_Down);
    QTest::keyClick(&List(), Qt::Key_Space);
    world.services.Clear();
    QTest::keyClick(&List(), Qt::Key_F);
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"2 set", "Move to desired destination and press T."}));
    EXPECT_FALSE(List().isVisible());
    const OrderKeyState& orders = world.game.OrderKeys;
    EXPECT_EQ(orders.GroupOrderCount, 2);
    EXPECT_EQ(orders.GroupOrderUnits, (std::vector<int16_t>{0, 1, 2}));

    world.game.MapCursor = {5, 2};
    QTest::keyClick(&window.Map(), Qt::Key_T);
    const UnitTable& units = world.game.Units;
    for (const int16_t u : {1, 2}) {
        EXPECT_TRUE(HasStatus(units.Status[u], PathSet)) << u;
        EXPECT_EQ(units.Destination[u], (CellCoord{5, 2})) << u;
    }
    EXPECT_FALSE(HasStatus(units.Status[3], PathSet));
    EXPECT_EQ(orders.GroupOrderCount, 0);
}

} // namespace
} // namespace vellumar
