/*
 * Drives a list of four units through simulated key presses and checks the spoken lines, the
 * widget's rows and check marks, and the key passed on to the game. The fixture installs the list
 * on a small test world, and the host callbacks record forwarded keys and supply key bindings.
 * Opening the list through the game fills the widget, so the tests never add rows themselves.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "dialogs/select_list.h"
#include "dialogs/select_list_widget.h"
#include "reports/unit_list.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

// The list on screen, driven by key presses as a player would.
struct SelectListWidgetTest : ::testing::Test {
    test::TestWorld world{{"#####", "#####"}};
    Game& g = world.game;
    SelectListHost host;
    std::vector<std::pair<int16_t, int16_t>> gameKeys;
    // Declared last, so it is destroyed before the host and the world it was built on.
    std::unique_ptr<SelectListWidget> widget;

    void SetUp() override {
        g.Options.NumericOptions[10] = kNamingGeneric;
        g.Options.UnitListFlags = 0;
        InstallSelectList(g);
        host.FormKeyDown = [this](int16_t key, int16_t shift) { gameKeys.push_back({key, shift}); };
        // S is sentry, run on the line's unit as the shipped key map says (83-44-14).
        host.LookupKeyValue = [](int16_t key, int16_t shift, int16_t& single,
                                 int16_t& multi) -> int16_t {
            // Any other press gets a combined code and leaves both outputs untouched: S with shift
            // 1 gives 1 * 1000 + 83 = 1083.
            if (shift != 0 || key != 83) return int16_t(shift * 1000 + key);
            single = 44, multi = 14;
            return 83;
        };
        for (int16_t x = 1; x <= 4; ++x) {
            const int16_t u = world.AddUnit(test::kArmour, 1, x, 1);
            g.Units.UnitName[u] = "\"T" + std::to_string(x);
        }
        widget = std::make_unique<SelectListWidget>(g, host);
        widget->show();
        ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
        // Starts each test on row 0, so two Down presses end on row 2.
        SetSelectListCurrent(g, 0);
        // Drops anything spoken during setup, so Heard() begins with the test's own keys.
        world.services.Clear();
    }
    std::vector<std::string> Heard() { return world.services.SpokenTexts(); }
};

TEST_F(SelectListWidgetTest, ArrowsSpeakEachLineAndTheWidgetFollows) {
    ASSERT_EQ(widget->count(), 4);
    EXPECT_TRUE(widget->isVisible());
    QTest::keyClick(widget.get(), Qt::Key_Down);
    QTest::keyClick(widget.get(), Qt::Key_Down);
    EXPECT_EQ(widget->currentRow(), 2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"T2", "Unselected", "T3", "Unselected"}));
    QTest::keyClick(widget.get(), Qt::Key_Space);
    EXPECT_EQ(widget->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(Heard().back(), "selected");
}

TEST_F(SelectListWidgetTest, ShiftDownRangeIsMarkedOnScreen) {
    QTest::keyClick(widget.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(widget.get(), Qt::Key_Down, Qt::ShiftModifier);
    // Down without Shift moves to row 3 but leaves it unmarked, so rows 0 to 2 make up the three
    // selected.
    QTest::keyClick(widget.get(), Qt::Key_Down);
    EXPECT_EQ(widget->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(widget->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(widget->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(widget->currentRow(), 3);
    EXPECT_TRUE(world.services.WasSaid("3 selected"));
}

TEST_F(SelectListWidgetTest, CommandKeyReachesTheGameAndEscapeCloses) {
    QTest::keyClick(widget.get(), Qt::Key_S);
    ASSERT_EQ(gameKeys.size(), 1u);
    EXPECT_EQ(gameKeys[0].first, 83);
    EXPECT_EQ(g.SelectedUnit, 1);
    EXPECT_FALSE(widget->isVisible());
    // Reopening must show the same widget again without a call to show().
    ShowUnitList(g, 100, 1, 1, 0, -1, 1000);
    EXPECT_TRUE(widget->isVisible());
    QTest::keyClick(widget.get(), Qt::Key_Escape);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(widget->count(), 0);
}

} // namespace
} // namespace vellumar
