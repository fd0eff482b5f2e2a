#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/main_window.h"

namespace {

TEST(MainWindow, OpensCaptionedVellumar) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "app_frontend_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);

    vellumar::MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellumar"));
}

} // namespace
