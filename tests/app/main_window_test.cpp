#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/main_window.h"

namespace {

TEST(MainWindow, OpensCaptionedVellumar) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "app_frontend_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    vellumar::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellumar"));
}

} // namespace
