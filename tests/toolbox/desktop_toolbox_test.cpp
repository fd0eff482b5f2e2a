// The toolbox on the desktop: the clipboard through QClipboard, and the builder's and
// toolbox menus in the real list widget, walked by key presses.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/program.h"
#include "menus/menu_families.h"
#include "menus/menu_list_widget.h"
#include "menus/toolbox_menus.h"
#include "support/recording_services.h"
#include "toolbox/desktop_toolbox.h"
#include "world/game.h"

namespace vellumar::toolbox {
namespace {

TEST(DesktopToolboxTest, TheClipboardTakesTheText) {
    // Quotes and both characters of the line end must come back unchanged.
    SetSystemClipboardText("<Name=\"Tank\">\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "<Name=\"Tank\">\r\n");
}

TEST(DesktopToolboxTest, ToolboxMenuByKeysBackToTheMainMenu) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    menus::MenuListWidget list(&window);
    vellumar::test::RecordingServices services;
    Game game(services);
    Program program;
    menus::MenuSystem menus(program.Menus, game, program.Keys, list, {});
    // The two need each other: the menu system is built over the list, so the list can be told its
    // engine only afterwards.
    list.SetEngine(&menus);
    menus::AddStandardMenus(menus);
    ToolboxHost host;
    // Stands in for a file dialog, which would wait for a user.
    host.ChooseFile = [](const FileChoice&) { return std::string(); };
    menus::AddToolboxMenus(menus, host);
    // Reads the rows from the widget itself, so the checks see what a player would see.
    const auto shown = [&list] {
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i)
            lines.push_back(list.item(i)->text().toStdString());
        return lines;
    };

    // Opens on four rows; two presses of Down go from the first to the third, and Return opens the
    // six-row creator menu. The row counts are asserted because the key presses after them rely on
    // the right menu being open.
    menus.OpenRootMenu("MENU//BU", 1);
    ASSERT_EQ(shown().size(), 4u);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(shown().size(), 6u);
    EXPECT_EQ(shown().front(), "General UDF Creator - Step 1");
    // Queued before the key press, because the questions are asked and answered while keyClick is
    // still running.
    services.AnswerMsgBox(kAnswerYes, "Would you like to create a new UDF file?");
    services.AnswerInputBox("", "What would you like to call your UDF File:");
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(program.Menus.MenuName, "MENU"); // the empty name went back to the main menu
    EXPECT_TRUE(list.isVisible());
}

} // namespace
} // namespace vellumar::toolbox
