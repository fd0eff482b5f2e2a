// The one QApplication of a front-end test program, made by the first test that needs it.
#pragma once

#include <QApplication>

namespace vellumar::test {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "vellumar_frontend_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance()
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

} // namespace vellumar::test
